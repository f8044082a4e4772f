#pragma once

#include "core/clock_mode.h"
#include "core/control_array.h"

#include <cstdint>
#include <vector>

namespace pm {

// A round is three tries.
inline constexpr std::int32_t kLastTry = 3;
// After the tries' own points, lblPoint(kTotalColumn) shows the round's total.
inline constexpr std::int32_t kTotalColumn = kLastTry + 1;
// A best-five table: rank(0), the best, to rank(kPlaces - 1).
inline constexpr std::int32_t kPlaces = 5;
using RankTable = ControlArray<std::int32_t, 0, kPlaces - 1>;

// The record of the round and of the best-five table. Plain data: the
// operations that change it live in the round controller, scoring and the
// best-five table.
struct GameState {
    std::int32_t stopped = 0;               // 1 once a try is stopped; Tick does nothing then
    std::int32_t startTick = 0;             // tick count when the current try started
    std::int32_t pastTime = 0;              // ms of the current try, as the last tick computed
    std::int32_t targetTime = 0;            // ms
    std::int32_t tryCount = 0;              // try in progress or last stopped, 0 to kLastTry
    std::int32_t deviation = 0;             // distance of the last stopped try, in 1/100 s
    std::int32_t point = 0;                 // points of the last stopped try
    std::int32_t totalPoint = 0;            // points of the round so far
    ClockMode clockMode = ClockMode::Shown; // the mode of the round in play
    // Each clock mode ranks its rounds in a table of its own: the best five
    // totals, rank[mode](0) the best.
    PerClockMode<RankTable> rank;
    // Round totals of this run that the store could not keep yet, best first,
    // by table; every later read of the table includes them and every merge
    // retries them.
    PerClockMode<std::vector<std::int32_t>> unsavedTotals;

    bool operator==(const GameState&) const = default;
};

// The program module: holds the one GameState of the run.
struct Module1 {
    GameState state;
};

} // namespace pm
