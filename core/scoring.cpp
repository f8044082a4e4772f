/*
 * Turns a stopped try's time into points and adds them to the round's total, which after the last
 * try goes on to the best five.
 */
#include "core/scoring.h"

#include "core/best_five.h"
#include "core/checked.h"
#include "core/conversions.h"

#include <cmath>

namespace pm {

namespace {
constexpr std::int32_t kBestPoint = 100000;
constexpr std::int32_t kNoPointFrom = 47;
} // namespace

std::int32_t DeviationOf(std::int32_t pastTime, std::int32_t targetTime) {
    // With a target of 5000, a time of 5125 is 125 ms off: 12.5, a tie, goes to the even 12.
    return RoundHalfEven(Abs32(Sub32(pastTime, targetTime)) / 10.0);
}

std::int32_t PointFor(std::int32_t deviation) {
    // 46 still earns 100000 - 97336 = 2664; the cube of 47 is 103823, which would take the points
    // below zero.
    if (deviation >= kNoPointFrom)
        return 0;
    return RoundHalfEven(kBestPoint - std::pow(static_cast<double>(deviation), 3.0));
}

std::optional<MergeOutcome> WhenStop(GameState& state, MainDisplay& display,
                                     SettingsStore& settings) {
    state.deviation = DeviationOf(state.pastTime, state.targetTime);
    state.point = PointFor(state.deviation);
    display.lblPoint(state.tryCount) = PlainText(state.point);
    state.totalPoint = Add32(state.totalPoint, state.point);
    display.lblPoint(kTotalColumn) = PlainText(state.totalPoint);
    if (state.tryCount != kLastTry)
        return std::nullopt;
    return MergeTotal(state, settings);
}

} // namespace pm
