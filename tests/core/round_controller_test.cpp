#include "core/round_controller.h"
#include "tests/core/round_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace pm {
namespace {

TEST_F(Round, LoadShowsTheStartScreen) {
    round.LoadMain();
    EXPECT_EQ(round.display(), Loaded());
    GameState expected;
    expected.targetTime = 5000;
    EXPECT_EQ(module.state, expected);
}

// A whole round, every display field checked after every operation.
TEST_F(Round, WholeRoundStepByStep) {
    round.LoadMain();
    MainDisplay want = Loaded();

    StartAt(1000);
    want.mnuStartEnabled = false;
    want.timer1Interval = 1;
    want.cmdActionVisible = false;
    want.cmdStopVisible = true;
    EXPECT_EQ(round.display(), want);
    EXPECT_EQ(module.state.tryCount, 1);

    TickAt(1001);
    want.lblTime = " 1"; // the running clock carries a leading space
    EXPECT_EQ(round.display(), want);
    TickAt(6004);
    want.lblTime = " 5004";
    EXPECT_EQ(round.display(), want);

    round.StopTry(); // 4 ms off: deviation 0
    want.timer1Interval = 0;
    want.lblPastTime(1) = "5004";
    want.lblPoint(1) = "100000";
    want.lblPoint(4) = "100000";
    want.cmdStopVisible = false;
    want.cmdActionVisible = true;
    EXPECT_EQ(round.display(), want);
    EXPECT_EQ(module.state.stopped, 1);

    TickAt(7000); // a late timer event after the stop changes nothing
    EXPECT_EQ(round.display(), want);

    StartAt(20000); // the clock keeps the last try's value until the first tick
    want.timer1Interval = 1;
    want.cmdActionVisible = false;
    want.cmdStopVisible = true;
    EXPECT_EQ(round.display(), want);
    TickAt(24985);
    round.StopTry(); // 15 ms early: 1.5 rounds to 2
    want.lblTime = " 4985";
    want.timer1Interval = 0;
    want.lblPastTime(2) = "4985";
    want.lblPoint(2) = "99992";
    want.lblPoint(4) = "199992";
    want.cmdStopVisible = false;
    want.cmdActionVisible = true;
    EXPECT_EQ(round.display(), want);

    const StopOutcome last = PlayTry(30000, 5465); // 46.5 rounds to 46
    want.lblTime = " 5465";
    want.lblPastTime(3) = "5465";
    want.lblPoint(3) = "2664";
    want.lblPoint(4) = "202656";
    want.cmdStopVisible = false;
    want.cmdActionVisible = false;
    want.cmdAgainVisible = true;
    want.mnuStartEnabled = true;
    EXPECT_EQ(round.display(), want);
    EXPECT_EQ(module.state.totalPoint, 202656);
    EXPECT_EQ(last, (StopOutcome{3, 5000, 5465, 2664, 202656, MergeOutcome{}})); // no place
    EXPECT_TRUE(last.endedRound());
    EXPECT_EQ(store.Ranking(),
              (std::vector<std::string>{" 280000", " 270000", " 260000", " 250000", " 240000"}));

    round.Init(); // the once-more button
    want = Loaded();
    EXPECT_EQ(round.display(), want); // mnuStart stays enabled
    EXPECT_EQ(module.state.tryCount, 0);
    EXPECT_EQ(module.state.totalPoint, 0);
}

TEST_F(Round, ThreeWholeRoundsThroughTheCoreAlone) {
    round.LoadMain();
    std::vector<std::optional<MergeOutcome>> roundEnds;
    for (int r = 0; r < 3; ++r) {
        for (int t = 0; t < 3; ++t)
            roundEnds.push_back(PlayTry(100000 * r + 10000 * t, 5000).roundEnd);
        EXPECT_EQ(round.display().lblPoint(4), "300000");
        round.Init();
    }
    // Only the third try ends a round; equal totals go below each other.
    const std::optional<MergeOutcome> none;
    EXPECT_EQ(roundEnds,
              (std::vector<std::optional<MergeOutcome>>{
                  none, none, MergeOutcome{1, std::nullopt}, none, none,
                  MergeOutcome{2, std::nullopt}, none, none, MergeOutcome{3, std::nullopt}}));
    EXPECT_EQ(store.Ranking(),
              (std::vector<std::string>{" 300000", " 300000", " 300000", " 280000", " 270000"}));
    EXPECT_EQ(DisplayText(round.display()),
              "lblMokuhyou=5000\nlblTime=0\nlblPastTime(1)=\nlblPastTime(2)=\nlblPastTime(3)=\n"
              "lblPoint(1)=\nlblPoint(2)=\nlblPoint(3)=\nlblPoint(4)=\n"
              "cmdAction.Visible=1\ncmdStop.Visible=0\ncmdAgain.Visible=0\n"
              "mnuStart.Enabled=1\nmnuByou(1).Checked=0\nmnuByou(2).Checked=0\n"
              "mnuByou(3).Checked=0\nmnuByou(4).Checked=0\nmnuByou(5).Checked=1\n"
              "Timer1.Interval=0\n");
}

TEST_F(Round, StopBeforeTheFirstTickRecordsTheTimeThatStood) {
    round.LoadMain();
    StartAt(500);
    round.StopTry(); // no tick yet: pastTime is still 0 from the reset
    EXPECT_EQ(round.display().lblPastTime(1), "0");
    EXPECT_EQ(round.display().lblPoint(1), "0"); // a whole target away
    EXPECT_EQ(round.display().lblTime, "0");

    PlayTry(1000, 3210);
    StartAt(9000);
    round.StopTry(); // the previous try's time stands
    EXPECT_EQ(round.display().lblPastTime(3), "3210");
    EXPECT_EQ(round.display().lblTime, " 3210");
}

TEST_F(Round, ChoosingATargetWhileTimingLeavesTheClockRunning) {
    round.LoadMain();
    PlayTry(0, 5000);
    StartAt(10000);
    TickAt(10300);
    round.ChooseTarget(2);

    MainDisplay want = Loaded();
    want.lblMokuhyou = "2000";
    want.mnuStartEnabled = false; // a reset after a started try leaves it disabled
    want.mnuByouChecked(5) = false;
    want.mnuByouChecked(2) = true;
    want.timer1Interval = 1; // the timer was never stopped
    EXPECT_EQ(round.display(), want);
    EXPECT_EQ(module.state.tryCount, 0);
    EXPECT_EQ(module.state.stopped, 0);
    EXPECT_EQ(round.phase(), Phase::RunningOn);

    TickAt(10700); // still counting from the abandoned try's start
    want.lblTime = " 700";
    EXPECT_EQ(round.display(), want);

    StartAt(20000); // the next start counts from 0 and is try 1
    EXPECT_EQ(module.state.tryCount, 1);
    TickAt(20001);
    EXPECT_EQ(round.display().lblTime, " 1");
    round.StopTry();
    EXPECT_EQ(round.display().lblPastTime(1), "1");
}

TEST_F(Round, ChooseTargetMovesTheCheckAndResets) {
    round.LoadMain();
    for (std::int32_t n : {1, 2, 3, 4, 5, 5}) {
        PlayTry(0, 777);
        round.ChooseTarget(n); // choosing the checked target resets too
        MainDisplay want = Loaded();
        want.lblMokuhyou = std::to_string(n) + "000";
        want.mnuStartEnabled = false;
        want.mnuByouChecked(5) = false;
        want.mnuByouChecked(n) = true;
        EXPECT_EQ(round.display(), want) << "target " << n;
        EXPECT_EQ(module.state.targetTime, n * 1000);
    }
    EXPECT_THROW(round.ChooseTarget(6), SubscriptError);
}

// The file menu's once-more item is enabled only outside a round, and a try
// is timed only from its start to its stop or a new target.
TEST_F(Round, MenuStartAndTimedTryFollowTheRound) {
    round.LoadMain();
    struct Step {
        const char* what;
        std::function<void()> run;
        bool enabled;
        bool timed;
    };
    const std::vector<Step> steps{
        {"load", [] {}, true, false},
        {"target at start", [&] { round.ChooseTarget(3); }, true, false},
        {"start", [&] { StartAt(0); }, false, true},
        {"tick", [&] { TickAt(5); }, false, true},
        {"stop 1", [&] { round.StopTry(); }, false, false},
        {"start 2", [&] { StartAt(10); }, false, true},
        {"stop 2", [&] { round.StopTry(); }, false, false},
        {"try 3", [&] { PlayTry(20, 10); }, true, false},
        {"once more", [&] { round.Init(); }, true, false},
        {"start", [&] { StartAt(30); }, false, true},
        {"target", [&] { round.ChooseTarget(1); }, false, false},
    };
    for (const auto& step : steps) {
        step.run();
        EXPECT_EQ(round.display().mnuStartEnabled, step.enabled) << step.what;
        EXPECT_EQ(round.TryTimed(), step.timed) << step.what;
    }
}

// Choosing a target or a clock mode, or ending the program, says what was
// left: the try being timed, and the stopped tries of a round not ended.
class Leave;

struct LeaveCase {
    const char* name;
    std::function<void(Leave&)> before;
    std::function<LeaveOutcome(RoundController&)> leave;
    LeaveOutcome want;
    Phase phaseAfter;
    friend void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }
};

