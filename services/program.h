#pragma once

#include "core/clock_mode.h"
#include "core/game_state.h"
#include "platform/message_sink.h"
#include "services/history.h"
#include "services/message_gate.h"
#include "services/outside_world.h"
#include "services/round_session.h"

namespace pm {

// What every window of the program shares: the outside world, the game's
// state and its round, the one gate of message boxes and the play history;
// and the way from one window to another, which the program's windows
// themselves make.
class Program {
public:
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    virtual void OpenMain() = 0;
    // The best five of the clock mode's rounds.
    virtual void OpenRanking(ClockMode mode) = 0;
    virtual void OpenVersion() = 0;
    virtual void OpenHistory() = 0;

    GameState& state() { return module1_.state; }
    const OutsideWorld& outside() const { return outside_; }
    // Every message box and dialog of the program opens through here, and
    // what waits for the player to be idle waits here.
    MessageGate& messageGate() { return messageGate_; }
    // The play history, which the round session records into.
    History& history() { return history_; }
    // The game window's round, and what each of its tries sets off.
    RoundSession& session() { return session_; }

protected:
    // Every message box goes to `messages` through messageGate(), which
    // holds back what can wait while the session times a try; `words` are
    // what the history tells the player of its own troubles.
    Program(OutsideWorld outside, MessageSink& messages, History::Words words);
    virtual ~Program() = default;

private:
    const OutsideWorld outside_;
    MessageGate messageGate_;
    Module1 module1_;
    History history_;
    RoundSession session_;
};

} // namespace pm
