/*
 * Wraps a timerfd in plain functions: whoever calls Open owns the descriptor, arms it, waits for
 * it to turn readable and closes it.
 */
#include "platform/kernel_timer.h"

#include <cstdint>

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace pm::kernel_timer {

int Open() { return timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC); }

bool Arm(int fd, long long periodNs) {
    itimerspec schedule{};
    schedule.it_value.tv_sec = static_cast<time_t>(periodNs / 1000000000);
    schedule.it_value.tv_nsec = static_cast<long>(periodNs % 1000000000);
    schedule.it_interval = schedule.it_value;
    return timerfd_settime(fd, 0, &schedule, nullptr) == 0;
}

bool TakeExpirations(int fd) {
    std::uint64_t expirations = 0;
    // One read takes the whole count and resets it; non-blocking, it fails at once when nothing
    // expired.
    return ::read(fd, &expirations, sizeof expirations) == sizeof expirations;
}

void Close(int fd) { ::close(fd); }

} // namespace pm::kernel_timer
