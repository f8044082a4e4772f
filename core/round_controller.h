#pragma once

#include "core/game_state.h"
#include "core/main_display.h"
#include "core/round_outcome.h"
#include "core/services.h"

#include <cstdint>

namespace pm {

// Runs a round of three tries on the shared GameState and writes what the
// main window shows into a MainDisplay. Every operation is one event of the
// main window.
class RoundController {
public:
    RoundController(GameState& state, TickCounter& ticks, SettingsStore& settings)
        : state_(state), ticks_(ticks), settings_(settings) {}

    void LoadMain();                         // the main window loads
    void Init();                             // reset the round
    void StartTry();                         // start button
    void Tick();                             // timer event
    StopOutcome StopTry();                   // stop button
    void ChooseTarget(std::int32_t seconds); // target menu, 1 to 5

    const MainDisplay& display() const { return display_; }
    const GameState& state() const { return state_; }

private:
    GameState& state_;
    TickCounter& ticks_;
    SettingsStore& settings_;
    MainDisplay display_;
};

} // namespace pm
