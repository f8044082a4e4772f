#include "core/round_controller.h"

#include "core/checked.h"
#include "core/conversions.h"
#include "core/scoring.h"
#include "core/targets.h"

namespace pm {

namespace {
constexpr std::int32_t kTimerInterval = 1;
} // namespace

void RoundController::Enter(Phase phase) {
    phase_ = phase;
    state_.stopped = phase == Phase::Stopped ? 1 : 0;
    display_.timer1Interval =
        phase == Phase::Timing || phase == Phase::RunningOn ? kTimerInterval : 0;
    display_.cmdStopVisible = phase == Phase::Timing;
}

LeaveOutcome RoundController::Leaving(history::AbandonReason reason) const {
    LeaveOutcome left;
    left.reason = reason;
    left.tryWasTimed = phase_ == Phase::Timing;
    // The tries stopped in a round that has not ended.
    if (phase_ == Phase::Timing)
        left.triesStopped = state_.tryCount - 1;
    else if (phase_ == Phase::Stopped && state_.tryCount < kLastTry)
        left.triesStopped = state_.tryCount;
    left.targetTime = state_.targetTime;
    left.roundTotal = state_.totalPoint;
    left.clockMode = state_.clockMode;
    return left;
}

void RoundController::LoadMain() {
    state_.targetTime = TargetMs(kStartTargetSeconds);
    Init();
}

void RoundController::Init() {
    state_.pastTime = 0;
    state_.tryCount = 0;
    display_.lblMokuhyou = ZeroPadText(state_.targetTime);
    display_.lblTime = "0";
    display_.cmdActionVisible = true;
    display_.cmdAgainVisible = false;
    for (int k = 1; k <= kLastTry; ++k)
        display_.lblPastTime(k).clear();
    for (int k = 1; k <= kTotalColumn; ++k)
        display_.lblPoint(k).clear();
    // The timer is left as it is: reset during a try, the clock runs on.
    Enter(phase_ == Phase::Timing || phase_ == Phase::RunningOn ? Phase::RunningOn : Phase::Ready);
    state_.totalPoint = 0;
}

StartOutcome RoundController::StartTry() {
    display_.mnuStartEnabled = false;
    state_.tryCount = Add32(state_.tryCount, 1);
    state_.startTick = ticks_.GetTickCount();
    Enter(Phase::Timing);
    display_.cmdActionVisible = false;
    return {state_.tryCount};
}

void RoundController::Tick() {
    if (state_.stopped != 0)
        return;
    // The counter wraps after 49.7 days; a modular difference keeps a try
    // that spans the wrap right.
    state_.pastTime = WrappingDiff32(ticks_.GetTickCount(), state_.startTick);
    // A hidden clock's text stays the mark from then on: the clock has
    // nothing new to draw.
    if (state_.clockMode == ClockMode::Hidden && state_.pastTime >= kHiddenClockShownMs)
        display_.lblTime = kHiddenClockMark;
    else
        display_.lblTime = SignedText(state_.pastTime);
}

void RoundController::CatchUpTick() {
    if (ticks_.GetTickCount() != state_.startTick)
        Tick();
}

StopOutcome RoundController::StopTry() {
    Enter(Phase::Stopped);
    // The recorded time is what the last tick showed; the counter is not read.
    display_.lblPastTime(state_.tryCount) = PlainText(state_.pastTime);
    if (state_.clockMode == ClockMode::Hidden) // the clock comes back with the record
        display_.lblTime = SignedText(state_.pastTime);
    StopOutcome outcome;
    outcome.roundEnd = WhenStop(state_, display_, settings_);
    outcome.tryNumber = state_.tryCount;
    outcome.targetTime = state_.targetTime;
    outcome.recordedTime = state_.pastTime;
    outcome.point = state_.point;
    outcome.roundTotal = state_.totalPoint;
    outcome.clockMode = state_.clockMode;
    if (state_.tryCount >= kLastTry) {
        display_.cmdAgainVisible = true;
        display_.mnuStartEnabled = true;
    } else {
        display_.cmdActionVisible = true;
    }
    return outcome;
}

LeaveOutcome RoundController::ChooseTarget(std::int32_t seconds) {
    const LeaveOutcome left = Leaving(history::AbandonReason::TargetChanged);
    for (int k = kFirstTargetSeconds; k <= kLastTargetSeconds; ++k)
        display_.mnuByouChecked(k) = false;
    display_.mnuByouChecked(seconds) = true;
    state_.targetTime = TargetMs(seconds);
    Init();
    return left;
}

LeaveOutcome RoundController::ChooseClockMode(ClockMode mode) {
    const LeaveOutcome left = Leaving(history::AbandonReason::ClockChanged);
    state_.clockMode = mode;
    Init();
    return left;
}

LeaveOutcome RoundController::End(history::AbandonReason reason) const { return Leaving(reason); }

} // namespace pm
