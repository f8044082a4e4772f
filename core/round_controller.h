#pragma once

#include "core/game_state.h"
#include "core/main_display.h"
#include "core/round_outcome.h"
#include "core/services.h"

#include <cstdint>

namespace pm {

// With the clock hidden, a try's clock shows its time for this long, then
// this mark until the stop.
inline constexpr std::int32_t kHiddenClockShownMs = 500;
inline constexpr const char* kHiddenClockMark = "？？？";

// Runs a round of three tries on the shared GameState and writes what the
// main window shows into a MainDisplay. Every operation is one event of the
// main window.
class RoundController {
public:
    RoundController(GameState& state, TickCounter& ticks, SettingsStore& settings)
        : state_(state), ticks_(ticks), settings_(settings) {}

    void LoadMain(); // the main window loads
    void Init();     // reset the round
    void StartTry(); // start button
    void Tick();     // timer event
    // The tick a 1 ms timer would have run last before now: Tick, but only
    // once the counter has moved since the start (a 1 ms timer's first tick
    // comes no sooner), so a stop in the start's own millisecond records
    // pastTime as it stood.
    void CatchUpTick();
    StopOutcome StopTry();                   // stop button
    void ChooseTarget(std::int32_t seconds); // target menu, 1 to 5
    // The hide-the-clock menu item, on or off: a new round either way.
    void ChooseClockHidden(bool hidden);

    // Whether a try is being timed: from its start to its stop, while the
    // round it belongs to is in play (choosing a target ends the round),
    // exactly while the stop button shows once the window has loaded.
    bool TryTimed() const { return display_.cmdStopVisible; }

    const MainDisplay& display() const { return display_; }
    const GameState& state() const { return state_; }

private:
    GameState& state_;
    TickCounter& ticks_;
    SettingsStore& settings_;
    MainDisplay display_;
};

} // namespace pm
