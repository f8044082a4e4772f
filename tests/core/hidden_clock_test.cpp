// The hidden clock in the core: what the clock shows during and after a
// hidden try, the new round that choosing the mode begins, and the table of
// its own that hidden rounds are merged into.

#include "core/best_five.h"
#include "tests/core/round_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace pm {
namespace {

using Texts = std::vector<std::string>;

struct ClockCase {
    const char* name;
    bool hidden;
    std::int32_t elapsed; // ms since the start at the tick
    const char* clock;
    friend void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }
};

// Round is also used directly by the TEST_F tests below, so the parameter is added through
// WithParamInterface and not by changing the fixture.
class HiddenClock : public Round, public testing::WithParamInterface<ClockCase> {};

// The mode is chosen before the start, since choosing it begins a new round. The start at 70000 is
// not 0, so the clock must show a difference and not the raw tick count: a tick at 70499 gives "
// 499".
TEST_P(HiddenClock, ShowsTheTimeForHalfASecondThenTheMark) {
    const ClockCase& c = GetParam();
    round.LoadMain();
    if (c.hidden)
        round.ChooseClockMode(ClockMode::Hidden);
    StartAt(70000);
    TickAt(70000 + c.elapsed);
    EXPECT_EQ(round.display().lblTime, c.clock);
    EXPECT_EQ(module.state.pastTime, c.elapsed); // the time goes on behind the mark
}

