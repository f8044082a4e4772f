#include "services/round_session.h"

#include "services/history.h"
#include "services/message_gate.h"

namespace pm {

RoundSession::RoundSession(GameState& state, const OutsideWorld& outside, History& history,
                           MessageGate& gate)
    : state_(state), settings_(outside.settings), history_(history), gate_(gate),
      inputClock_(outside.ticks, outside.inputStamps) {}

void RoundSession::Load() {
    round_.emplace(state_, inputClock_, settings_);
    round_->LoadMain();
    open_ = true;
}

void RoundSession::Init() {
    // A window's buttons and menu reset the round only between tries; were
    // one timed, it would be over.
    const bool wasTimed = TryTimed();
    round_->Init();
    if (wasTimed)
        gate_.TryEnded();
}

StartOutcome RoundSession::Start() {
    StartOutcome outcome;
    {
        const InputClock::Reading atInput(inputClock_);
        outcome = round_->StartTry();
    }
    history_.RecordStart(outcome);
    gate_.TryStarted();
    emit started(outcome);
    return outcome;
}

void RoundSession::Tick() { round_->CatchUpTick(); }

StopOutcome RoundSession::Stop() {
    const std::int64_t stoppedAt = History::Now();
    StopOutcome outcome;
    {
        // The last tick of the try is the one a 1 ms timer would have run at
        // the input's moment, and the clock shows what it records.
        const InputClock::Reading atInput(inputClock_);
        round_->CatchUpTick();
        outcome = round_->StopTry();
    }
    // The history gets the try before any message opens.
    history_.RecordStop(outcome, stoppedAt);
    gate_.TryEnded();
    emit stopped(outcome);
    return outcome;
}

LeaveOutcome RoundSession::ChooseTarget(std::int32_t seconds) {
    return Leave(round_->ChooseTarget(seconds));
}

LeaveOutcome RoundSession::ChooseClockMode(ClockMode mode) {
    return Leave(round_->ChooseClockMode(mode));
}

LeaveOutcome RoundSession::End(history::AbandonReason reason) {
    open_ = false;
    return Leave(round_->End(reason));
}

LeaveOutcome RoundSession::Leave(const LeaveOutcome& outcome) {
    history_.RecordLeave(outcome);
    gate_.TryEnded();
    emit left(outcome);
    return outcome;
}

} // namespace pm