class Leave : public Round, public testing::WithParamInterface<LeaveCase> {
public:
    void Start(std::int32_t tick) { StartAt(tick); }
    void Play(std::int32_t start, std::int32_t elapsed) { PlayTry(start, elapsed); }
    RoundController& controller() { return round; }
};

using history::AbandonReason;

LeaveOutcome Target2(RoundController& r) { return r.ChooseTarget(2); }
LeaveOutcome Hide(RoundController& r) { return r.ChooseClockMode(ClockMode::Hidden); }
LeaveOutcome Farewell(RoundController& r) { return r.End(AbandonReason::Ended); }
LeaveOutcome Closed(RoundController& r) { return r.End(AbandonReason::Closed); }

TEST_P(Leave, SaysWhatWasLeft) {
    const LeaveCase& c = GetParam();
    round.LoadMain();
    c.before(*this);
    const LeaveOutcome left = c.leave(round);
    EXPECT_EQ(left.reason, c.want.reason);
    EXPECT_EQ(left.tryWasTimed, c.want.tryWasTimed);
    EXPECT_EQ(left.triesStopped, c.want.triesStopped);
    EXPECT_EQ(left.leftRound(), c.want.triesStopped > 0);
    if (left.leftRound()) {
        EXPECT_EQ(left.targetTime, c.want.targetTime);
        EXPECT_EQ(left.roundTotal, c.want.roundTotal);
        EXPECT_EQ(left.clockMode, c.want.clockMode);
    }
    EXPECT_EQ(round.phase(), c.phaseAfter);
}

