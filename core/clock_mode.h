#pragma once

namespace pm {

// How the clock is shown during a try. Rounds of each mode are ranked in a
// best five of their own.
enum class ClockMode {
    Shown,  // the running time, as designed
    Hidden, // the time for half a second, then a mark until the stop
};

} // namespace pm
