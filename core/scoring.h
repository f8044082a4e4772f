#pragma once

#include "core/game_state.h"
#include "core/main_display.h"
#include "core/outside_world.h"
#include "core/round_outcome.h"

#include <cstdint>
#include <optional>

namespace pm {

// Distance of a try from its target in hundredths of a second, ties to even.
std::int32_t DeviationOf(std::int32_t pastTime, std::int32_t targetTime);

// Points for a deviation: 100000 minus its cube, 0 from 47 on.
std::int32_t PointFor(std::int32_t deviation);

// Scores the stopped try, adds it to the total and, after the last try,
// merges the total into the best five and returns what the merge did.
std::optional<MergeOutcome> WhenStop(GameState& state, MainDisplay& display,
                                     SettingsStore& settings);

} // namespace pm
