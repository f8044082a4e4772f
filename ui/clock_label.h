#pragma once

#include "ui/fit_label.h"

#include <QElapsedTimer>
#include <QRawFont>
#include <QTimer>

#include <string>

namespace pm {

// The large running clock. The round's timer ticks once per frame of the
// screen, and such a tick is a frame: it shows the tick's text at once and
// repaints only the digits that changed, so the rest of the label and the
// window under it are not disturbed. Ticks that come faster (a burst after
// the loop was busy) still paint at most once a frame: the newest text waits
// for the rest of the frame, and a stop or reset shows its text at once.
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

    // Every tick: shows the text, repainting the digits that changed, or
    // keeps it for the end of the frame when one was shown within it.
    void setPacedText(const std::string& text);
    // Shows a text at once (a stop, a reset), dropping any waiting one.
    void setTextNow(const std::string& text);

    // Fits the text without its leading blank, at the size it is drawn.
    QSize sizeHint() const override;

    int paintCount() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFrame();
    // Where the characters of a text are drawn: their left edges and the
    // right edge of the last, in the label's pixels.
    QList<qreal> drawnEdges(const QString& text) const;
    QRegion changedDigits(const QString& before, const QString& after) const;
    const QRawFont& rawFont() const;
    // The digits' advance at the label's font.
    qreal naturalWidth() const;
    qreal room() const;
    // 1, or less for a text too long for the room.
    qreal scaleFor(qreal naturalWidth) const;

    std::string newest_;
    QElapsedTimer sinceFrame_;
    QTimer* frameTimer_; // shows a text that waited, then stops
    int paints_ = 0;
    mutable QRawFont rawFont_;
};

} // namespace pm
