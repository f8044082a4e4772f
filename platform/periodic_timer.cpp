#include "platform/periodic_timer.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#endif

namespace pm {

PeriodicTimer::PeriodicTimer(QObject* parent, Source source) : QObject(parent) {
    fallback_.setTimerType(Qt::PreciseTimer);
    connect(&fallback_, &QTimer::timeout, this, &PeriodicTimer::timeout);
#ifdef Q_OS_LINUX
    if (source == Source::Best)
        fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        notifier_->setEnabled(false);
        connect(notifier_, &QSocketNotifier::activated, this, &PeriodicTimer::onKernelTimer);
    }
#else
    Q_UNUSED(source);
#endif
}

PeriodicTimer::~PeriodicTimer() {
#ifdef Q_OS_LINUX
    if (fd_ >= 0) {
        notifier_->setEnabled(false);
        ::close(fd_);
    }
#endif
}

void PeriodicTimer::setFrameRate(double hz) { frameRate_ = hz > 0 ? hz : 0; }

long long PeriodicTimer::periodNs() const {
    const long long interval = static_cast<long long>(interval_) * 1000000;
    if (frameRate_ <= 0)
        return interval;
    return std::max(interval, std::llround(1e9 / frameRate_));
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
#ifdef Q_OS_LINUX
    itimerspec schedule{};
    if (ms > 0) {
        // The first event one period after the start, then one every period.
        schedule.it_value.tv_sec = static_cast<time_t>(period / 1000000000);
        schedule.it_value.tv_nsec = static_cast<long>(period % 1000000000);
        schedule.it_interval = schedule.it_value;
    }
    if (timerfd_settime(fd_, 0, &schedule, nullptr) != 0) {
        // The kernel refused the schedule: Qt's timer keeps the clock going.
        notifier_->setEnabled(false);
        ::close(fd_);
        fd_ = -1;
        setInterval(ms);
        return;
    }
    notifier_->setEnabled(ms > 0);
#endif
}

void PeriodicTimer::deliverDue() {
    if (fd_ >= 0 && interval_ > 0)
        onKernelTimer(); // reads nothing and emits nothing when none is due
}

void PeriodicTimer::onKernelTimer() {
#ifdef Q_OS_LINUX
    quint64 expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations)
        return; // stopped or re-armed since the notifier fired
#endif
    if (interval_ > 0)
        emit timeout();
}

} // namespace pm
