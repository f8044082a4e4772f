#pragma once

#include "fit_label.h"

#include <QElapsedTimer>
#include <QTimer>

namespace pm {

// The large running clock. The timer ticks every millisecond, far faster
// than any screen refreshes, so the label is repainted at most once per
// frame of its screen; yet whenever it paints, it paints the newest tick.
class ClockLabel : public FitLabel {
public:
    using FitLabel::FitLabel;

    // Every tick: keeps the newest text and shows it when a frame is due.
    void setPacedText(const QString& text);
    // Shows a text at once (a stop, a reset), dropping any paced one.
    void setTextNow(const QString& text);

    int paintCount() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void apply(const QString& text);
    int frameMs() const;

    QString pending_;
    bool awaitingPaint_ = false; // shown text not yet painted
    QElapsedTimer sinceApply_;
    QTimer* frame_ = nullptr;
    int paints_ = 0;
};

} // namespace pm
