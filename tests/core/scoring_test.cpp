/*
 * Checks scoring as two chained steps: a recorded time and its target give a deviation in tens of
 * milliseconds, and the deviation gives the points. The table runs both steps and compares the
 * result with the shared rule in expected_points.h, while the plain tests probe the cut-off and
 * the formula directly.
 */
#include "core/scoring.h"
#include "tests/core/expected_points.h"

#include <gtest/gtest.h>

namespace pm {
namespace {

struct Band {
    std::int32_t fromMs, toMs; // distance from the target, inclusive
    std::int32_t deviation, point;
};

// GoogleTest finds this through Band's namespace and prints a failing parameter as its range
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Band& b) {
    return out << b.fromMs << "-" << b.toMs << "ms";
}

class ScoringBands : public testing::TestWithParam<Band> {};

// Every distance of the band, early and late, on two targets.
TEST_P(ScoringBands, EveryDistanceInTheBandScoresAlike) {
    const Band& band = GetParam();
    for (std::int32_t target : {1000, 5000}) {
        for (std::int32_t ms = band.fromMs; ms <= band.toMs; ++ms) {
            for (std::int32_t past : {target + ms, target - ms}) {
                const std::int32_t deviation = DeviationOf(past, target);
                EXPECT_EQ(deviation, band.deviation) << "past " << past << " target " << target;
                EXPECT_EQ(PointFor(deviation), band.point) << "deviation " << deviation;
                // The rule other tests score by agrees with the table.
                EXPECT_EQ(test::ExpectedPoints(past, target), band.point) << "past " << past;
            }
        }
    }
}

// Band edges pin ties to the even deviation: 15 ms (1.5) and 25 ms (2.5) both give 2, while 35 ms
// (3.5) gives 4.
INSTANTIATE_TEST_SUITE_P(Table, ScoringBands,
                         testing::Values(Band{0, 5, 0, 100000}, Band{6, 14, 1, 99999},
                                         Band{15, 25, 2, 99992}, Band{26, 34, 3, 99973},
                                         Band{35, 45, 4, 99936}, Band{95, 105, 10, 99000},
                                         Band{195, 205, 20, 92000}, Band{295, 305, 30, 73000},
                                         Band{395, 405, 40, 36000}, Band{455, 465, 46, 2664}));

TEST(Scoring, CutOffAt47) {
    // 46 cubed is 97336, leaving 2664; 47 cubed is 103823, more than the full 100000.
    EXPECT_EQ(PointFor(46), 2664);
    EXPECT_EQ(PointFor(47), 0);
    EXPECT_EQ(DeviationOf(5000 + 466, 5000), 47);
    EXPECT_EQ(DeviationOf(0, 5000), 500);
    EXPECT_EQ(PointFor(500), 0);
}

TEST(Scoring, PointIsExactlyTheCubeRuleAndNeverNegative) {
    for (std::int32_t d = 0; d <= 46; ++d)
        EXPECT_EQ(PointFor(d), 100000 - d * d * d) << d;
    // The cube of 214748364 overflows even 64 bits, so the zero cannot rest on the sign of a
    // computed cube.
    for (std::int32_t d : {47, 48, 100, 1000, 214748364})
        EXPECT_EQ(PointFor(d), 0) << d;
}

} // namespace
} // namespace pm
