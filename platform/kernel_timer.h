#pragma once
// The kernel's periodic timer that PeriodicTimer keeps its period with, where
// the system offers one (kernel_timer_linux.cpp: timerfd on the monotonic
// clock); elsewhere none (kernel_timer_other.cpp), and Qt's timer stands in.

namespace pm::kernel_timer {

// A new timer, stopped, as a descriptor that turns readable when it
// expires; -1 where there is none.
int Open();
// The first expiration `periodNs` from now, then one every `periodNs`; 0
// stops it. False when the kernel refuses the schedule.
bool Arm(int fd, long long periodNs);
// Takes the expirations that passed, however many; false when none had.
bool TakeExpirations(int fd);
void Close(int fd);

} // namespace pm::kernel_timer
