#pragma once

#include "ui/fit_label.h"

#include <QElapsedTimer>
#include <QRawFont>
#include <QTimer>

#include <string>

namespace pm {

// The large running clock. The timer ticks every millisecond, far faster
// than any screen refreshes, so a tick only keeps its text, and once per
// frame of the screen the tick that finds the frame due shows the newest
// text and repaints at once. The ticks between two frames cost next to
// nothing, and no frame shows a stale tick.
//
// Right-aligned at its design box, it grows to the left. A number too long
// for the room between the window's left edge and that right edge (from
// 10,000 ms on, ever more with each digit) is drawn smaller, on the same
// baseline, so every digit stays in the window and nothing moves or covers
// the unit beside it. All digits are equally wide, so the size changes only
// with the number of digits, never from tick to tick.
class ClockLabel : public FitLabel {
public:
    ClockLabel(const QString& objectName, const QFont& font, QRect designBox, QWidget* parent);

    // Every tick: keeps the newest text, as the round wrote it (no
    // conversion on the hot path); it is shown at the next frame.
    void setPacedText(const std::string& text);
    // Shows a text at once (a stop, a reset), dropping any paced one.
    void setTextNow(const std::string& text);

    // Fits the text without its leading blank, at the size it is drawn.
    QSize sizeHint() const override;

    int paintCount() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFrame();
    int frameMs() const;
    const QRawFont& rawFont() const;
    // The digits' advance at the label's font.
    qreal naturalWidth() const;
    qreal room() const;
    // 1, or less for a text too long for the room.
    qreal scaleFor(qreal naturalWidth) const;

    std::string newest_;
    QElapsedTimer sinceFrame_;
    QTimer frameTimer_; // shows a last tick that no other follows
    int frameMs_ = 16;
    int paints_ = 0;
    mutable QRawFont rawFont_;
};

} // namespace pm
