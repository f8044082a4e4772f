#pragma once
// The targets a player can choose: whole seconds from 1 to 5, one menu item
// each, mnuByou(1) to mnuByou(5), numbered by their seconds. The game starts
// at the longest.

#include "core/checked.h"
#include "core/control_array.h"

#include <array>
#include <cstdint>

namespace pm {

inline constexpr std::int32_t kFirstTargetSeconds = 1;
inline constexpr std::int32_t kLastTargetSeconds = 5;
inline constexpr std::int32_t kStartTargetSeconds = kLastTargetSeconds;

// A target's milliseconds, as choosing it sets targetTime: a product of two
// 16-bit numbers.
constexpr std::int32_t TargetMs(std::int32_t seconds) { return Mul16(To16(seconds), 1000); }

// Every target in milliseconds, the shortest first.
inline constexpr auto kTargets = [] {
    std::array<std::int32_t, kLastTargetSeconds - kFirstTargetSeconds + 1> targets{};
    for (std::size_t i = 0; i < targets.size(); ++i)
        targets[i] = TargetMs(kFirstTargetSeconds + static_cast<std::int32_t>(i));
    return targets;
}();

// One item per target, numbered as the menu numbers them.
template <typename T> using TargetArray = ControlArray<T, kFirstTargetSeconds, kLastTargetSeconds>;

} // namespace pm
