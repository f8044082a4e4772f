#include "platform/periodic_timer.h"

#include "platform/kernel_timer.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cmath>

namespace pm {

PeriodicTimer::PeriodicTimer(QObject* parent, Source source) : QObject(parent) {
    fallback_.setTimerType(Qt::PreciseTimer);
    connect(&fallback_, &QTimer::timeout, this, &PeriodicTimer::timeout);
    if (source == Source::Best)
        fd_ = kernel_timer::Open();
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        notifier_->setEnabled(false);
        connect(notifier_, &QSocketNotifier::activated, this, &PeriodicTimer::onKernelTimer);
    }
}

PeriodicTimer::~PeriodicTimer() {
    if (fd_ >= 0) {
        notifier_->setEnabled(false);
        kernel_timer::Close(fd_);
    }
}

long long FramePeriodNs(double hz) { return std::llround(1e9 / hz); }

void PeriodicTimer::setFrameRate(double hz) { frameRate_ = hz > 0 ? hz : 0; }

long long PeriodicTimer::periodNs() const {
    const long long interval = static_cast<long long>(interval_) * 1000000;
    if (frameRate_ <= 0)
        return interval;
    return std::max(interval, FramePeriodNs(frameRate_));
}

void PeriodicTimer::setInterval(int ms) {
    if (ms < 0)
        ms = 0;
    interval_ = ms;
    const long long period = periodNs();
    if (fd_ < 0) {
        if (ms == 0)
            fallback_.stop();
        else
            fallback_.start(static_cast<int>(std::max(1LL, (period + 500000) / 1000000)));
        return;
    }
    // The first event one period after the start, then one every period.
    if (!kernel_timer::Arm(fd_, ms > 0 ? period : 0)) {
        // The kernel refused the schedule: Qt's timer keeps the clock going.
        notifier_->setEnabled(false);
        kernel_timer::Close(fd_);
        fd_ = -1;
        setInterval(ms);
        return;
    }
    notifier_->setEnabled(ms > 0);
}

void PeriodicTimer::deliverDue() {
    if (fd_ >= 0 && interval_ > 0)
        onKernelTimer(); // reads nothing and emits nothing when none is due
}

void PeriodicTimer::onKernelTimer() {
    if (!kernel_timer::TakeExpirations(fd_))
        return; // stopped or re-armed since the notifier fired
    if (interval_ > 0)
        emit timeout();
}

} // namespace pm
