#include "best_five.h"
#include "conversions.h"
#include "fakes.h"

#include <gtest/gtest.h>

namespace pm {
namespace {

using Texts = std::vector<std::string>;

const Texts kDefaults{"280000", "270000", "260000", "250000", "240000"};

struct MergeCase {
    const char* name;
    Texts stored; // empty: nothing in the store yet
    std::int32_t total;
    Texts after;         // what the store holds afterwards
    const char* message; // nullptr: no place, no message
};

class Merge : public testing::TestWithParam<MergeCase> {};

TEST_P(Merge, MergesAnnouncesAndSaves) {
    const MergeCase& c = GetParam();
    FakeStore store;
    FakeMessages messages;
    store.SetRanking(c.stored);
    GameState state;
    state.rank(0) = 999; // whatever rank held before is discarded
    state.totalPoint = c.total;

    MergeTotal(state, store, messages);

    EXPECT_EQ(store.Ranking(), c.after);
    EXPECT_EQ(messages.shown, c.message ? Texts{c.message} : Texts{});
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(SignedText(state.rank(k)), c.after[static_cast<std::size_t>(k)]);
    EXPECT_EQ(store.commits, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Merge,
    testing::Values(MergeCase{"WorkedExample",
                              kDefaults,
                              265000,
                              {" 280000", " 270000", " 265000", " 260000", " 250000"},
                              "3位です！"},
                    MergeCase{"EmptyStoreFirstPlace",
                              {},
                              280001,
                              {" 280001", " 280000", " 270000", " 260000", " 250000"},
                              "1位です！"},
                    MergeCase{"TieGoesBelow",
                              {},
                              280000,
                              {" 280000", " 280000", " 270000", " 260000", " 250000"},
                              "2位です！"},
                    MergeCase{"PlaceFiveChangesOnlyTheLast",
                              {},
                              240001,
                              {" 280000", " 270000", " 260000", " 250000", " 240001"},
                              "5位です！"},
                    MergeCase{"NoPlaceStillStoresTheDefaults",
                              {},
                              240000,
                              {" 280000", " 270000", " 260000", " 250000", " 240000"},
                              nullptr},
                    MergeCase{"EqualToAllFiveTakesNoPlace",
                              {"100", "100", "100", "100", "100"},
                              100,
                              {" 100", " 100", " 100", " 100", " 100"},
                              nullptr},
                    MergeCase{"ZeroTotalOnAnEmptyTable",
                              {"0", "0", "0", "0", "0"},
                              0,
                              {" 0", " 0", " 0", " 0", " 0"},
                              nullptr},
                    MergeCase{"LeadingSpacesReadBack",
                              {" 300000", " 290000", " 10", "9", " 8"},
                              11,
                              {" 300000", " 290000", " 11", " 10", " 9"},
                              "3位です！"},
                    MergeCase{"TextWithoutNumberReadsZero",
                              {"abc", "", "-5", "2.5", "3.5"},
                              1,
                              {" 1", " 0", " 0", "-5", " 2"},
                              "1位です！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadRanking, ReadsDefaultsWithoutWriting) {
    FakeStore store;
    GameState state;
    LoadRanking(state, store);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(state.rank(k), 280000 - 10000 * k);
    EXPECT_TRUE(store.stored.empty());
    EXPECT_TRUE(store.staged.empty());
}

// A number beyond the 32-bit range would otherwise fail at every round end.
TEST(LoadRanking, SaturatesOutOfRangeNumbers) {
    FakeStore store;
    FakeMessages messages;
    store.SetRanking({"99999999999", "2147483648", "1e999", "-3000000000", "5"});
    GameState state;
    LoadRanking(state, store);
    EXPECT_EQ(state.rank(0), 2147483647);
    EXPECT_EQ(state.rank(1), 2147483647);
    EXPECT_EQ(state.rank(2), 2147483647);
    EXPECT_EQ(state.rank(3), -2147483647 - 1);

    state.totalPoint = 300000; // the next save writes the saturated numbers
    MergeTotal(state, store, messages);
    EXPECT_EQ(store.Ranking(),
              (Texts{" 2147483647", " 2147483647", " 2147483647", " 300000", "-2147483648"}));
    EXPECT_EQ(messages.shown, Texts{"4位です！"});
}

TEST(SaveRanking, AFailedSaveTellsWhyKeepsTheOldTableAndGoesOn) {
    FakeStore store;
    FakeMessages messages;
    store.SetRanking(kDefaults);
    store.failure = "No space left on device";
    GameState state;
    state.totalPoint = 290000;

    EXPECT_NO_THROW(MergeTotal(state, store, messages));
    EXPECT_EQ(
        messages.shown,
        (Texts{"1位です！", "ベスト５を保存できませんでした。\n理由: No space left on device"}));
    EXPECT_EQ(store.Ranking(), kDefaults); // the table on disk is untouched

    // The score is not lost: this run still sees it, and the next save writes it.
    GameState later;
    LoadRanking(later, store);
    EXPECT_EQ(later.rank(0), 290000);
    store.failure.clear();
    later.totalPoint = 1;
    MergeTotal(later, store, messages);
    EXPECT_EQ(store.Ranking(), (Texts{" 290000", " 280000", " 270000", " 260000", " 250000"}));
}

} // namespace
} // namespace pm
