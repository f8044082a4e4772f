#pragma once

#include "core/outside_world.h"
#include "platform/periodic_timer.h"
#include "services/input_clock.h"

namespace pm {

// What the windows take from the outside world as it is: the core's tick
// counter and settings store, and how the program times and stamps its
// input here. Messages are not here: they go through the program's
// MessageGate.
struct OutsideWorld {
    TickCounter& ticks;
    SettingsStore& settings;
    PeriodicTimer::Source timerSource = PeriodicTimer::Source::Best;
    // Where the moment of an input comes from.
    InputClock::Stamps inputStamps = InputClock::PlatformStamps();
};

} // namespace pm
