#include "core/history_stats.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace pm::history {

namespace {

bool OfTarget(std::int32_t targetMs, TargetChoice target) { return !target || *target == targetMs; }

bool OfClock(ClockMode clockMode, ClockChoice clock) { return !clock || *clock == clockMode; }

// A try or round of the choice.
template <typename Record> bool Counts(const Record& r, TargetChoice target, ClockChoice clock) {
    return OfTarget(r.targetMs, target) && OfClock(r.clockMode, clock);
}

// C++ division drops towards zero, so 1 is taken off when a remainder is left and the signs
// differ: -7 / 2 gives -3, and this gives -4. Histogram bins left of 0 depend on it.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The tallies of a choice.
template <typename F>
void ForEachTally(const Digest& digest, TargetChoice target, ClockChoice clock, F&& f) {
    for (const Tally& tally : digest.tallies)
        if (OfTarget(tally.targetMs, target) && OfClock(tally.clockMode, clock))
            f(tally);
}

// Sums of the errors of a set of tries in range. Whole numbers: exact, and
// as doubles the same as summing the tries one by one.
struct ErrorSums {
    std::int64_t count = 0;
    std::int64_t distance = 0;
    std::int64_t error = 0;
    std::int64_t errorSquared = 0;

    void Add(std::int32_t errorMs, std::int64_t tries) {
        count += tries;
        distance += Distance(errorMs) * tries;
        error += errorMs * tries;
        errorSquared += std::int64_t{errorMs} * errorMs * tries;
    }
    void Add(const Tally& tally) {
        for (const auto& [errorMs, counted] : tally.errors)
            if (!IsOutOfRange(errorMs))
                Add(errorMs, counted.tries);
    }
    std::optional<double> MeanDistance() const { return Mean(distance); }
    std::optional<double> MeanError() const { return Mean(error); }
    // The root of the mean square less the squared mean: errors -10 and 30 give a mean of 10, 1000
    // / 2 - 100 = 400 and a spread of 20.
    std::optional<double> Spread() const {
        if (count == 0)
            return std::nullopt;
        const double mean = static_cast<double>(error) / static_cast<double>(count);
        // Rounding can leave a difference just below 0 when the errors are alike; the bound keeps
        // sqrt from giving NaN.
        return std::sqrt(std::max(
            0.0, static_cast<double>(errorSquared) / static_cast<double>(count) - mean * mean));
    }

private:
    std::optional<double> Mean(std::int64_t sum) const {
        if (count == 0)
            return std::nullopt;
        return static_cast<double>(sum) / static_cast<double>(count);
    }
};

// The median distance of the tries in range of the tallies: the middle one,
// or the mean of the middle two.
class Distances {
public:
    void Add(const Tally& tally) {
        for (const auto& [errorMs, counted] : tally.errors)
            if (!IsOutOfRange(errorMs)) {
                // The range check above keeps the index within tries_, which has a slot for each
                // distance from 0 to 4999 ms.
                tries_[static_cast<std::size_t>(Distance(errorMs))] += counted.tries;
                count_ += counted.tries;
            }
    }
    std::optional<double> Median() const {
        if (count_ == 0)
            return std::nullopt;
        // Counting from 0, this is the middle try of an odd count and the upper middle one of an
        // even count: distances 3, 5, 8 and 20 give 8 here, then 5 from below it, and so 6.5.
        const double upper = static_cast<double>(Nth(count_ / 2));
        if (count_ % 2 != 0)
            return upper;
        return (static_cast<double>(Nth(count_ / 2 - 1)) + upper) / 2;
    }

private:
    // The distance of the nth try (from 0) by distance; n is below the
    // count, so the nth is within tries_.
    std::int64_t Nth(std::int64_t n) const {
        std::size_t d = 0;
        for (std::int64_t before = tries_[0]; n >= before; before += tries_[d])
            ++d;
        return static_cast<std::int64_t>(d);
    }

    std::vector<std::int64_t> tries_ = std::vector<std::int64_t>(kOutOfRangeMs, 0);
    std::int64_t count_ = 0;
};

// Adds a tally's tries to `tries`, and those out of range to `outOfRange`.
void CountTries(const Tally& tally, std::int32_t& tries, std::int32_t& outOfRange) {
    for (const auto& [errorMs, counted] : tally.errors) {
        tries += static_cast<std::int32_t>(counted.tries);
        if (IsOutOfRange(errorMs))
            outOfRange += static_cast<std::int32_t>(counted.tries);
    }
}

} // namespace

Summary Summarise(const Digest& digest, TargetChoice target, ClockChoice clock) {
    Summary summary;
    ErrorSums sums;
    Distances distances;
    // The number of summary.closest, kept beside it because a TryRecord does not hold its own.
    // Tries are numbered across the whole digest, so numbers from different tallies can be
    // compared.
    std::int64_t closestNumber = 0;
    ForEachTally(digest, target, clock, [&](const Tally& tally) {
        CountTries(tally, summary.tries, summary.outOfRange);
        sums.Add(tally);
        distances.Add(tally);
        if (const auto& closest = tally.closest;
            closest && (!summary.closest || IsCloser(closest->errorMs, tally.ClosestNumber(),
                                                     summary.closest->errorMs, closestNumber))) {
            summary.closest = closest;
            closestNumber = tally.ClosestNumber();
        }
        summary.rounds += static_cast<std::int32_t>(tally.finishedRounds);
        summary.abandonedRounds += static_cast<std::int32_t>(tally.abandonedRounds);
        if (const auto& round = tally.bestRound;
            round && (!summary.bestRound || IsBetterRound(*round, *summary.bestRound)))
            summary.bestRound = round;
    });
    summary.meanDistanceMs = sums.MeanDistance();
    summary.meanErrorMs = sums.MeanError();
    summary.spreadMs = sums.Spread();
    summary.medianDistanceMs = distances.Median();
    return summary;
}

