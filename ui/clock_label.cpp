#include "clock_label.h"

#include <QScreen>

#include <algorithm>
#include <cmath>

namespace pm {

void ClockLabel::setPacedText(const QString& text) {
    pending_ = text;
    // Between a shown text and its paint every tick is shown too: it costs
    // no extra paint, and the paint is never a tick behind.
    if (awaitingPaint_ || !sinceApply_.isValid() || sinceApply_.elapsed() >= frameMs()) {
        apply(pending_);
        return;
    }
    if (!frame_) {
        frame_ = new QTimer(this);
        frame_->setSingleShot(true);
        frame_->setTimerType(Qt::PreciseTimer);
        connect(frame_, &QTimer::timeout, this, [this] { apply(pending_); });
    }
    if (!frame_->isActive())
        frame_->start(static_cast<int>(frameMs() - sinceApply_.elapsed()));
}

void ClockLabel::setTextNow(const QString& text) {
    pending_ = text;
    apply(text);
}

void ClockLabel::apply(const QString& text) {
    if (frame_)
        frame_->stop();
    sinceApply_.start();
    if (text == this->text())
        return;
    setFittedText(text);
    awaitingPaint_ = true;
}

void ClockLabel::paintEvent(QPaintEvent* event) {
    ++paints_;
    awaitingPaint_ = false;
    FitLabel::paintEvent(event);
}

int ClockLabel::frameMs() const {
    const qreal hz = screen() ? screen()->refreshRate() : 60.0;
    return std::max(1, static_cast<int>(std::floor(1000.0 / (hz > 0 ? hz : 60.0))));
}

} // namespace pm
