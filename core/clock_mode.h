#pragma once

#include <array>
#include <cstddef>

namespace pm {

// How the clock is shown during a try. Rounds of each mode are ranked in a
// best five of their own.
enum class ClockMode {
    Shown,  // the running time, as designed
    Hidden, // the time for half a second, then a mark until the stop
};

// Whether a mode shows the clock, in the one word that says it: the
// history's CSV file writes it under its column "時計", and the windows name
// the mode by it ("時計あり").
constexpr const char* ClockShownWord(ClockMode mode) {
    switch (mode) {
    case ClockMode::Shown:
        return "あり";
    case ClockMode::Hidden:
        return "なし";
    }
    return ""; // not reached: every mode is a case above
}

// Every mode, in the order PerClockMode keeps them.
inline constexpr ClockMode kClockModes[] = {ClockMode::Shown, ClockMode::Hidden};

// One T for each clock mode, reached by the mode: the two best-five tables,
// their windows.
template <typename T> struct PerClockMode {
    std::array<T, std::size(kClockModes)> items{};

    constexpr T& operator[](ClockMode mode) { return items[Slot(mode)]; }
    constexpr const T& operator[](ClockMode mode) const { return items[Slot(mode)]; }

    bool operator==(const PerClockMode&) const = default;

    static constexpr std::size_t Slot(ClockMode mode) { return static_cast<std::size_t>(mode); }
};

} // namespace pm