// Tries of 5004 ms score 100000, of 5100 ms 99000 (on a 5 s target).
INSTANTIATE_TEST_SUITE_P(
    Table, Leave,
    testing::Values(
        LeaveCase{"NothingPlayed",
                  [](Leave&) {},
                  Target2,
                  {AbandonReason::TargetChanged, false, 0, 0, 0, ClockMode::Shown},
                  Phase::Ready},
        LeaveCase{"FirstTryTimed",
                  [](Leave& l) { l.Start(0); },
                  Target2,
                  {AbandonReason::TargetChanged, true, 0, 0, 0, ClockMode::Shown},
                  Phase::RunningOn},
        LeaveCase{"OneStop",
                  [](Leave& l) { l.Play(0, 5004); },
                  Hide,
                  {AbandonReason::ClockChanged, false, 1, 5000, 100000, ClockMode::Shown},
                  Phase::Ready},
        LeaveCase{"SecondTryTimed",
                  [](Leave& l) {
                      l.Play(0, 5004);
                      l.Start(10000);
                  },
                  Farewell,
                  {AbandonReason::Ended, true, 1, 5000, 100000, ClockMode::Shown},
                  Phase::Timing},
        LeaveCase{"HiddenTwoStops",
                  [](Leave& l) {
                      l.controller().ChooseClockMode(ClockMode::Hidden);
                      l.Play(0, 5004);
                      l.Play(10000, 5100);
                  },
                  Target2,
                  {AbandonReason::TargetChanged, false, 2, 5000, 199000, ClockMode::Hidden},
                  Phase::Ready},
        LeaveCase{"RoundEnded",
                  [](Leave& l) {
                      for (int k = 0; k < 3; ++k)
                          l.Play(10000 * k, 5004);
                  },
                  Closed,
                  {AbandonReason::Closed, false, 0, 0, 0, ClockMode::Shown},
                  Phase::Stopped},
        LeaveCase{"ClockRunningOn",
                  [](Leave& l) {
                      l.Start(0);
                      l.controller().ChooseTarget(3);
                  },
                  Hide,
                  {AbandonReason::ClockChanged, false, 0, 0, 0, ClockMode::Shown},
                  Phase::RunningOn}),
    [](const auto& info) { return std::string(info.param.name); });

