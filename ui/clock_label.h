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
class ClockLabel : public FitLabel {
public:
    ClockLabel(const QString& objectName, const QFont& font, QRect designBox, QWidget* parent);

    // Every tick: keeps the newest text, as the round wrote it (no
    // conversion on the hot path); it is shown at the next frame.
    void setPacedText(const std::string& text);
    // Shows a text at once (a stop, a reset), dropping any paced one.
    void setTextNow(const std::string& text);

    int paintCount() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFrame();
    int frameMs() const;

    std::string newest_;
    QElapsedTimer sinceFrame_;
    QTimer frameTimer_; // shows a last tick that no other follows
    int frameMs_ = 16;
    int paints_ = 0;
    QRawFont rawFont_;
};

} // namespace pm
