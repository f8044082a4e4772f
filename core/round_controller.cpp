#include "core/round_controller.h"

#include "core/checked.h"
#include "core/conversions.h"
#include "core/scoring.h"

namespace pm {

namespace {
constexpr std::int32_t kStartTarget = 5000;
constexpr std::int32_t kTimerInterval = 1;
} // namespace

void RoundController::LoadMain() {
    state_.targetTime = kStartTarget;
    Init();
}

void RoundController::Init() {
    state_.pastTime = 0;
    state_.tryCount = 0;
    display_.lblMokuhyou = ZeroPadText(state_.targetTime);
    display_.lblTime = "0";
    display_.cmdActionVisible = true;
    display_.cmdStopVisible = false;
    display_.cmdAgainVisible = false;
    for (int k = 1; k <= 3; ++k)
        display_.lblPastTime(k).clear();
    for (int k = 1; k <= 4; ++k)
        display_.lblPoint(k).clear();
    state_.stopped = 0;
    state_.totalPoint = 0;
}

void RoundController::StartTry() {
    display_.mnuStartEnabled = false;
    state_.stopped = 0;
    state_.tryCount = Add32(state_.tryCount, 1);
    display_.timer1Interval = kTimerInterval;
    state_.startTick = ticks_.GetTickCount();
    display_.cmdStopVisible = true;
    display_.cmdActionVisible = false;
}

void RoundController::Tick() {
    if (state_.stopped != 0)
        return;
    // The counter wraps after 49.7 days; a modular difference keeps a try
    // that spans the wrap right.
    state_.pastTime = WrappingDiff32(ticks_.GetTickCount(), state_.startTick);
    // A hidden clock's text stays the mark from then on: the clock has
    // nothing new to draw.
    if (state_.clockHidden && state_.pastTime >= kHiddenClockShownMs)
        display_.lblTime = kHiddenClockMark;
    else
        display_.lblTime = SignedText(state_.pastTime);
}

void RoundController::CatchUpTick() {
    if (ticks_.GetTickCount() != state_.startTick)
        Tick();
}

StopOutcome RoundController::StopTry() {
    state_.stopped = 1;
    display_.timer1Interval = 0;
    // The recorded time is what the last tick showed; the counter is not read.
    display_.lblPastTime(state_.tryCount) = PlainText(state_.pastTime);
    if (state_.clockHidden) // the clock comes back with the record
        display_.lblTime = SignedText(state_.pastTime);
    StopOutcome outcome;
    outcome.roundEnd = WhenStop(state_, display_, settings_);
    outcome.tryNumber = state_.tryCount;
    outcome.targetTime = state_.targetTime;
    outcome.recordedTime = state_.pastTime;
    outcome.point = state_.point;
    outcome.roundTotal = state_.totalPoint;
    outcome.clockHidden = state_.clockHidden;
    display_.cmdStopVisible = false;
    if (state_.tryCount >= kLastTry) {
        display_.cmdAgainVisible = true;
        display_.mnuStartEnabled = true;
    } else {
        display_.cmdActionVisible = true;
    }
    return outcome;
}

void RoundController::ChooseTarget(std::int32_t seconds) {
    for (int k = 1; k <= 5; ++k)
        display_.mnuByouChecked(k) = false;
    display_.mnuByouChecked(seconds) = true;
    state_.targetTime = Mul16(To16(seconds), 1000);
    Init();
}

void RoundController::ChooseClockHidden(bool hidden) {
    state_.clockHidden = hidden;
    display_.mnuHideClockChecked = hidden;
    Init();
}

} // namespace pm