std::vector<TargetRow> PerTarget(const Digest& digest, ClockChoice clock) {
    std::vector<TargetRow> rows;
    for (const std::int32_t targetMs : kTargets) {
        TargetRow& row = rows.emplace_back();
        row.targetMs = targetMs;
        ErrorSums sums;
        ForEachTally(digest, targetMs, clock, [&](const Tally& tally) {
            CountTries(tally, row.tries, row.outOfRange);
            sums.Add(tally);
            if (tally.bestRound && (!row.bestTotal || tally.bestRound->total > *row.bestTotal))
                row.bestTotal = tally.bestRound->total;
        });
        row.meanDistanceMs = sums.MeanDistance();
        row.meanErrorMs = sums.MeanError();
    }
    return rows;
}

std::int32_t Histogram::Centre(std::size_t i) const {
    return (static_cast<std::int32_t>(i) - binsEachSide) * binWidthMs;
}

// Bin k holds the reals [k w - w/2, k w + w/2): its whole milliseconds run
// from ceil(k w - w/2) to ceil(k w + w/2) - 1.
std::int32_t Histogram::Low(std::size_t i) const {
    // Doubled so that half a width stays whole, and negated twice to turn the floor into a
    // ceiling. For width 25 and centre 25, twice is 25 and 12.5 rounds up to 13.
    const std::int64_t twice = 2LL * Centre(i) - binWidthMs;
    return static_cast<std::int32_t>(-FloorDiv(-twice, 2));
}

std::int32_t Histogram::High(std::size_t i) const {
    // The upper edge belongs to the next bin, hence the 1 taken off: for the same bin 75 halves to
    // 37.5, rounds up to 38 and gives 37.
    const std::int64_t twice = 2LL * Centre(i) + binWidthMs;
    return static_cast<std::int32_t>(-FloorDiv(-twice, 2) - 1);
}

std::int32_t Histogram::Largest() const {
    std::int32_t largest = std::max(below, beyond);
    for (const std::int32_t count : bins)
        largest = std::max(largest, count);
    return largest;
}

Histogram ErrorHistogram(const Digest& digest, TargetChoice target, std::int32_t binWidthMs,
                         std::int32_t binsEachSide, ClockChoice clock) {
    Histogram h;
    // A width of at least 1 keeps the division below from dividing by 0; no sides still leave the
    // centre bin.
    h.binWidthMs = std::max(1, binWidthMs);
    h.binsEachSide = std::max(0, binsEachSide);
    h.bins.assign(static_cast<std::size_t>(2 * h.binsEachSide + 1), 0);
    const std::int64_t w = h.binWidthMs;
    ForEachTally(digest, target, clock, [&](const Tally& tally) {
        for (const auto& [errorMs, counted] : tally.errors) {
            const auto tries = static_cast<std::int32_t>(counted.tries);
            // The nearest bin, with a half going to the later one, in step with Low and High. At
            // width 25, an error of 12 gives floor(49 / 50) = 0, 13 gives floor(51 / 50) = 1 and
            // -13 gives floor(-1 / 50) = -1.
            const std::int64_t k = FloorDiv(2LL * errorMs + w, 2 * w);
            if (k < -h.binsEachSide)
                h.below += tries;
            else if (k > h.binsEachSide)
                h.beyond += tries;
            else
                h.bins[static_cast<std::size_t>(k + h.binsEachSide)] += tries;
        }
    });
    return h;
}

std::vector<RoundPoint> RecentRounds(const Records& records, TargetChoice target, std::size_t count,
                                     ClockChoice clock) {
    // The last rounds, newest first, then their tries in one pass. A round
    // with no try in range (every one out of range, or missing from a damaged
    // history) is left out.
    std::vector<RoundPoint> points;
    std::unordered_map<std::int64_t, std::size_t> indexOf;
    struct Sum {
        double distance = 0;
        int tries = 0;
    };
    std::vector<Sum> sums;
    for (auto r = records.rounds.rbegin(); r != records.rounds.rend(); ++r) {
        if (r->outcome != RoundOutcome::Finished || !Counts(*r, target, clock))
            continue;
        // The map holds the round's coming place in points, so it must be filled before the push;
        // sums uses the same places.
        indexOf.emplace(r->id, points.size());
        points.push_back({r->id, r->endedMs, 0, r->total});
        if (points.size() == count)
            break;
    }
    sums.resize(points.size());
    for (const TryRecord& t : records.tries)
        if (const auto found = indexOf.find(t.roundId);
            found != indexOf.end() && !IsOutOfRange(t)) {
            sums[found->second].distance += static_cast<double>(Distance(t.errorMs));
            ++sums[found->second].tries;
        }
    std::vector<RoundPoint> recent;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (sums[i].tries > 0) {
            // Divided by the tries in range, not by three: 40 and 60 ms beside a try out of range
            // give 50.
            points[i].meanDistanceMs = sums[i].distance / sums[i].tries;
            recent.push_back(std::move(points[i]));
        }
    std::reverse(recent.begin(), recent.end());
    return recent;
}

Figures WorkOut(const Digest& digest, TargetChoice target, ClockChoice clock,
                const FigureShape& shape) {
    // The table by target takes no target choice and lists them whatever is chosen. The count is
    // held to `keep` because older rounds of a tally may be gone from `recent`, which would leave
    // gaps when tallies are mixed.
    return {Summarise(digest, target, clock), PerTarget(digest, clock),
            ErrorHistogram(digest, target, shape.binWidthMs, shape.binsEachSide, clock),
            RecentRounds(digest.recent, target, std::min(shape.recentRounds, digest.keep), clock)};
}

} // namespace pm::history
