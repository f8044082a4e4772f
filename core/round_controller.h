#pragma once

#include "core/game_state.h"
#include "core/main_display.h"
#include "core/outside_world.h"
#include "core/round_outcome.h"

#include <cstdint>

namespace pm {

// With the clock hidden, a try's clock shows its time for this long, then
// this mark until the stop.
inline constexpr std::int32_t kHiddenClockShownMs = 500;
inline constexpr const char* kHiddenClockMark = "？？？";

// Where a round stands. The game's own fields that tell it (GameState's
// stopped, Timer1's interval and whether the stop button shows) are all
// written from it.
enum class Phase {
    Ready,     // before a try, the clock still
    Timing,    // a try is timed, from its start to its stop
    Stopped,   // a try was stopped; the next try or a new round follows
    RunningOn, // the round was reset during a try: no try is timed, but the
               // clock counts on from that try's start until the next start
};

// Runs a round of three tries on the shared GameState and writes what the
// main window shows into a MainDisplay. Every operation is one event of the
// main window, and those that begin or leave something say what.
class RoundController {
public:
    RoundController(GameState& state, TickCounter& ticks, SettingsStore& settings)
        : state_(state), ticks_(ticks), settings_(settings) {}

    void LoadMain();         // the main window loads
    void Init();             // reset the round
    StartOutcome StartTry(); // start button
    void Tick();             // timer event
    // The tick a 1 ms timer would have run last before now: Tick, but only
    // once the counter has moved since the start (a 1 ms timer's first tick
    // comes no sooner), so a stop in the start's own millisecond records
    // pastTime as it stood.
    void CatchUpTick();
    StopOutcome StopTry();                           // stop button
    LeaveOutcome ChooseTarget(std::int32_t seconds); // target menu, by its seconds
    // The hide-the-clock menu item, on or off: a new round either way.
    LeaveOutcome ChooseClockMode(ClockMode mode);
    // The program ends (おわり, or the game window closes): the round in
    // play is left as it stands, and nothing on the window changes.
    LeaveOutcome End(history::AbandonReason reason) const;

    Phase phase() const { return phase_; }
    // Whether a try is being timed: from its start to its stop, while the
    // round it belongs to is in play (choosing a target ends the round).
    bool TryTimed() const { return phase_ == Phase::Timing; }

    const MainDisplay& display() const { return display_; }
    const GameState& state() const { return state_; }

private:
    void Enter(Phase phase);
    LeaveOutcome Leaving(history::AbandonReason reason) const;

    GameState& state_;
    TickCounter& ticks_;
    SettingsStore& settings_;
    MainDisplay display_;
    Phase phase_ = Phase::Ready;
};

} // namespace pm
