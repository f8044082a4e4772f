#include "core/history.h"
#include "core/history_csv.h"
#include "core/history_digest.h"
#include "core/history_stats.h"
#include "tests/csv_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>

namespace pm::history {
namespace {

using Outcome = RoundOutcome;

// 2026-01-01T00:00:00Z, and `second` seconds into its `day`th day.
constexpr std::int64_t kNewYear = 1767225600000;
// Days count from 1, and `second` may run past a minute or an hour. At(3, 1) is 1767225600000 + 2
// * 86400000 + 1000 = 1767398401000, one second into 3 January. The LL factors force 64-bit
// arithmetic: from the 26th day on, the milliseconds of the days alone no longer fit in 32 bits.
constexpr std::int64_t At(int day, int second) {
    return kNewYear + (day - 1) * 86400000LL + second * 1000LL;
}

// The stopped time is worked out as target + error, so the two cannot disagree within a case. That
// sum is made in 32 bits, which limits the error to 2147483647 - target; the longest try in the
// tables, 2147482647 at 1000, reaches that limit exactly.
TryRecord Try(std::int64_t round, std::int32_t number, std::int32_t target, std::int32_t error,
              std::int64_t at, ClockMode clockMode = ClockMode::Shown) {
    // Ten points are lost for each millisecond of distance, and the floor is 0: an error of -30
    // gives 99700, and 10000 ms or more gives nothing. The error is widened to 64 bits before it
    // is multiplied, because 2147482647 * 10 does not fit in 32.
    const auto points = static_cast<std::int32_t>(
        std::max<std::int64_t>(0, 100000 - std::llabs(std::int64_t{error}) * 10));
    return {at, target, target + error, error, points, round, number, clockMode};
}

// The total is taken as given and is not summed from tries, so a case can set totals and errors
// independently. There is no clock mode parameter; a case that needs the clock hidden sets
// clockMode on the result, and a round left alone counts as one with the clock in view.
RoundRecord Round(std::int64_t id, std::int32_t target, std::int32_t total, Outcome outcome,
                  std::optional<std::int32_t> place, std::optional<std::int64_t> at) {
    RoundRecord r{id, target, total, outcome, place, std::nullopt, at};
    // An abandoned round gets a reason, the others keep none. Which reason it is does not matter
    // to the figures checked here.
    if (outcome == Outcome::Abandoned)
        r.abandonReason = AbandonReason::TargetChanged;
    return r;
}

// Two finished rounds at 1 s and 3 s, and a 3 s round left after one try.
Records Mixed() {
    // The errors sum to -70, the distances to 230 and the squares to 14150. Over 7 tries that
    // gives a mean error of -10 and a spread of sqrt(14150 / 7 - 10^2) = 43.83, the values the
    // AllTargets case expects.
    return {{
                Try(1, 1, 1000, -30, At(1, 1)),
                Try(1, 2, 1000, 10, At(1, 2)),
                Try(1, 3, 1000, 50, At(1, 3)),
                Try(2, 1, 3000, -5, At(2, 1)),
                Try(2, 2, 3000, -15, At(2, 2)),
                Try(2, 3, 3000, 20, At(2, 3)),
                Try(3, 1, 3000, -100, At(3, 1)),
            },
            {
                Round(1, 1000, 299000, Outcome::Finished, 2, At(1, 3)),
                Round(2, 3000, 299500, Outcome::Finished, 1, At(2, 3)),
                Round(3, 3000, 99000, Outcome::Abandoned, std::nullopt, At(3, 2)),
            }};
}

// Equal distances and equal totals: the earlier one counts.
Records Ties() {
    // The distances are 7, 7, 20 and 30, sum 64, and the errors sum to -10. The spread is
    // sqrt(1398 / 4 - 2.5^2) = 18.527, a division by the number of tries, not by one less.
    return {{
                Try(1, 1, 2000, 7, At(32, 1)),
                Try(1, 2, 2000, -7, At(32, 2)),
                Try(1, 3, 2000, 20, At(32, 3)),
                Try(2, 1, 2000, -30, At(33, 1)),
            },
            {
                Round(1, 2000, 299900, Outcome::Finished, 1, At(32, 3)),
                Round(2, 2000, 299900, Outcome::Finished, 2, At(33, 3)),
            }};
}

// Equal best totals in two tallies: at 3 s the earlier round (1), at 1 s the
// later (2), which the figures of every target reach second; and with the
// clock hidden at 1 s the earliest of all (0), with the clock in view a
// later one (3).
Records EqualBests(bool withHidden) {
    // There are no tries at all, so a best round has to come from the rounds alone, while the
    // distances stay absent.
    Records records{{},
                    {
                        Round(1, 3000, 299000, Outcome::Finished, 1, At(40, 1)),
                        Round(2, 1000, 299000, Outcome::Finished, 1, At(40, 2)),
                    }};
    // Round 0 goes in at the front and round 3 at the back so that the ids still ascend, with the
    // end times in the same order. At 1 s the candidates are then 0, 2 and 3, and 0 has to win
    // although it lies in the tally of the other clock mode.
    if (withHidden) {
        RoundRecord hidden = Round(0, 1000, 299000, Outcome::Finished, 1, At(39, 1));
        hidden.clockMode = ClockMode::Hidden;
        records.rounds.insert(records.rounds.begin(), hidden);
        records.rounds.push_back(Round(3, 1000, 299000, Outcome::Finished, 2, At(40, 3)));
    }
    return records;
}

// A round of three tries with one and the same error, 12 ms early.
Records OneErrorThrice() {
    return {{Try(1, 1, 4000, -12, At(61, 1)), Try(1, 2, 4000, -12, At(61, 2)),
             Try(1, 3, 4000, -12, At(61, 3))},
            {Round(1, 4000, 299640, Outcome::Finished, 1, At(61, 3))}};
}

// One try at noon of the 60th day, in a round that has not ended: no place, no end time.
Records OneTry() {
    return {{Try(1, 1, 5000, 12, At(60, 43200))},
            {Round(1, 5000, 99999, Outcome::Open, std::nullopt, std::nullopt)}};
}

// One row: a history, the target asked for (none means all of them) and the figures expected. An
// empty optional says that the figure must be absent, which is not the same as 0: a single try has
// a spread of 0.0, an empty history has no spread.
struct SummaryCase {
    const char* name;
    Records records;
    TargetChoice target;
    std::int32_t tries, rounds, abandoned;
    std::optional<double> meanDistance, median, meanError, spread;
    std::optional<std::int64_t> closestAt; // identifies the closest try
    std::optional<std::int64_t> bestRound;
    // GoogleTest finds PrintTo by argument lookup when it describes a parameter. With it a failure
    // shows the name of the case; without it, a dump of the bytes of the struct. The other case
    // types below do the same.
    friend void PrintTo(const SummaryCase& c, std::ostream* out) { *out << c.name; }
};

class Summarising : public testing::TestWithParam<SummaryCase> {};

// Both sides must agree on whether there is a figure before the values are compared. The ASSERT
// leaves this helper only, not the calling test, so a test goes on to its next figure after a
// failure; it also guards the dereference of `actual` below.
void ExpectNear(const std::optional<double>& actual, const std::optional<double>& expected,
                const char* what) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (expected) {
        EXPECT_NEAR(*actual, *expected, 1e-9) << what;
    }
}

TEST_P(Summarising, GivesTheFigures) {
    const SummaryCase& c = GetParam();
    // Nothing here looks at the line of round means, so the digest is told to keep 0 recent
    // rounds. The tallies behind the summary must not depend on that number.
    const Summary s = Summarise(DigestOf(c.records, 0), c.target);
    EXPECT_EQ(s.tries, c.tries);
    EXPECT_EQ(s.rounds, c.rounds);
    EXPECT_EQ(s.abandonedRounds, c.abandoned);
    ExpectNear(s.meanDistanceMs, c.meanDistance, "mean distance");
    ExpectNear(s.medianDistanceMs, c.median, "median distance");
    ExpectNear(s.meanErrorMs, c.meanError, "mean error");
    ExpectNear(s.spreadMs, c.spread, "spread");
    // This ASSERT ends the test on a mismatch, so the dereference that follows happens only when
    // both sides have a closest try. The best round below is guarded in the same way.
    ASSERT_EQ(s.closest.has_value(), c.closestAt.has_value());
    if (c.closestAt) {
        EXPECT_EQ(s.closest->atMs, *c.closestAt);
    }
    ASSERT_EQ(s.bestRound.has_value(), c.bestRound.has_value());
    if (c.bestRound) {
        EXPECT_EQ(s.bestRound->id, *c.bestRound);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Summarising,
    testing::Values(
        SummaryCase{"EmptyHistory", {}, std::nullopt, 0, 0, 0, {}, {}, {}, {}, {}, {}},
        SummaryCase{"EmptyHistoryOneTarget", {}, 3000, 0, 0, 0, {}, {}, {}, {}, {}, {}},
        // An open round is no round yet and has no total to be best.
        SummaryCase{"OneTry", OneTry(), std::nullopt, 1, 0, 0, 12.0, 12.0, 12.0, 0.0, At(60, 43200),
                    std::nullopt},
        // Three tries counted under one error; the first of equals is closest.
        SummaryCase{"OneErrorThrice", OneErrorThrice(), 4000, 3, 1, 0, 12.0, 12.0, -12.0, 0.0,
                    At(61, 1), 1},
        // Closest: +7 before -7; best: round 1 before round 2; median of
        // 7, 7, 20, 30 is the mean of the middle two.
        SummaryCase{"Ties", Ties(), std::nullopt, 4, 2, 0, 16.0, 13.5, -2.5, 18.527007313648905,
                    At(32, 1), 1},
        // An abandoned round is counted apart and is never the best.
        SummaryCase{"AllTargets", Mixed(), std::nullopt, 7, 2, 1, 230.0 / 7, 20.0, -10.0,
                    43.83410283590359, At(2, 1), 2},
        SummaryCase{"SingleTarget3s", Mixed(), 3000, 4, 1, 1, 35.0, 17.5, -25.0, 45.13867521316947,
                    At(2, 1), 2},
        SummaryCase{"SingleTarget1s", Mixed(), 1000, 3, 1, 0, 30.0, 30.0, 10.0, 32.65986323710904,
                    At(1, 2), 1},
        SummaryCase{"TargetWithoutTries", Mixed(), 2000, 0, 0, 0, {}, {}, {}, {}, {}, {}},
        // Equal best totals in different tallies: the earliest round.
        SummaryCase{"EqualBestsOnTwoTargets",
                    EqualBests(false),
                    std::nullopt,
                    0,
                    2,
                    0,
                    {},
                    {},
                    {},
                    {},
                    {},
                    1},
        SummaryCase{
            "EqualBestsInBothClockModes", EqualBests(true), 1000, 0, 3, 0, {}, {}, {}, {}, {}, 0},
        SummaryCase{"OnlyAbandoned",
                    {{Try(4, 1, 4000, 3, At(91, 0))},
                     {Round(4, 4000, 99999, Outcome::Abandoned, std::nullopt, At(91, 1))}},
                    std::nullopt,
                    1,
                    0,
                    1,
                    3.0,
                    3.0,
                    3.0,
                    0.0,
                    At(91, 0),
                    std::nullopt}),
    [](const testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

// A row per target, in order, with or without tries. (The means here are
// whole numbers, exact in a double.)
struct PerTargetCase {
    // The rows are compared whole and exactly, unlike the summary, which allows 1e-9. A row holds
    // the target, the tries, those out of range, the mean distance, the mean error and the best
    // total, in that order. A new case with a mean such as 40 / 3 could fail on rounding alone.
    const char* name;
    Records records;
    ClockChoice clock;
    std::vector<TargetRow> rows;
    friend void PrintTo(const PerTargetCase& c, std::ostream* out) { *out << c.name; }
};

class PerTargetRows : public testing::TestWithParam<PerTargetCase> {};

TEST_P(PerTargetRows, OneForEachTarget) {
    const PerTargetCase& c = GetParam();
    // An empty ClockChoice takes both clock modes together; a mode given restricts tries and best
    // totals to that mode.
    EXPECT_EQ(PerTarget(DigestOf(c.records, 0), c.clock), c.rows);
}

// Each target's best total is the better of its two clock modes'.
Records BestsInBothModes(std::int32_t shown, std::int32_t hidden) {
    // Same target, different modes, no tries: the two totals land in separate tallies, and the row
    // for 4 s has to pick the larger one, whichever side it is on.
    RoundRecord hiddenRound = Round(2, 4000, hidden, Outcome::Finished, 1, At(41, 2));
    hiddenRound.clockMode = ClockMode::Hidden;
    return {{}, {Round(1, 4000, shown, Outcome::Finished, 1, At(41, 1)), hiddenRound}};
}

// Rows for targets nobody has tried. The means and the best total are absent, not 0, and the row
// itself is still there, so the table has five rows even for an empty history.
const TargetRow kNoTries1s{1000, 0, 0, {}, {}, {}};
const TargetRow kNoTries2s{2000, 0, 0, {}, {}, {}};
const TargetRow kNoTries3s{3000, 0, 0, {}, {}, {}};
const TargetRow kNoTries4s{4000, 0, 0, {}, {}, {}};
const TargetRow kNoTries5s{5000, 0, 0, {}, {}, {}};

// The Mixed row for 3 s shows how tries and rounds part ways: the abandoned round's -100 is in the
// mean, (5 + 15 + 20 + 100) / 4 = 35, while its total of 99000 is not a candidate for the best.
INSTANTIATE_TEST_SUITE_P(
    Table, PerTargetRows,
    testing::Values(
        PerTargetCase{
            "Empty", {}, {}, {kNoTries1s, kNoTries2s, kNoTries3s, kNoTries4s, kNoTries5s}},
        // At 3 s the abandoned round's try counts as a try, and its total is
        // not the best.
        PerTargetCase{"Mixed",
                      Mixed(),
                      {},
                      {{1000, 3, 0, 30.0, 10.0, 299000},
                       kNoTries2s,
                       {3000, 4, 0, 35.0, -25.0, 299500},
                       kNoTries4s,
                       kNoTries5s}},
        PerTargetCase{
            "BetterWithTheClockInView",
            BestsInBothModes(299000, 298000),
            {},
            {kNoTries1s, kNoTries2s, kNoTries3s, {4000, 0, 0, {}, {}, 299000}, kNoTries5s}},
        PerTargetCase{
            "BetterWithTheClockHidden",
            BestsInBothModes(298000, 299000),
            {},
            {kNoTries1s, kNoTries2s, kNoTries3s, {4000, 0, 0, {}, {}, 299000}, kNoTries5s}},
        PerTargetCase{
            "OnlyTheClockInView",
            BestsInBothModes(298000, 299000),
            ClockMode::Shown,
            {kNoTries1s, kNoTries2s, kNoTries3s, {4000, 0, 0, {}, {}, 298000}, kNoTries5s}}),
    [](const testing::TestParamInfo<PerTargetCase>& info) { return std::string(info.param.name); });

// Tries far from their target, and slips that are not: the rule is the
// distance alone.
// Ordinary(): two rounds at 1 s, errors -120, 80, 250 and -240, 30, 10:
// distances 730 in all over 6 tries, errors +10 in all, squares 141900.
Records Ordinary() {
    // The rounds end ten seconds apart and both are finished, so each gives a point on the line:
    // (120 + 80 + 250) / 3 = 150 and (240 + 30 + 10) / 3 = 93.3.
    return {{
                Try(1, 1, 1000, -120, At(5, 1)),
                Try(1, 2, 1000, 80, At(5, 2)),
                Try(1, 3, 1000, 250, At(5, 3)),
                Try(2, 1, 1000, -240, At(5, 11)),
                Try(2, 2, 1000, 30, At(5, 12)),
                Try(2, 3, 1000, 10, At(5, 13)),
            },
            {
                Round(1, 1000, 290000, Outcome::Finished, 3, At(5, 3)),
                Round(2, 1000, 295000, Outcome::Finished, 2, At(5, 13)),
            }};
}

// Ordinary() and a round begun with one more try at `target`.
Records WithTry(std::int32_t target, std::int32_t error) {
    // The added round stays open, so it gives no point on the line and counts as no round.
    // Whatever changes against Ordinary() therefore comes from the one try.
    Records records = Ordinary();
    records.tries.push_back(Try(3, 1, target, error, At(6, 1)));
    records.rounds.push_back(Round(3, target, 0, Outcome::Open, std::nullopt, std::nullopt));
    return records;
}

// Nothing in range: a 5 s round stopped in each start's own millisecond
// three times, and a try at 1 s left running for an hour.
Records NothingInRange() {
    // The limit does not depend on the target: a distance of 5000 ms or more is out of range, on
    // either side. Stopping at once on 5 s gives exactly -5000 and is the one early stop that
    // reaches it, since on 4 s the same slip is only -4000. The finished round has no try in range
    // left, so it gives no point on the line.
    return {{
                Try(1, 1, 5000, -5000, At(7, 1)),
                Try(1, 2, 5000, -5000, At(7, 2)),
                Try(1, 3, 5000, -5000, At(7, 3)),
                Try(2, 1, 1000, 3599000, At(7, 3604)),
            },
            {
                Round(1, 5000, 0, Outcome::Finished, std::nullopt, At(7, 3)),
                Round(2, 1000, 0, Outcome::Abandoned, std::nullopt, At(7, 3605)),
            }};
}

// One row for the range rule. `tries` includes the tries out of range, `outOfRange` counts them
// again by themselves, and the means, the median, the spread and the closest try are taken from
// the rest.
struct OutOfRangeCase {
    const char* name;
    Records records;
    std::int32_t tries, outOfRange;
    std::optional<double> meanDistance, median, meanError, spread;
    std::optional<std::int64_t> closestAt;
    // The 1 s row of the table, and the line's points.
    std::int32_t oneSecondTries, oneSecondOutOfRange;
    std::optional<double> oneSecondMeanDistance;
    std::vector<double> roundMeans;
    friend void PrintTo(const OutOfRangeCase& c, std::ostream* out) { *out << c.name; }
};

class OutOfRange : public testing::TestWithParam<OutOfRangeCase> {};

TEST_P(OutOfRange, IsCountedApartAndLeftOutOfTheFigures) {
    const OutOfRangeCase& c = GetParam();
    // The summary, the row for 1 s, the line and the histogram are worked out from the same
    // records, so that a try left out of one figure is seen to be treated alike in the others.
    const Summary s = Summarise(DigestOf(c.records, 0), std::nullopt);
    EXPECT_EQ(s.tries, c.tries);
    EXPECT_EQ(s.outOfRange, c.outOfRange);
    ExpectNear(s.meanDistanceMs, c.meanDistance, "mean distance");
    ExpectNear(s.medianDistanceMs, c.median, "median distance");
    ExpectNear(s.meanErrorMs, c.meanError, "mean error");
    ExpectNear(s.spreadMs, c.spread, "spread");
    ASSERT_EQ(s.closest.has_value(), c.closestAt.has_value());
    if (c.closestAt) {
        EXPECT_EQ(s.closest->atMs, *c.closestAt);
    }

    // The rows come in the order of the targets, so index 0 is 1 s. In the cases that add a try at
    // another target this row has to stay as it was, 6 tries.
    const TargetRow oneSecond = PerTarget(DigestOf(c.records, 0))[0];
    EXPECT_EQ(oneSecond.tries, c.oneSecondTries);
    EXPECT_EQ(oneSecond.outOfRange, c.oneSecondOutOfRange);
    ExpectNear(oneSecond.meanDistanceMs, c.oneSecondMeanDistance, "1 s mean distance");

    std::vector<double> means;
    for (const RoundPoint& p : RecentRounds(c.records, std::nullopt, 30))
        means.push_back(p.meanDistanceMs);
    // An exact comparison of doubles: the mean has to be the whole sum divided once, 280.0 / 3,
    // and an average built up step by step could differ in the last digit.
    EXPECT_EQ(means, c.roundMeans);

    // The histogram still counts every try: out of range ones at its ends.
    const Histogram h = ErrorHistogram(DigestOf(c.records, 0), std::nullopt, 25, 16);
    // With a width of 25 and 16 bins on either side there are 33 bins, from -412 to 412. A try
    // left running for an hour falls in `beyond`, so the sum still equals every try, in range or
    // not.
    EXPECT_EQ(h.below + h.beyond + std::accumulate(h.bins.begin(), h.bins.end(), 0), c.tries);
}

// Ordinary(): mean distance 730 / 6, median (80 + 120) / 2, tendency 10 / 6,
// spread sqrt(141900 / 6 - (10 / 6)^2); its closest try is the 10 ms one.
constexpr double kMean = 730.0 / 6, kMedian = 100.0, kTendency = 10.0 / 6,
                 kSpread = 153.77653339252456;
// The last try of the second round, with an error of +10. None of the tries added in the table
// comes nearer, so all cases but NothingInRange expect it.
constexpr std::int64_t kClosest = At(5, 13);
const std::vector<double> kRoundMeans = {450.0 / 3, 280.0 / 3};

// The added tries fall in two groups. With a distance of at least 5000 the figures stay those of
// Ordinary() and only the counts move. Below it the figures shift: one more distance makes seven,
// so the median becomes the fourth, 120, in place of the mean of 80 and 120.
INSTANTIATE_TEST_SUITE_P(
    Table, OutOfRange,
    testing::Values(
        OutOfRangeCase{"OrdinaryTries", Ordinary(), 6, 0, kMean, kMedian, kTendency, kSpread,
                       kClosest, 6, 0, kMean, kRoundMeans},
        OutOfRangeCase{"PlusATryLeftRunningAnHour", WithTry(1000, 3599000), 7, 1, kMean, kMedian,
                       kTendency, kSpread, kClosest, 7, 1, kMean, kRoundMeans},
        OutOfRangeCase{"PlusTheLongestTryTheClockHolds", WithTry(1000, 2147482647), 7, 1, kMean,
                       kMedian, kTendency, kSpread, kClosest, 7, 1, kMean, kRoundMeans},
        OutOfRangeCase{"PlusAStopAtOnceOnFiveSeconds", WithTry(5000, -5000), 7, 1, kMean, kMedian,
                       kTendency, kSpread, kClosest, 6, 0, kMean, kRoundMeans},
        // A millisecond nearer is an attempt, however poor: distances 5729
        // over 7, errors -4989 over 7, squares 141900 + 4999^2.
        OutOfRangeCase{"JustInRange", WithTry(5000, -4999), 7, 0, 5729.0 / 7, 120.0, -4989.0 / 7,
                       1755.6508532072505, kClosest, 6, 0, kMean, kRoundMeans},
        // A slip on each target: the clock stopped 150 ms after its start.
        // Nearer than 5 s, it counts as an attempt, however poor: distances
        // 730 + (target - 150) over 7, errors 10 + 150 - target over 7,
        // squares 141900 + (target - 150)^2.
        OutOfRangeCase{"ASlipOnOneSecond", WithTry(1000, -850), 7, 0, 1580.0 / 7, 120.0, -840.0 / 7,
                       330.28126541739283, kClosest, 7, 0, 1580.0 / 7, kRoundMeans},
        OutOfRangeCase{"ASlipOnTwoSeconds", WithTry(2000, -1850), 7, 0, 2580.0 / 7, 120.0,
                       -1840.0 / 7, 663.404946054052, kClosest, 6, 0, kMean, kRoundMeans},
        OutOfRangeCase{"ASlipOnThreeSeconds", WithTry(3000, -2850), 7, 0, 3580.0 / 7, 120.0,
                       -2840.0 / 7, 1007.9804014939568, kClosest, 6, 0, kMean, kRoundMeans},
        OutOfRangeCase{"ASlipOnFourSeconds", WithTry(4000, -3850), 7, 0, 4580.0 / 7, 120.0,
                       -3840.0 / 7, 1355.3010058014902, kClosest, 6, 0, kMean, kRoundMeans},
        OutOfRangeCase{"ASlipOnFiveSeconds", WithTry(5000, -4850), 7, 0, 5580.0 / 7, 120.0,
                       -4840.0 / 7, 1703.6886752105902, kClosest, 6, 0, kMean, kRoundMeans},
        // Nothing in range: every try is counted, none is an attempt.
        OutOfRangeCase{"NothingInRange", NothingInRange(), 4, 4, {}, {}, {}, {}, {}, 1, 1, {}, {}}),
    [](const testing::TestParamInfo<OutOfRangeCase>& info) {
        return std::string(info.param.name);
    });

// A plain TEST may share its name with the parameterised suite: the instances register as
// Table/OutOfRange, this one as OutOfRange. The total fits the tries, 99700 + 0 + 99500 = 199200,
// and the mean distance is (30 + 50) / 2 = 40 with the hour left out of both the sum and the
// count.
TEST(OutOfRange, ARoundKeepsItsPointsAndItsOtherTries) {
    // A finished round at 2 s whose second try was left running for an
    // hour: its total is the game's, its point on the line the mean of the
    // other two tries.
    const Records records{{
                              Try(1, 1, 2000, -30, At(9, 1)),
                              Try(1, 2, 2000, 3598000, At(9, 3600)),
                              Try(1, 3, 2000, 50, At(9, 3602)),
                          },
                          {Round(1, 2000, 199200, Outcome::Finished, 1, At(9, 3602))}};
    const Summary s = Summarise(DigestOf(records, 0), 2000);
    ASSERT_TRUE(s.bestRound);
    EXPECT_EQ(s.bestRound->total, 199200);
    EXPECT_EQ(PerTarget(DigestOf(records, 0))[1].bestTotal, 199200);
    // The line is worked out from the records themselves, not from the digest above, which was
    // told to keep no rounds.
    const std::vector<RoundPoint> line = RecentRounds(records, 2000, 30);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_DOUBLE_EQ(line[0].meanDistanceMs, 40.0);
    EXPECT_EQ(line[0].total, 199200);
}

TEST(PerTarget, ALaterRoundThatScoresMoreIsTheBest) {
    // The best is neither the first round nor the last finished one, and the highest total of all,
    // 290000, belongs to an abandoned round. Picking by order, or by total without looking at the
    // outcome, would give a wrong answer here.
    const Records records{{},
                          {
                              Round(1, 2000, 250000, Outcome::Finished, 1, At(10, 1)),
                              Round(2, 2000, 280000, Outcome::Finished, 1, At(11, 1)),
                              Round(3, 2000, 260000, Outcome::Finished, 2, At(12, 1)),
                              Round(4, 2000, 290000, Outcome::Abandoned, std::nullopt, At(13, 1)),
                          }};
    EXPECT_EQ(PerTarget(DigestOf(records, 0))[1].bestTotal, 280000);
    EXPECT_EQ(Summarise(DigestOf(records, 0), 2000).bestRound->id, 2);
}

// Rounds with the clock in view and hidden, at 2 s and 4 s:
//   1 shown 2 s: +10, -20, +30 (total 299000); 2 hidden 2 s: -100, -200, +60
//   (total 297000); 3 hidden 4 s: +400 alone, abandoned.
Records ClockMix() {
    // The tries carry their own clock mode beside that of their round, and both have to be set:
    // histogram and means go by the tries, rounds and best totals by the rounds.
    return {{
                Try(1, 1, 2000, 10, At(20, 1), ClockMode::Shown),
                Try(1, 2, 2000, -20, At(20, 2), ClockMode::Shown),
                Try(1, 3, 2000, 30, At(20, 3), ClockMode::Shown),
                Try(2, 1, 2000, -100, At(21, 1), ClockMode::Hidden),
                Try(2, 2, 2000, -200, At(21, 2), ClockMode::Hidden),
                Try(2, 3, 2000, 60, At(21, 3), ClockMode::Hidden),
                Try(3, 1, 4000, 400, At(22, 1), ClockMode::Hidden),
            },
            {
                Round(1, 2000, 299000, Outcome::Finished, 1, At(20, 3)),
                [] {
                    // Built in a lambda because Round() takes no clock mode and the list needs a
                    // finished value.
                    RoundRecord r = Round(2, 2000, 297000, Outcome::Finished, 2, At(21, 3));
                    r.clockMode = ClockMode::Hidden;
                    return r;
                }(),
                [] {
                    RoundRecord r =
                        Round(3, 4000, 96000, Outcome::Abandoned, std::nullopt, At(22, 2));
                    r.clockMode = ClockMode::Hidden;
                    return r;
                }(),
            }};
}

// One row per choice of clock. The figures for both modes together need not lie in one tally: 20 +
// 160 = 180 over 3 + 4 tries, and the best at 2 s is the larger of 299000 and 297000.
struct ClockCase {
    const char* name;
    ClockChoice clock;
    std::int32_t tries, rounds, abandoned;
    double meanError;
    std::int32_t twoSecondTries, fourSecondTries;
    std::optional<std::int32_t> twoSecondBest;
    std::int32_t histogramCount;
    std::vector<std::int64_t> lineRounds;
    friend void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }
};

class ClockChoices : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockChoices, TakeTheirOwnTriesAndRounds) {
    const ClockCase& c = GetParam();
    const Records records = ClockMix();
    const Summary s = Summarise(DigestOf(records, 0), std::nullopt, c.clock);
    EXPECT_EQ(s.tries, c.tries);
    EXPECT_EQ(s.rounds, c.rounds);
    EXPECT_EQ(s.abandonedRounds, c.abandoned);
    ExpectNear(s.meanErrorMs, c.meanError, "mean error");
    const std::vector<TargetRow> rows = PerTarget(DigestOf(records, 0), c.clock);
    // Index 1 is 2 s and index 3 is 4 s. The single try at 4 s was made with the clock hidden, so
    // this row is empty when only the clock in view is asked for.
    EXPECT_EQ(rows[1].tries, c.twoSecondTries);
    EXPECT_EQ(rows[3].tries, c.fourSecondTries);
    EXPECT_EQ(rows[1].bestTotal, c.twoSecondBest);
    const Histogram h = ErrorHistogram(DigestOf(records, 0), std::nullopt, 25, 16, c.clock);
    EXPECT_EQ(h.below + h.beyond + std::accumulate(h.bins.begin(), h.bins.end(), 0),
              c.histogramCount);
    std::vector<std::int64_t> line;
    for (const RoundPoint& p : RecentRounds(records, std::nullopt, 30, c.clock))
        line.push_back(p.roundId);
    // Round 3 is abandoned and gives no point, so the hidden choice leaves round 2 alone.
    EXPECT_EQ(line, c.lineRounds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClockChoices,
    testing::Values(
        // +20 over 3.
        ClockCase{"Shown", ClockMode::Shown, 3, 1, 0, 20.0 / 3, 3, 0, 299000, 3, {1}},
        // (-240 + 400) over 4.
        ClockCase{"Hidden", ClockMode::Hidden, 4, 1, 1, 40.0, 3, 1, 297000, 4, {2}},
        // +180 over 7.
        ClockCase{"All", ClockChoice{}, 7, 2, 1, 180.0 / 7, 6, 1, 299000, 7, {1, 2}}),
    [](const testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

// One row for the histogram: the errors put in and the count expected in each bar, with `below`
// and `beyond` for what falls outside the bins.
struct HistogramCase {
    const char* name;
    std::vector<std::int32_t> errors;
    std::int32_t below;
    std::vector<std::int32_t> bins; // centred on -50, -25, 0, 25, 50
    std::int32_t beyond;
    std::int32_t largest; // the tallest bar, which sets the scale
    friend void PrintTo(const HistogramCase& c, std::ostream* out) { *out << c.name; }
};

class Histograms : public testing::TestWithParam<HistogramCase> {};

TEST_P(Histograms, CountsEachErrorOnce) {
    const HistogramCase& c = GetParam();
    Records records;
    // The tries have no round and are all alike but for the error. The histogram counts them all
    // the same, so it depends neither on rounds nor on the number of a try or its time.
    for (const std::int32_t e : c.errors)
        records.tries.push_back(Try(1, 1, 2000, e, At(1, 0)));
    const Histogram h = ErrorHistogram(DigestOf(records, 0), std::nullopt, 25, 2);
    EXPECT_EQ(h.below, c.below);
    EXPECT_EQ(h.bins, c.bins);
    EXPECT_EQ(h.beyond, c.beyond);
    // The two end bars count towards the tallest one: with -5000, -5000 and -400 all in `below` it
    // is 3, although no bin holds more than 1. Leaving them out would let an end bar outgrow the
    // scale.
    EXPECT_EQ(h.Largest(), c.largest);
}

// A bin centred on c holds c - 12 to c + 12, so the five bins cover -62 to 62. An error of -62 is
// in the first bin and -63 in `below`; dividing by the width with truncation towards zero would
// instead shift the negative side.
INSTANTIATE_TEST_SUITE_P(
    Table, Histograms,
    testing::Values(
        HistogramCase{"Empty", {}, 0, {0, 0, 0, 0, 0}, 0, 0},
        HistogramCase{"OnTarget", {0}, 0, {0, 0, 1, 0, 0}, 0, 1},
        // An odd width: the middle bin holds -12 to 12, the same either side.
        HistogramCase{"MiddleBinEdges", {-13, -12, 12, 13}, 0, {0, 1, 2, 1, 0}, 0, 2},
        HistogramCase{"OuterEdges", {-63, -62, 62, 63}, 1, {1, 0, 0, 0, 1}, 1, 1},
        HistogramCase{"FarBeyondGathered", {-100000, -64, 64, 100000}, 2, {0, 0, 0, 0, 0}, 2, 2},
        // An end bar the tallest, early or late.
        HistogramCase{"MostlyEarly", {-5000, -5000, -400, 0}, 3, {0, 0, 1, 0, 0}, 0, 3},
        HistogramCase{"MostlyLate", {3599000, 100, 70, 0}, 0, {0, 0, 1, 0, 0}, 3, 3},
        HistogramCase{"Mixed", {-30, 10, 50, -5, -15, 20, -100}, 1, {0, 2, 2, 1, 1}, 0, 2}),
    [](const testing::TestParamInfo<HistogramCase>& info) { return std::string(info.param.name); });

TEST(Histograms, OneTargetCountsOnlyItsTries) {
    // At 1 s the errors are -30, 10 and 50. They fall in the bins centred on -25, 0 and 50, and
    // the tries at 3 s do not show.
    const Histogram h = ErrorHistogram(DigestOf(Mixed(), 0), 1000, 25, 2);
    EXPECT_EQ(h.below, 0);
    EXPECT_EQ(h.bins, (std::vector<std::int32_t>{0, 1, 1, 0, 1}));
    EXPECT_EQ(h.beyond, 0);
    EXPECT_EQ(h.Largest(), 1);
}

TEST(Histograms, BinsKnowTheirMilliseconds) {
    // An empty digest is enough, as the limits of the bins follow from the width and the number of
    // bins on either side. Low is the centre less half the width rounded down, and High is Low +
    // width - 1: for the first bin -50 - 12 = -62 and -62 + 24 = -38, with no gap before the next
    // at -37.
    const Histogram odd = ErrorHistogram(Digest{}, std::nullopt, 25, 2);
    EXPECT_EQ(odd.Centre(0), -50);
    EXPECT_EQ(odd.Low(0), -62);
    EXPECT_EQ(odd.High(0), -38);
    EXPECT_EQ(odd.Low(2), -12);
    EXPECT_EQ(odd.High(2), 12);
    EXPECT_EQ(odd.Low(4), 38);
    EXPECT_EQ(odd.High(4), 62);
    // An even width cannot be symmetric: the middle bin holds -10 to 9.
    const Histogram even = ErrorHistogram(Digest{}, std::nullopt, 20, 1);
    EXPECT_EQ(even.Low(1), -10);
    EXPECT_EQ(even.High(1), 9);
    EXPECT_EQ(even.Low(2), 10);
    EXPECT_EQ(even.High(2), 29);
}

TEST(RecentRounds, FinishedRoundsOldestFirstWithTheirMeanDistance) {
    // The limit of 10 is more than there is, and the result is simply shorter.
    const std::vector<RoundPoint> all = RecentRounds(Mixed(), std::nullopt, 10);
    ASSERT_EQ(all.size(), 2u); // the abandoned round is not a point
    EXPECT_EQ(all[0], (RoundPoint{1, At(1, 3), 30.0, 299000}));
    EXPECT_EQ(all[1].roundId, 2);
    EXPECT_DOUBLE_EQ(all[1].meanDistanceMs, 40.0 / 3);

    // When the limit cuts, it drops the oldest rounds and keeps the newest.
    const std::vector<RoundPoint> last = RecentRounds(Mixed(), std::nullopt, 1);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].roundId, 2);

    // The target is applied before the limit: the newest round is at 3 s and must not use up a
    // place in the line for 1 s.
    const std::vector<RoundPoint> oneSecond = RecentRounds(Mixed(), 1000, 10);
    ASSERT_EQ(oneSecond.size(), 1u);
    EXPECT_EQ(oneSecond[0].roundId, 1);

    EXPECT_TRUE(RecentRounds({}, std::nullopt, 10).empty());
    EXPECT_TRUE(RecentRounds(OneTry(), std::nullopt, 10).empty());
}

TEST(RecentRounds, ManyRoundsKeepTheLast) {
    Records records;
    // The error of each try is the id of its round, so the mean distance tells which round's tries
    // were used. All end in the same millisecond, so their order has to come from the records and
    // not from the end time.
    for (std::int64_t id = 1; id <= 100; ++id) {
        records.rounds.push_back(Round(id, 5000, 1000, Outcome::Finished, std::nullopt, At(1, 0)));
        for (std::int32_t n = 1; n <= 3; ++n)
            records.tries.push_back(Try(id, n, 5000, static_cast<std::int32_t>(id), At(1, 0)));
    }
    const std::vector<RoundPoint> recent = RecentRounds(records, std::nullopt, 30);
    ASSERT_EQ(recent.size(), 30u);
    EXPECT_EQ(recent.front().roundId, 71);
    EXPECT_EQ(recent.back().roundId, 100);
    EXPECT_DOUBLE_EQ(recent.back().meanDistanceMs, 100.0);
}

// The expected text doubles as the printed name. It holds dashes, colons and dots, which test
// names may not, so this table has no name function and its tests are numbered.
struct IsoCase {
    std::int64_t ms;
    const char* text;
    friend void PrintTo(const IsoCase& c, std::ostream* out) { *out << c.text; }
};

class IsoTimes : public testing::TestWithParam<IsoCase> {};

// Before 1970 the split into days and milliseconds has to round down, not towards zero: -1 is the
// last millisecond of the day before, 23:59:59.999, and not a negative time on 1 January. The case
// of 1600 checks the same with half a second left over.
TEST_P(IsoTimes, AreUtcWithMilliseconds) { EXPECT_EQ(IsoUtcText(GetParam().ms), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Table, IsoTimes,
                         testing::Values(IsoCase{0, "1970-01-01T00:00:00.000Z"},
                                         IsoCase{-1, "1969-12-31T23:59:59.999Z"},
                                         IsoCase{951782400000, "2000-02-29T00:00:00.000Z"},
                                         IsoCase{1781345700123, "2026-06-13T10:15:00.123Z"},
                                         IsoCase{4102444799999, "2099-12-31T23:59:59.999Z"},
                                         // leap days, and the turns of centuries that are
                                         // leap years and that are not
                                         IsoCase{1709251199999, "2024-02-29T23:59:59.999Z"},
                                         IsoCase{978307199999, "2000-12-31T23:59:59.999Z"},
                                         IsoCase{978307200000, "2001-01-01T00:00:00.000Z"},
                                         IsoCase{4107542399999, "2100-02-28T23:59:59.999Z"},
                                         IsoCase{4107542400001, "2100-03-01T00:00:00.001Z"},
                                         // before 1970
                                         IsoCase{-14182940000, "1969-07-20T20:17:40.000Z"},
                                         IsoCase{-2208988800001, "1899-12-31T23:59:59.999Z"},
                                         IsoCase{-2203891200001, "1900-02-28T23:59:59.999Z"},
                                         IsoCase{-2203891200000, "1900-03-01T00:00:00.000Z"},
                                         IsoCase{-11670955199500, "1600-02-29T12:00:00.500Z"}));

TEST(Csv, TheHeaderIsTheOneTheReadmeDocuments) {
    // The path to the README comes in as a macro. A file that does not open stops the test here,
    // so it cannot look like a missing header.
    std::ifstream file(PELLIMORAN_README);
    ASSERT_TRUE(file);
    const std::string readme{std::istreambuf_iterator<char>(file), {}};
    // The backquotes are part of the search, so a README line with a further column at either end
    // does not match. The next test holds the output of CsvText to the same constant, which keeps
    // the document and the export in step.
    EXPECT_NE(readme.find("`" + std::string(test::kDocumentedCsvHeader) + "`"), std::string::npos);
}

TEST(Csv, MarkHeaderThenEveryTryOldestFirst) {
    Records records = Mixed();
    // Only the try is changed, not its round, so the last column has to come from the try.
    records.tries[6].clockMode = ClockMode::Hidden;
    const std::string csv = CsvText(records);
    // The byte-order mark first, on every platform.
    const std::string header = "\xEF\xBB\xBF" + std::string(test::kDocumentedCsvHeader) + "\r\n";
    ASSERT_EQ(csv.substr(0, header.size()), header);
    // The line breaks on both sides make this match a whole row: time, target, stopped time,
    // error, points, round, number of the try, and whether the clock was in view. 970 is 1000 -
    // 30, and 99700 the points for a distance of 30.
    EXPECT_NE(csv.find("\r\n2026-01-01T00:00:01.000Z,1000,970,-30,99700,1,1,あり\r\n"),
              std::string::npos);
    EXPECT_TRUE(csv.ends_with("\r\n2026-01-03T00:00:01.000Z,3000,2900,-100,99000,3,1,なし\r\n"));
    std::size_t lines = 0;
    // The search goes on two characters later, past the pair just found; without that it would
    // find the same one for ever. Seven tries and the header make eight line ends, the last row
    // included.
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 8u);
    // An empty history still gives the mark and the header, with no row after them.
    EXPECT_EQ(CsvText({}), header);
}

// Rounds put in place by id: a round that ends replaces the open one with
// its id; a round not there yet goes among the others by id.
struct PutCase {
    const char* name;
    std::int64_t id;
    std::vector<std::int64_t> ids;   // after it
    std::optional<std::int32_t> was; // the total of the one it replaced
    friend void PrintTo(const PutCase& c, std::ostream* out) { *out << c.name; }
};

class PuttingRounds : public testing::TestWithParam<PutCase> {};

// The three rounds start open with totals of their own, and the new one has a total of 7 that none
// of them has. That tells apart the round returned (the old one) from the round now in the list
// (the new one).
TEST_P(PuttingRounds, ReplacesByIdOrGoesInOrder) {
    const PutCase& c = GetParam();
    Records records{{},
                    {Round(2, 1000, 200, Outcome::Open, std::nullopt, std::nullopt),
                     Round(5, 1000, 500, Outcome::Open, std::nullopt, std::nullopt),
                     Round(9, 1000, 900, Outcome::Open, std::nullopt, std::nullopt)}};
    const RoundRecord put = Round(c.id, 1000, 7, Outcome::Finished, 1, At(1, 1));
    const std::optional<RoundRecord> was = records.PutRound(put);
    std::vector<std::int64_t> ids;
    for (const RoundRecord& r : records.rounds)
        ids.push_back(r.id);
    // The whole list of ids is compared, which catches both a round put in beside the one it
    // should replace and one put in out of order.
    EXPECT_EQ(ids, c.ids);
    ASSERT_EQ(was.has_value(), c.was.has_value());
    if (c.was) {
        EXPECT_EQ(was->total, *c.was);
    }
    const auto found = std::find_if(records.rounds.begin(), records.rounds.end(),
                                    [&](const RoundRecord& r) { return r.id == c.id; });
    ASSERT_NE(found, records.rounds.end());
    EXPECT_EQ(found->total, 7);
    EXPECT_EQ(found->outcome, Outcome::Finished);
}

INSTANTIATE_TEST_SUITE_P(Table, PuttingRounds,
                         testing::Values(PutCase{"ReplacesTheFirst", 2, {2, 5, 9}, 200},
                                         PutCase{"ReplacesOneInTheMiddle", 5, {2, 5, 9}, 500},
                                         PutCase{"ReplacesTheLast", 9, {2, 5, 9}, 900},
                                         PutCase{"BeforeEvery", 1, {1, 2, 5, 9}, std::nullopt},
                                         PutCase{"Between", 6, {2, 5, 6, 9}, std::nullopt},
                                         PutCase{"AfterEvery", 12, {2, 5, 9, 12}, std::nullopt}),
                         [](const testing::TestParamInfo<PutCase>& info) {
                             return std::string(info.param.name);
                         });

// Round 2 has three of the seven tries, so four must remain, three of round 1 and one of round 3.
// Tries left behind would go on counting in the figures without a round to belong to.
TEST(RemovingARound, TakesItsTriesWithIt) {
    Records records = Mixed();
    records.RemoveRound(2);
    EXPECT_EQ(records.rounds.size(), 2u);
    EXPECT_EQ(records.tries.size(), 4u);
    for (const TryRecord& t : records.tries)
        EXPECT_NE(t.roundId, 2);
}

// The closest try of a tally from its counts of errors alone, as the
// history file keeps them: the smallest distance in range; of two at one
// distance, the earlier try. The try the tally keeps has the same error.
struct ClosestCase {
    const char* name;
    std::vector<std::int32_t> errors; // of the tries, in the order they were made
    std::optional<std::int32_t> closest;
    friend void PrintTo(const ClosestCase& c, std::ostream* out) { *out << c.name; }
};

class ClosestErrors : public testing::TestWithParam<ClosestCase> {};

// The closest try is reached in two ways that have to agree: worked out from the counts of errors,
// and kept by the tally as the tries come in.
TEST_P(ClosestErrors, AreWorkedOutFromTheCounts) {
    const ClosestCase& c = GetParam();
    Records records;
    int second = 0;
    // Each try is a second later than the one before, so that "earlier" has a meaning when two
    // distances are equal.
    for (const std::int32_t e : c.errors)
        records.tries.push_back(Try(1, 1, 2000, e, At(1, ++second)));
    const Digest digest = DigestOf(records, 0);
    // The tries share one target and one clock mode, hence one tally, and without tries there is
    // none. Tries out of range make a tally too: OnlyOutOfRange has one, but no closest error.
    ASSERT_EQ(digest.tallies.size(), c.errors.empty() ? 0u : 1u);
    const Tally tally = digest.tallies.empty() ? Tally{} : digest.tallies[0];
    EXPECT_EQ(tally.ClosestError(), c.closest);
    EXPECT_EQ(tally.closest ? std::optional(tally.closest->errorMs) : std::nullopt, c.closest);
}

// Counts ordered by error cannot by themselves say which of -7 and +7 came first, so both orders
// are in the table. In ARepeatedError the distance 5 occurs three times, and the first of them,
// +5, has to win over the -5 made last.
INSTANTIATE_TEST_SUITE_P(
    Table, ClosestErrors,
    testing::Values(ClosestCase{"NoTries", {}, std::nullopt},
                    ClosestCase{"TheNearest", {30, -10, 20}, -10},
                    ClosestCase{"TheNearestComingLast", {30, 20, -10}, -10},
                    // Counted by error, -7 before +7: the earlier try wins.
                    ClosestCase{"LateBeforeEarly", {7, -7}, 7},
                    ClosestCase{"EarlyBeforeLate", {-7, 7}, -7},
                    ClosestCase{"ARepeatedError", {9, 5, -9, 5, -5}, 5},
                    ClosestCase{"OnlyOutOfRange", {5000, -5000, 3599000}, std::nullopt},
                    ClosestCase{"JustInRange", {-5000, 4999}, 4999}),
    [](const testing::TestParamInfo<ClosestCase>& info) { return std::string(info.param.name); });

// The window follows the game: Mixed() read, then a 1 s round of -2, +4, 0
// (the closest now, the best round, the newest point of the line) and a
// 5 s try stopped at once.
TEST(Following, TriesAndRoundsAsTheyAreWritten) {
    // The 30 is the number of rounds kept for the line, which is read from this digest further
    // down.
    Digest digest = DigestOf(Mixed(), 30);
    digest.AddTry(Try(4, 1, 1000, -2, At(4, 1)));
    digest.AddTry(Try(4, 2, 1000, 4, At(4, 2)));
    // The round comes in as open after two of its tries and again when it is finished. Only the
    // end may count it: two finished rounds in Mixed() and this one make 3, not 4.
    digest.PutRound(Round(4, 1000, 0, Outcome::Open, std::nullopt, std::nullopt));
    digest.AddTry(Try(4, 3, 1000, 0, At(4, 3)));
    digest.PutRound(Round(4, 1000, 299940, Outcome::Finished, 1, At(4, 3)));
    // The round of this try is never put. The try counts all the same, in the total of 11 and in
    // the row for 5 s, where it is out of range.
    digest.AddTry(Try(5, 1, 5000, -5000, At(5, 1)));

    const Summary all = Summarise(digest, std::nullopt);
    EXPECT_EQ(all.tries, 11);
    EXPECT_EQ(all.outOfRange, 1);
    EXPECT_EQ(all.rounds, 3);
    EXPECT_EQ(all.abandonedRounds, 1);
    ASSERT_TRUE(all.closest);
    EXPECT_EQ(all.closest->atMs, At(4, 3));
    ASSERT_TRUE(all.bestRound);
    EXPECT_EQ(all.bestRound->id, 4);
    // 230 + 6 over 10; distances 0 2 4 5 10 15 20 30 50 100.
    ExpectNear(all.meanDistanceMs, 23.6, "mean distance");
    // Ten distances are in range, so the median is the mean of the fifth and sixth, (10 + 15) / 2
    // = 12.5. The try out of range is in neither this list nor the sum.
    ExpectNear(all.medianDistanceMs, 12.5, "median distance");
    const std::vector<TargetRow> rows = PerTarget(digest);
    EXPECT_EQ(rows[0].tries, 6);
    EXPECT_EQ(rows[0].bestTotal, 299940);
    EXPECT_EQ(rows[2].tries, 4);
    EXPECT_EQ(rows[4].tries, 1);
    EXPECT_EQ(rows[4].outOfRange, 1);
    // The digest keeps its recent rounds and their tries as Records, so the same function draws
    // the line from it as from a full history. The new point has the mean (2 + 4 + 0) / 3 = 2.
    const std::vector<RoundPoint> line = RecentRounds(digest.recent, std::nullopt, 30);
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[2], (RoundPoint{4, At(4, 3), 2.0, 299940}));
}

// A digest keeps of the rounds no more than the line can show, read from
// the file at once or followed round by round.
class KeepingRounds : public testing::TestWithParam<bool> {};

TEST_P(KeepingRounds, OnlyThoseTheLineShows) {
    const bool followed = GetParam();
    Records records;
    for (std::int64_t id = 1; id <= 100; ++id) {
        for (std::int32_t n = 1; n <= 3; ++n)
            records.tries.push_back(Try(id, n, 2000, static_cast<std::int32_t>(id), At(1, 0)));
        records.rounds.push_back(Round(id, 2000, 1000, Outcome::Finished, std::nullopt, At(1, 0)));
    }
    // The open round has one try. It must be kept although it gives no point yet, because its
    // later tries will be needed for its mean when it ends.
    records.tries.push_back(Try(101, 1, 2000, 1, At(2, 0)));
    records.rounds.push_back(Round(101, 2000, 0, Outcome::Open, std::nullopt, std::nullopt));
    const RoundRecord abandoned =
        Round(102, 2000, 1000, Outcome::Abandoned, std::nullopt, At(2, 0));

    Digest digest = DigestOf(followed ? Records{} : records, 30);
    if (followed) {
        // All the tries come before any round here, so a digest must hold on to tries whose round
        // has not been put yet. Dropping them early would lose the means of the last 30 rounds.
        for (const TryRecord& t : records.tries)
            digest.AddTry(t);
        for (const RoundRecord& r : records.rounds)
            digest.PutRound(r);
    }
    // An abandoned round is counted but never shown on the line, so it must neither stay among the
    // recent rounds nor push one of the 30 out; the last one kept is still 101.
    digest.PutRound(abandoned);
    EXPECT_EQ(digest.recent.rounds.size(), 31u); // the last 30 and the open one
    EXPECT_EQ(digest.recent.rounds.front().id, 71);
    EXPECT_EQ(digest.recent.rounds.back().id, 101);
    // 30 rounds of three tries and the one try of the open round. What is dropped here still
    // counts in the tallies, so the summary below has all 301 tries.
    EXPECT_EQ(digest.recent.tries.size(), 91u);
    const Summary s = Summarise(digest, 2000);
    EXPECT_EQ(s.tries, 301);
    EXPECT_EQ(s.rounds, 100);
    EXPECT_EQ(s.abandonedRounds, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, KeepingRounds, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Followed" : "ReadAtOnce");
                         });

// A long history of every kind of round, followed from any point, gives the
// figures of its records for every choice.
TEST(Following, GivesTheFiguresOfTheRecords) {
    // The seed is fixed, so the run repeats. The normal distribution may give other numbers with
    // another standard library, which does no harm: the expected figures are worked out from the
    // same records, not written down.
    std::mt19937 random(26);
    std::normal_distribution<double> error(-15, 120);
    std::uniform_int_distribution<int> kind(0, 19);
    Records records;
    // One thing written to the history, in the order it happened: either a try or the end of a
    // round. Exactly one of the two is set, and the loops below rely on that when they take the
    // round if there is no try.
    struct Event {
        std::optional<TryRecord> t;
        std::optional<RoundRecord> r;
    };
    std::vector<Event> events;
    for (std::int64_t id = 1; id <= 400; ++id) {
        const std::int32_t target = kTargets[random() % 5];
        const ClockMode mode = random() % 3 == 0 ? ClockMode::Hidden : ClockMode::Shown;
        const int k = kind(random);
        // Kind 0 is a round abandoned after one try, kind 1 one still open after two, and the rest
        // are finished with three. Kind 2 has its second try left running, and kind 3 gives its
        // tries one small error from -3 to 3, so that equal distances and equal totals turn up
        // often.
        const int tries = k == 0 ? 1 : k == 1 ? 2 : 3;
        std::int32_t total = 0;
        for (std::int32_t n = 1; n <= tries; ++n) {
            std::int32_t e = static_cast<std::int32_t>(std::lround(error(random)));
            if (k == 2 && n == 2)
                e = 3599000; // left running
            if (k == 3)
                e = static_cast<std::int32_t>(id % 7) - 3; // ties near the target
            // Ten seconds for each round keep the times rising: its tries fall on seconds 1 to 3
            // and its end on 5.
            TryRecord t = Try(id, n, target, e, At(1, static_cast<int>(id * 10 + n)), mode);
            total += t.points;
            records.tries.push_back(t);
            events.push_back({t, {}});
        }
        RoundRecord r = Round(id, target, total,
                              k == 0   ? Outcome::Abandoned
                              : k == 1 ? Outcome::Open
                                       : Outcome::Finished,
                              std::nullopt, At(1, static_cast<int>(id * 10 + 5)));
        r.clockMode = mode;
        records.rounds.push_back(r);
        // An open round has no end to write, so it makes no event; only its tries do.
        if (r.outcome != Outcome::Open)
            events.push_back({{}, r});
    }
    // Width of a bin, bins on either side, and rounds on the line, the same numbers the tests
    // above use.
    const FigureShape shape{25, 16, 30};
    const ClockChoice clocks[] = {ClockChoice{}, ClockMode::Shown, ClockMode::Hidden};
    std::vector<TargetChoice> targets{std::nullopt};
    targets.insert(targets.end(), std::begin(kTargets), std::end(kTargets));
    // The start must not pass the number of events, as they are indexed without a check. Most
    // rounds give four events and the others two, about 1520 for 400 rounds, so 1000 still leaves
    // some to follow. A start may fall between two tries of one round.
    for (const std::size_t from : {0u, 1u, 500u, 1000u}) {
        // The records up to `from`, read at once; the rest written one by one.
        Records read;
        for (std::size_t i = 0; i < from; ++i) {
            if (events[i].t)
                read.tries.push_back(*events[i].t);
            else
                read.PutRound(*events[i].r);
        }
        // A round with tries and no end yet is in the file as open.
        for (const TryRecord& t : read.tries)
            if (std::none_of(read.rounds.begin(), read.rounds.end(),
                             [&](const RoundRecord& r) { return r.id == t.roundId; })) {
                RoundRecord open =
                    Round(t.roundId, t.targetMs, 0, Outcome::Open, std::nullopt, std::nullopt);
                open.clockMode = t.clockMode;
                read.PutRound(open);
            }
        Digest digest = DigestOf(read, shape.recentRounds);
        for (std::size_t i = from; i < events.size(); ++i) {
            if (events[i].t)
                digest.AddTry(*events[i].t);
            else
                digest.PutRound(*events[i].r);
        }
        for (const TargetChoice target : targets)
            for (const ClockChoice clock : clocks)
                EXPECT_EQ(WorkOut(digest, target, clock, shape),
                          WorkOut(DigestOf(records, shape.recentRounds), target, clock, shape))
                    << "from " << from << ", target " << target.value_or(0) << ", clock "
                    << (clock ? int(*clock) : -1);
    }
}

} // namespace
} // namespace pm::history
