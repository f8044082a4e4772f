// Ten thousand rounds through the core with a fake clock: every try scored
// exactly, no total lost from the table, and memory in use flat.

#include "core/round_controller.h"
#include "tests/core/expected_points.h"
#include "tests/core/round_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <malloc.h>
#include <random>

namespace pm {
namespace {

std::size_t BytesInUse() { return mallinfo2().uordblks; }

using Soak = Round;

TEST_F(Soak, TenThousandRoundsScoreExactlyAndKeepEveryTotal) {
    constexpr int kRounds = 10000, kWarmUp = 1000;
    round.LoadMain();
    std::mt19937 random(20261213);
    std::uniform_int_distribution<std::int32_t> elapsed(0, 10000), target(1, 5);
    // The tick counter runs on through its wrap.
    ticks.now = 2147483647 - 3 * 10000 * 50;

    std::vector<std::int32_t> totals{280000, 270000, 260000, 250000, 240000};
    totals.reserve(kRounds + totals.size()); // the test's own books stay out of the count
    [[maybe_unused]] std::size_t warmBytes = 0;
    for (int r = 0; r < kRounds; ++r) {
        const std::int32_t seconds = target(random);
        round.ChooseTarget(seconds);
        std::int32_t expectedTotal = 0;
        for (int k = 1; k <= 3; ++k) {
            const std::int32_t ms = elapsed(random);
            round.StartTry();
            ticks.now = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks.now) + ms);
            round.Tick();
            round.StopTry();
            expectedTotal += test::ExpectedPoints(ms, 1000 * seconds);
            ASSERT_EQ(round.display().lblPastTime(k), std::to_string(ms));
            ticks.now = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks.now) + 7);
        }
        ASSERT_EQ(module.state.totalPoint, expectedTotal);
        totals.push_back(expectedTotal);
        round.Init();
        if (r == kWarmUp)
            warmBytes = BytesInUse();
    }

    std::sort(totals.begin(), totals.end(), std::greater<>());
    std::vector<std::string> best;
    for (int k = 0; k < 5; ++k)
        best.push_back(" " + std::to_string(totals[static_cast<std::size_t>(k)]));
    EXPECT_EQ(store.Ranking(), best);
    EXPECT_EQ(store.commits, kRounds);
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer's allocator keeps its own books
    EXPECT_LE(BytesInUse(), warmBytes + 16 * 1024) << "memory in use grows with the rounds";
#endif
}

} // namespace
} // namespace pm
