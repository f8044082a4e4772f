/*
 * Stubs whose Open yields -1, which keeps PeriodicTimer on its QTimer.
 */
#include "platform/kernel_timer.h"

namespace pm::kernel_timer {

int Open() { return -1; }
bool Arm(int, long long) { return false; }
bool TakeExpirations(int) { return false; }
void Close(int) {}

} // namespace pm::kernel_timer