// Each stop carries the round's total so far; only the third ends the round.
TEST_F(Round, StopsCarryTheRoundsTotal) {
    round.LoadMain();
    const StopOutcome first = PlayTry(0, 5004);      // 100000
    const StopOutcome second = PlayTry(10000, 4985); // 99992
    const StopOutcome third = PlayTry(20000, 5465);  // 2664
    EXPECT_EQ(first.roundTotal, 100000);
    EXPECT_EQ(second.roundTotal, 199992);
    EXPECT_EQ(third.roundTotal, 202656);
    EXPECT_FALSE(first.endedRound());
    EXPECT_FALSE(second.endedRound());
    EXPECT_TRUE(third.endedRound());
    round.ChooseTarget(2); // a new round
    EXPECT_EQ(PlayTry(30000, 2000).roundTotal, 100000);
}

struct WrapCase {
    const char* name;
    std::uint32_t start;
    std::int32_t elapsed;
};

class TickWrap : public Round, public testing::WithParamInterface<WrapCase> {};

// The tick counter wraps; a try across the wrap still records its true time.
TEST_P(TickWrap, ElapsedTimeSurvivesTheWrap) {
    round.LoadMain();
    const auto start = static_cast<std::int32_t>(GetParam().start);
    ticks.now = start;
    round.StartTry();
    ticks.now = static_cast<std::int32_t>(GetParam().start + std::uint32_t(GetParam().elapsed));
    round.Tick();
    round.StopTry();
    EXPECT_EQ(module.state.pastTime, GetParam().elapsed);
    EXPECT_EQ(round.display().lblPastTime(1), std::to_string(GetParam().elapsed));
    EXPECT_EQ(round.display().lblTime, " " + std::to_string(GetParam().elapsed));
}

INSTANTIATE_TEST_SUITE_P(Table, TickWrap,
                         testing::Values(WrapCase{"PastMaxPositive", 0x7FFFFFFFu - 2000, 5000},
                                         WrapCase{"AtMaxPositive", 0x7FFFFFFFu, 4999},
                                         WrapCase{"PastAllOnes", 0xFFFFFFFFu - 10, 5010},
                                         WrapCase{"AtAllOnes", 0xFFFFFFFFu, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pm

namespace pm {
namespace {

struct CatchUpCase {
    const char* name;
    std::uint32_t start;
    std::int32_t elapsed;      // counter at the stop, from the start
    std::int32_t earlierTicks; // ticks the timer delivered before, at 1 ms each
    std::int32_t recorded;     // what the stop records
};

class CatchUp : public Round, public testing::WithParamInterface<CatchUpCase> {};

// A stop read from the counter records what a tick at that moment records,
// and a stop before the counter moved records pastTime as it stood.
TEST_P(CatchUp, StopRecordsTheTickOfItsMoment) {
    const CatchUpCase& c = GetParam();
    round.LoadMain();
    PlayTry(0, 777); // the previous try leaves pastTime at 777
    const auto start = static_cast<std::int32_t>(c.start);
    StartAt(start);
    for (std::int32_t k = 1; k <= c.earlierTicks; ++k)
        TickAt(static_cast<std::int32_t>(c.start + std::uint32_t(k)));
    ticks.now = static_cast<std::int32_t>(c.start + std::uint32_t(c.elapsed));

    Module1 twin = module; // the same round, ticked by the timer at the stop's moment
    FakeTicks twinTicks = ticks;
    RoundController timerRound(twin.state, twinTicks, store);
    if (c.elapsed != 0)
        timerRound.Tick();

    round.CatchUpTick();
    const StopOutcome outcome = round.StopTry();
    EXPECT_EQ(twin.state.pastTime, c.recorded);
    EXPECT_EQ(module.state.pastTime, c.recorded);
    EXPECT_EQ(outcome.recordedTime, c.recorded);
    EXPECT_EQ(round.display().lblPastTime(2), std::to_string(c.recorded));
}

INSTANTIATE_TEST_SUITE_P(Table, CatchUp,
                         testing::Values(CatchUpCase{"BeforeTheCounterMoved", 5000, 0, 0, 777},
                                         CatchUpCase{"FirstMillisecond", 5000, 1, 0, 1},
                                         CatchUpCase{"BetweenFrames", 5000, 4321, 4000, 4321},
                                         CatchUpCase{"AcrossTheWrap", 0xFFFFFFFFu - 3, 20, 2, 20},
                                         CatchUpCase{"AtMaxPositive", 0x7FFFFFFFu, 1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pm
