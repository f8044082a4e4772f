#pragma once

#include "core/clock_mode.h"
#include "core/game_state.h"
#include "core/main_display.h"
#include "core/round_controller.h"
#include "core/round_outcome.h"
#include "services/input_clock.h"
#include "services/outside_world.h"

#include <QObject>

#include <cstdint>
#include <optional>

namespace pm {

class History;
class MessageGate;

// The game's round and everything a try sets off beyond the round's own
// rules. The game window turns its clicks, keys and menu items into these
// calls and shows the round's display after each; the session does the
// rest, in this order:
// - a start or a stop reads the tick counter at the moment of the input
//   that clicked (the watched buttons' input clock);
// - the history records the try and the round's end or its leaving, with
//   the time they happened;
// - the message gate holds back what can wait while a try is timed and lets
//   it come once the try is over;
// - then the signals, for whoever else reacts.
// What the round's end says (the place, a save that failed) is in the stop's
// outcome, for the window to tell: the best five is saved by then.
class RoundSession : public QObject {
    Q_OBJECT
public:
    RoundSession(GameState& state, const OutsideWorld& outside, History& history,
                 MessageGate& gate);

    // The game window loads: a new round at the start-up target, no try
    // timed. Until then there is no round.
    void Load();
    // Clicks of `button` start or stop tries: the moment of their input is
    // kept for the reading.
    void Watch(QObject* button) { inputClock_.watch(button); }

    // The buttons and menu items of the game window.
    void Init(); // もう一度
    StartOutcome Start();
    void Tick(); // Timer1
    StopOutcome Stop();
    LeaveOutcome ChooseTarget(std::int32_t seconds);
    LeaveOutcome ChooseClockMode(ClockMode mode);
    // The game window closes (おわり, or closed): the round in play is left
    // as it stands, and no try is timed from then on.
    LeaveOutcome End(history::AbandonReason reason);

    // Whether a try is timed now: in a game window that is open.
    bool TryTimed() const { return open_ && round().TryTimed(); }
    const RoundController& round() const { return *round_; }
    const MainDisplay& display() const { return round().display(); }

signals:
    // A try was started.
    void started(const pm::StartOutcome& outcome);
    // A try was stopped: recorded, the best five merged and saved.
    void stopped(const pm::StopOutcome& outcome);
    // A target or clock mode was chosen, or the window closed: the round in
    // play, if any, was left, and with it any try that was timed.
    void left(const pm::LeaveOutcome& outcome);

private:
    LeaveOutcome Leave(const LeaveOutcome& outcome);

    GameState& state_;
    SettingsStore& settings_;
    History& history_;
    MessageGate& gate_;
    InputClock inputClock_; // the counter the round reads
    std::optional<RoundController> round_;
    bool open_ = false; // a game window has loaded and not closed since
};

} // namespace pm