// The change falls between 499 and 500 ms. The two rows in view repeat times at which the hidden
// clock shows the mark, to prove that the mode and not the time alone brings it up.
INSTANTIATE_TEST_SUITE_P(Table, HiddenClock,
                         testing::Values(ClockCase{"HiddenFirstMs", true, 1, " 1"},
                                         ClockCase{"HiddenLastShownMs", true, 499, " 499"},
                                         ClockCase{"HiddenFromHalfASecond", true, 500, "？？？"},
                                         ClockCase{"HiddenNearTheTarget", true, 4990, "？？？"},
                                         ClockCase{"HiddenLongAfter", true, 123456, "？？？"},
                                         ClockCase{"InViewAtHalfASecond", false, 500, " 500"},
                                         ClockCase{"InViewNearTheTarget", false, 4990, " 4990"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The try runs from 1000 to 6012, so 5012 ms are recorded. Against the 5000 ms target that is 12
// ms off, which rounds to 1 hundredth and costs 1 cubed, hence 99999 points. The clock writes the
// number with its leading blank, the sheet without.
TEST_F(Round, HiddenStopShowsTheRecordOnClockAndSheet) {
    round.LoadMain();
    round.ChooseClockMode(ClockMode::Hidden);
    StartAt(1000);
    TickAt(1300);
    TickAt(6012);
    // The mark has to be up before the stop; otherwise the check after it would not show that the
    // record replaced it.
    ASSERT_EQ(round.display().lblTime, "？？？");
    const StopOutcome outcome = round.StopTry();
    EXPECT_EQ(round.display().lblTime, " 5012");
    EXPECT_EQ(round.display().lblPastTime(1), "5012");
    EXPECT_EQ(round.display().lblPoint(1), "99999");
    EXPECT_EQ(outcome.clockMode, ClockMode::Hidden);
    EXPECT_EQ(outcome.recordedTime, 5012);

    // The next try shows the clock again from its start.
    StartAt(20000);
    // 250 ms is within the first half second, so a mark or record left over from the last try
    // would show up here.
    TickAt(20250);
    EXPECT_EQ(round.display().lblTime, " 250");
}

TEST_F(Round, ChoosingTheModeBeginsANewRoundAndKeepsTheTarget) {
    round.LoadMain();
    round.ChooseTarget(3);
    // This try hits the 3000 ms target exactly and scores, so the try count and total checked
    // below have something to reset.
    PlayTry(0, 3000);
    round.ChooseClockMode(ClockMode::Hidden);
    // Starting from the freshly loaded display and changing only what the target affects makes the
    // comparison cover every other field, such as sheet entries left over from the try.
    MainDisplay expected = Loaded();
    expected.lblMokuhyou = "3000";
    expected.mnuByouChecked(5) = false;
    expected.mnuByouChecked(3) = true;
    expected.mnuStartEnabled = false; // as a new target leaves it
    EXPECT_EQ(round.display(), expected);
    EXPECT_EQ(module.state.tryCount, 0);
    EXPECT_EQ(module.state.totalPoint, 0);
    EXPECT_EQ(module.state.clockMode, ClockMode::Hidden);

    // Going back leaves the same display, so the mode has to be checked in the state and in the
    // outcome of the next try.
    round.ChooseClockMode(ClockMode::Shown);
    EXPECT_EQ(round.display(), expected);
    EXPECT_EQ(module.state.clockMode, ClockMode::Shown);
    EXPECT_EQ(PlayTry(0, 3000).clockMode, ClockMode::Shown);
}

TEST_F(Round, HiddenRoundGoesToItsOwnTableOnly) {
    // A total of 272000 would take second place in this table, so a merge into the wrong one could
    // not go unnoticed.
    store.SetRanking({" 280000", " 270000", " 260000", " 250000", " 240000"});
    const auto before = store.stored;
    round.LoadMain();
    round.ChooseClockMode(ClockMode::Hidden);
    PlayTry(0, 5000);
    PlayTry(10000, 5100);
    const StopOutcome last = PlayTry(20000, 4700); // 100000 + 99000 + 73000
    // The merge outcome is present only when the try ended the round; the assertion has to precede
    // the dereference.
    ASSERT_TRUE(last.roundEnd);
    EXPECT_EQ(*last.roundEnd, (MergeOutcome{1, std::nullopt}));
    EXPECT_EQ(last.clockMode, ClockMode::Hidden);
    EXPECT_EQ(store.Ranking("RankingHidden"),
              (Texts{" 272000", " 150000", " 120000", " 90000", " 60000"}));
    // Each earlier text must be unchanged, and the size check after the loop allows exactly the
    // five hidden texts as new entries.
    for (const auto& [key, text] : before)
        EXPECT_EQ(store.stored.at(key), text);
    EXPECT_EQ(store.stored.size(), before.size() + 5);
    // FakeStore sets this flag if a commit ever runs while the lock is not held.
    EXPECT_FALSE(store.committedUnlocked);
}

// Hidden rounds merged into the hidden table's defaults: rows of the merge
// table, by the clock mode (best_five_test.cpp).

TEST(HiddenTable, LoadReadsItsOwnSection) {
    FakeStore store;
    // These small numbers belong to the other section; reading them by mistake would give 1 and
    // not 150000 below.
    store.SetRanking({"1", "2", "3", "4", "5"});
    GameState state;
    EXPECT_EQ(LoadRanking(state, store, ClockMode::Hidden), std::nullopt);
    EXPECT_EQ(state.rank[ClockMode::Hidden](0), 150000);
    EXPECT_EQ(state.rank[ClockMode::Hidden](4), 30000);
    // Only the third text is stored, so the read must take it alone from the store and fill the
    // other places with defaults.
    store.stored[{"Pellimoran", "RankingHidden", "ran2"}] = "99999";
    LoadRanking(state, store, ClockMode::Hidden);
    EXPECT_EQ(state.rank[ClockMode::Hidden](2), 99999);
    EXPECT_EQ(state.rank[ClockMode::Shown](0), 0); // the designed table is not read
}

TEST(HiddenTable, UnsavedTotalsWaitInTheirOwnTable) {
    FakeStore store;
    GameState state;
    state.clockMode = ClockMode::Hidden;
    state.totalPoint = 200000;
    store.lockFailure = StoreFailure{StoreFailure::Cause::OtherCopySaving, "", "busy"};
    // The store's lock throws, but MergeTotal() catches this and reports it in the outcome,
    // keeping the total in the list of the mode it was played in.
    const MergeOutcome failed = MergeTotal(state, store);
    EXPECT_TRUE(failed.failure);
    EXPECT_EQ(state.unsavedTotals[ClockMode::Hidden], std::vector<std::int32_t>{200000});
    EXPECT_TRUE(state.unsavedTotals[ClockMode::Shown].empty());

    store.lockFailure.reset();
    state.totalPoint = 100000; // below the waiting 200000 and two defaults
    // Both totals go in together: 200000, 150000 and 120000 stand above 100000, so it takes place
    // 4, and the defaults 60000 and 30000 drop out.
    EXPECT_EQ(MergeTotal(state, store), (MergeOutcome{4, std::nullopt}));
    EXPECT_EQ(store.Ranking("RankingHidden"),
              (Texts{" 200000", " 150000", " 120000", " 100000", " 90000"}));
    // Once stored, the waiting total must leave the list, or the next merge would enter it a
    // second time.
    EXPECT_TRUE(state.unsavedTotals[ClockMode::Hidden].empty());
    EXPECT_EQ(store.Ranking(), (Texts(5, "-")));
}

} // namespace
} // namespace pm
