#pragma once

#include "core/outside_world.h"

namespace pm {

// Milliseconds of the monotonic clock (CLOCK_MONOTONIC on Linux), truncated
// to 32 bits. Never the wall clock: setting the date must not move a try.
class QtTickCounter : public TickCounter {
public:
    std::int32_t GetTickCount() override;
};

} // namespace pm
