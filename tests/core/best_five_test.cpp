#include "core/best_five.h"
#include "tests/core/fakes.h"

#include <gtest/gtest.h>

#include <string>

namespace pm {
namespace {

using Texts = std::vector<std::string>;

const Texts kDefaults{"280000", "270000", "260000", "250000", "240000"};

// The table of each clock mode, in its section of the store.
std::string SectionOf(ClockMode mode) {
    return mode == ClockMode::Hidden ? "RankingHidden" : "Ranking";
}

struct MergeCase {
    const char* name;
    ClockMode mode; // of the round, whose table it is merged into
    Texts stored;   // that table; empty: nothing in the store yet
    std::int32_t total;
    Texts after;              // what the store holds afterwards
    std::optional<int> place; // counted from 1
    friend void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.name; }
};

class Merge : public testing::TestWithParam<MergeCase> {};

TEST_P(Merge, MergesSavesAndTellsThePlace) {
    const MergeCase& c = GetParam();
    const ClockMode other = c.mode == ClockMode::Hidden ? ClockMode::Shown : ClockMode::Hidden;
    FakeStore store;
    store.SetRanking(c.stored, SectionOf(c.mode));
    GameState state;
    state.clockMode = c.mode;
    state.rank[c.mode](0) = 999; // whatever rank held before is discarded
    state.totalPoint = c.total;

    const MergeOutcome outcome = MergeTotal(state, store);

    EXPECT_EQ(outcome, (MergeOutcome{c.place, std::nullopt}));
    EXPECT_EQ(store.Ranking(SectionOf(c.mode)), c.after);
    EXPECT_EQ(store.Ranking(SectionOf(other)), Texts(5, "-")); // the other table untouched
    EXPECT_FALSE(store.committedUnlocked);
    EXPECT_FALSE(store.locked);
    for (int k = 0; k < 5; ++k) // the numbers the texts spell
        EXPECT_EQ(state.rank[c.mode](k), std::stoi(c.after[static_cast<std::size_t>(k)]));
    EXPECT_EQ(store.commits, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Merge,
    testing::Values(MergeCase{"WorkedExample",
                              ClockMode::Shown,
                              kDefaults,
                              265000,
                              {" 280000", " 270000", " 265000", " 260000", " 250000"},
                              3},
                    MergeCase{"EmptyStoreFirstPlace",
                              ClockMode::Shown,
                              {},
                              280001,
                              {" 280001", " 280000", " 270000", " 260000", " 250000"},
                              1},
                    MergeCase{"TieGoesBelow",
                              ClockMode::Shown,
                              {},
                              280000,
                              {" 280000", " 280000", " 270000", " 260000", " 250000"},
                              2},
                    MergeCase{"PlaceFiveChangesOnlyTheLast",
                              ClockMode::Shown,
                              {},
                              240001,
                              {" 280000", " 270000", " 260000", " 250000", " 240001"},
                              5},
                    MergeCase{"NoPlaceStillStoresTheDefaults",
                              ClockMode::Shown,
                              {},
                              240000,
                              {" 280000", " 270000", " 260000", " 250000", " 240000"},
                              std::nullopt},
                    MergeCase{"EqualToAllFiveTakesNoPlace",
                              ClockMode::Shown,
                              {"100", "100", "100", "100", "100"},
                              100,
                              {" 100", " 100", " 100", " 100", " 100"},
                              std::nullopt},
                    MergeCase{"ZeroTotalOnAnEmptyTable",
                              ClockMode::Shown,
                              {"0", "0", "0", "0", "0"},
                              0,
                              {" 0", " 0", " 0", " 0", " 0"},
                              std::nullopt},
                    MergeCase{"LeadingSpacesReadBack",
                              ClockMode::Shown,
                              {" 300000", " 290000", " 10", "9", " 8"},
                              11,
                              {" 300000", " 290000", " 11", " 10", " 9"},
                              3},
                    MergeCase{"TextWithoutNumberReadsZero",
                              ClockMode::Shown,
                              {"abc", "", "-5", "2.5", "3.5"},
                              1,
                              {" 1", " 0", " 0", "-5", " 2"},
                              1},
                    // Against the hidden table's defaults, which a first hidden round can beat.
                    MergeCase{"HiddenFirst",
                              ClockMode::Hidden,
                              {},
                              150001,
                              {" 150001", " 150000", " 120000", " 90000", " 60000"},
                              1},
                    MergeCase{"HiddenTieGoesBelow",
                              ClockMode::Hidden,
                              {},
                              90000,
                              {" 150000", " 120000", " 90000", " 90000", " 60000"},
                              4},
                    MergeCase{"HiddenFifth",
                              ClockMode::Hidden,
                              {},
                              30001,
                              {" 150000", " 120000", " 90000", " 60000", " 30001"},
                              5},
                    MergeCase{"HiddenNoPlace",
                              ClockMode::Hidden,
                              {},
                              30000,
                              {" 150000", " 120000", " 90000", " 60000", " 30000"},
                              std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadRanking, ReadsDefaultsWithoutWriting) {
    FakeStore store;
    GameState state;
    LoadRanking(state, store, pm::ClockMode::Shown);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(state.rank[ClockMode::Shown](k), 280000 - 10000 * k);
    EXPECT_TRUE(store.stored.empty());
    EXPECT_TRUE(store.staged.empty());
}

// Numbers the table cannot hold as they are written: one beyond the 32-bit
// range would otherwise fail at every round end, one nearer 0 than any double
// would read as the largest score and stay at the top for good.
struct OutOfRangeCase {
    const char* name;
    Texts stored;
    std::vector<std::int32_t> ranks; // as the table reads
    std::int32_t total;              // the next round's
    std::optional<int> place;
    Texts after; // the next save writes the numbers as read
    friend void PrintTo(const OutOfRangeCase& c, std::ostream* out) { *out << c.name; }
};

class OutOfRangeNumbers : public testing::TestWithParam<OutOfRangeCase> {};

TEST_P(OutOfRangeNumbers, ReadAsTheNearestNumberATableHolds) {
    const OutOfRangeCase& c = GetParam();
    FakeStore store;
    store.SetRanking(c.stored);
    GameState state;
    LoadRanking(state, store, pm::ClockMode::Shown);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(state.rank[ClockMode::Shown](k), c.ranks[static_cast<std::size_t>(k)]) << k;

    state.totalPoint = c.total;
    EXPECT_EQ(MergeTotal(state, store).place, c.place);
    EXPECT_EQ(store.Ranking(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutOfRangeNumbers,
    testing::Values(OutOfRangeCase{"BeyondThe32BitRange",
                                   {"99999999999", "2147483648", "1e999", "-3000000000", "5"},
                                   {2147483647, 2147483647, 2147483647, -2147483647 - 1, 5},
                                   300000,
                                   4,
                                   {" 2147483647", " 2147483647", " 2147483647", " 300000",
                                    "-2147483648"}},
                    OutOfRangeCase{"NearerZeroThanAnyDouble",
                                   {"1e-400", "-1e-400", "1e-320", "4.9e-324", "2e-308"},
                                   {0, 0, 0, 0, 0},
                                   299991,
                                   1,
                                   {" 299991", " 0", " 0", " 0", " 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A step of the store that can fail, and a failure of its own.
using Step = std::optional<StoreFailure> FakeStore::*;
StoreFailure FailureOf(Step step) {
    if (step == &FakeStore::lockFailure)
        return {StoreFailure::Cause::NotAllowed, "/x/Pellimoran.ini.writer-lock", "Denied"};
    if (step == &FakeStore::readFailure)
        return {StoreFailure::Cause::Unreadable, "/x/Pellimoran.ini", "I/O error"};
    return {StoreFailure::Cause::NoSpace, "/x/Pellimoran.ini", "No space"};
}

struct FailureCase {
    const char* name;
    std::vector<Step> failing; // the steps of the store that fail
    Step told;                 // the one whose failure the window learns
    bool readsTheTable;        // whether the place is reckoned from the stored table
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class FailedMerge : public testing::TestWithParam<FailureCase> {};

// Whatever step fails, the window learns why, the table on disk is
// untouched, the game goes on, and the total is not lost: this run still sees
// it and the next merge that can write stores it. A table that was not read
// gives no place: against the defaults it would be a guess.
TEST_P(FailedMerge, SaysWhyKeepsTheTableAndTheTotal) {
    const FailureCase& c = GetParam();
    FakeStore store;
    store.SetRanking({"300000", "299000", "298000", "297000", "296000"});
    const Texts before = store.Ranking();
    for (const Step step : c.failing)
        store.*step = FailureOf(step);
    GameState state;
    state.totalPoint = 298500;

    MergeOutcome outcome;
    EXPECT_NO_THROW(outcome = MergeTotal(state, store));
    EXPECT_EQ(outcome.place, c.readsTheTable ? std::optional<std::int32_t>(3) : std::nullopt);
    EXPECT_EQ(outcome.failure, FailureOf(c.told));
    EXPECT_EQ(store.Ranking(), before);
    EXPECT_FALSE(store.locked);
    EXPECT_EQ(state.unsavedTotals[ClockMode::Shown], std::vector<std::int32_t>{298500});

    for (const Step step : c.failing)
        store.*step = std::nullopt;
    GameState window = state; // the best-five window's read includes the total
    EXPECT_EQ(LoadRanking(window, store, pm::ClockMode::Shown), std::nullopt);
    EXPECT_EQ(window.rank[ClockMode::Shown](2), 298500);

    // Another copy of the program stored a better table meanwhile: the next
    // merge keeps both its totals and the unsaved one.
    store.SetRanking({"310000", "309000", "300000", "299000", "298000"});
    state.totalPoint = 1;
    EXPECT_EQ(MergeTotal(state, store), MergeOutcome{});
    EXPECT_EQ(store.Ranking(), (Texts{" 310000", " 309000", " 300000", " 299000", " 298500"}));
    EXPECT_TRUE(state.unsavedTotals[ClockMode::Shown].empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailedMerge,
    testing::Values(FailureCase{"Commit", {&FakeStore::failure}, &FakeStore::failure, true},
                    FailureCase{"Lock", {&FakeStore::lockFailure}, &FakeStore::lockFailure, true},
                    FailureCase{"Read", {&FakeStore::readFailure}, &FakeStore::readFailure, false},
                    // The first failure is told: the table was never locked.
                    FailureCase{"LockAndRead",
                                {&FakeStore::lockFailure, &FakeStore::readFailure},
                                &FakeStore::lockFailure,
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

// The file was replaced but its read-back failed (a scanner opened the new
// file first): the total is in the file, so the next round end must not put
// it in a second time, nor the totals an earlier failure kept.
TEST(UnverifiedSave, KeepsNoTotalForTheNextMerge) {
    FakeStore store;
    store.SetRanking({"300000", "299000", "298000", "297000", "296000"});
    GameState state;
    store.failure = StoreFailure{StoreFailure::Cause::NoSpace, "/x/Pellimoran.ini", "No space"};
    state.totalPoint = 299500;
    MergeTotal(state, store);
    ASSERT_EQ(state.unsavedTotals[ClockMode::Shown], std::vector<std::int32_t>{299500});
    store.failure = std::nullopt;

    const StoreFailure readBack{StoreFailure::Cause::Unreadable, "/x/Pellimoran.ini", ""};
    store.unverified = readBack;
    state.totalPoint = 298500;
    MergeOutcome outcome = MergeTotal(state, store);
    EXPECT_EQ(outcome.place, 4);
    EXPECT_EQ(outcome.failure, readBack);
    EXPECT_TRUE(outcome.unverified);
    EXPECT_TRUE(state.unsavedTotals[ClockMode::Shown].empty());
    EXPECT_EQ(store.Ranking(), (Texts{" 300000", " 299500", " 299000", " 298500", " 298000"}));

    store.unverified = std::nullopt;
    state.totalPoint = 1;
    outcome = MergeTotal(state, store);
    EXPECT_EQ(outcome, MergeOutcome{});
    EXPECT_EQ(store.Ranking(), (Texts{" 300000", " 299500", " 299000", " 298500", " 298000"}));
}

// A save that failed outright still keeps its total, and says it was not
// merely unverified.
TEST(UnverifiedSave, AFailedSaveIsNotUnverified) {
    FakeStore store;
    store.failure = StoreFailure{StoreFailure::Cause::NotAllowed, "/x/Pellimoran.ini", ""};
    GameState state;
    state.totalPoint = 290000;
    EXPECT_FALSE(MergeTotal(state, store).unverified);
    EXPECT_EQ(state.unsavedTotals[ClockMode::Shown], std::vector<std::int32_t>{290000});
}

TEST(UnsavedTotals, OnlyTheFiveBestAreKeptBestFirst) {
    FakeStore store;
    store.failure = StoreFailure{StoreFailure::Cause::NoSpace, "", "disk full"};
    GameState state;
    for (const std::int32_t total : {290000, 310000, 100, 300000, 281000, 295000, 50})
        state.totalPoint = total, MergeTotal(state, store);
    EXPECT_EQ(state.unsavedTotals[ClockMode::Shown],
              (std::vector<std::int32_t>{310000, 300000, 295000, 290000, 281000}));
    EXPECT_TRUE(store.stored.empty());
}

TEST(LoadRanking, AStoreThatCannotBeReadShowsTheDefaultsAndSaysWhy) {
    FakeStore store;
    const StoreFailure folder{StoreFailure::Cause::FolderInPlace, "/x/Pellimoran.ini", ""};
    store.readFailure = folder;
    GameState state;
    EXPECT_EQ(LoadRanking(state, store, pm::ClockMode::Shown), folder);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(state.rank[ClockMode::Shown](k), 280000 - 10000 * k);
}

} // namespace
} // namespace pm
