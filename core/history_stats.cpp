#include "core/history_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace pm::history {

namespace {

bool OfTarget(std::int32_t targetMs, TargetChoice target) { return !target || *target == targetMs; }

bool OfClock(bool clockHidden, ClockChoice clock) {
    return clock == ClockChoice::All || clockHidden == (clock == ClockChoice::Hidden);
}

// A try or round of the choice.
template <typename Record> bool Counts(const Record& r, TargetChoice target, ClockChoice clock) {
    return OfTarget(r.targetMs, target) && OfClock(r.clockHidden, clock);
}

std::int64_t Distance(const TryRecord& t) { return std::llabs(static_cast<long long>(t.errorMs)); }

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The median of values, which it reorders.
double Median(std::vector<std::int64_t>& values) {
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid),
                     values.end());
    const double upper = static_cast<double>(values[mid]);
    if (values.size() % 2 != 0)
        return upper;
    const double lower = static_cast<double>(
        *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid)));
    return (lower + upper) / 2;
}

// Running sums of the errors of a set of tries.
struct ErrorSums {
    std::int64_t count = 0;
    double distance = 0;
    double error = 0;
    double errorSquared = 0;

    void Add(const TryRecord& t) {
        ++count;
        distance += static_cast<double>(Distance(t));
        error += t.errorMs;
        errorSquared += static_cast<double>(t.errorMs) * t.errorMs;
    }
    std::optional<double> MeanDistance() const { return Mean(distance); }
    std::optional<double> MeanError() const { return Mean(error); }
    std::optional<double> Spread() const {
        if (count == 0)
            return std::nullopt;
        const double mean = error / static_cast<double>(count);
        return std::sqrt(std::max(0.0, errorSquared / static_cast<double>(count) - mean * mean));
    }

private:
    std::optional<double> Mean(double sum) const {
        if (count == 0)
            return std::nullopt;
        return sum / static_cast<double>(count);
    }
};

} // namespace

bool IsOutOfRange(const TryRecord& t) { return Distance(t) >= kOutOfRangeMs; }

Summary Summarise(const Records& records, TargetChoice target, ClockChoice clock) {
    Summary summary;
    ErrorSums sums;
    std::vector<std::int64_t> distances;
    distances.reserve(records.tries.size());
    for (const TryRecord& t : records.tries) {
        if (!Counts(t, target, clock))
            continue;
        ++summary.tries;
        if (IsOutOfRange(t)) {
            ++summary.outOfRange;
            continue;
        }
        sums.Add(t);
        distances.push_back(Distance(t));
        if (!summary.closest || Distance(t) < Distance(*summary.closest))
            summary.closest = t;
    }
    summary.meanDistanceMs = sums.MeanDistance();
    summary.meanErrorMs = sums.MeanError();
    summary.spreadMs = sums.Spread();
    if (!distances.empty())
        summary.medianDistanceMs = Median(distances);

    for (const RoundRecord& r : records.rounds) {
        if (!Counts(r, target, clock))
            continue;
        if (r.outcome == RoundOutcome::Abandoned)
            ++summary.abandonedRounds;
        if (r.outcome != RoundOutcome::Finished)
            continue;
        ++summary.rounds;
        if (!summary.bestRound || r.total > summary.bestRound->total)
            summary.bestRound = r;
    }
    return summary;
}

std::vector<TargetRow> PerTarget(const Records& records, ClockChoice clock) {
    constexpr std::size_t kCount = std::size(kTargets);
    ErrorSums sums[kCount];
    std::vector<TargetRow> rows(kCount);
    auto indexOf = [](std::int32_t targetMs) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < kCount; ++i)
            if (kTargets[i] == targetMs)
                return i;
        return std::nullopt;
    };
    for (const TryRecord& t : records.tries) {
        const auto i = indexOf(t.targetMs);
        if (!i || !OfClock(t.clockHidden, clock))
            continue;
        ++rows[*i].tries;
        if (IsOutOfRange(t))
            ++rows[*i].outOfRange;
        else
            sums[*i].Add(t);
    }
    for (const RoundRecord& r : records.rounds) {
        const auto i = indexOf(r.targetMs);
        if (!i || r.outcome != RoundOutcome::Finished || !OfClock(r.clockHidden, clock))
            continue;
        auto& best = rows[*i].bestTotal;
        if (!best || r.total > *best)
            best = r.total;
    }
    for (std::size_t i = 0; i < kCount; ++i) {
        rows[i].targetMs = kTargets[i];
        rows[i].meanDistanceMs = sums[i].MeanDistance();
        rows[i].meanErrorMs = sums[i].MeanError();
    }
    return rows;
}

std::int32_t Histogram::Centre(std::size_t i) const {
    return (static_cast<std::int32_t>(i) - binsEachSide) * binWidthMs;
}

// Bin k holds the reals [k w - w/2, k w + w/2): its whole milliseconds run
// from ceil(k w - w/2) to ceil(k w + w/2) - 1.
std::int32_t Histogram::Low(std::size_t i) const {
    const std::int64_t twice = 2LL * Centre(i) - binWidthMs;
    return static_cast<std::int32_t>(-FloorDiv(-twice, 2));
}

std::int32_t Histogram::High(std::size_t i) const {
    const std::int64_t twice = 2LL * Centre(i) + binWidthMs;
    return static_cast<std::int32_t>(-FloorDiv(-twice, 2) - 1);
}

std::int32_t Histogram::Largest() const {
    std::int32_t largest = std::max(below, beyond);
    for (const std::int32_t count : bins)
        largest = std::max(largest, count);
    return largest;
}

Histogram ErrorHistogram(const Records& records, TargetChoice target, std::int32_t binWidthMs,
                         std::int32_t binsEachSide, ClockChoice clock) {
    Histogram h;
    h.binWidthMs = std::max(1, binWidthMs);
    h.binsEachSide = std::max(0, binsEachSide);
    h.bins.assign(static_cast<std::size_t>(2 * h.binsEachSide + 1), 0);
    const std::int64_t w = h.binWidthMs;
    for (const TryRecord& t : records.tries) {
        if (!Counts(t, target, clock))
            continue;
        const std::int64_t k = FloorDiv(2LL * t.errorMs + w, 2 * w);
        if (k < -h.binsEachSide)
            ++h.below;
        else if (k > h.binsEachSide)
            ++h.beyond;
        else
            ++h.bins[static_cast<std::size_t>(k + h.binsEachSide)];
    }
    return h;
}

std::vector<RoundPoint> RecentRounds(const Records& records, TargetChoice target, std::size_t count,
                                     ClockChoice clock) {
    // The last rounds, newest first, then their tries in one pass. A round
    // with no try in range (every one a slip, or missing from a damaged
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
        indexOf.emplace(r->id, points.size());
        points.push_back({r->id, r->endedMs, 0, r->total});
        if (points.size() == count)
            break;
    }
    sums.resize(points.size());
    for (const TryRecord& t : records.tries)
        if (const auto found = indexOf.find(t.roundId);
            found != indexOf.end() && !IsOutOfRange(t)) {
            sums[found->second].distance += static_cast<double>(Distance(t));
            ++sums[found->second].tries;
        }
    std::vector<RoundPoint> recent;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (sums[i].tries > 0) {
            points[i].meanDistanceMs = sums[i].distance / sums[i].tries;
            recent.push_back(std::move(points[i]));
        }
    std::reverse(recent.begin(), recent.end());
    return recent;
}

Figures WorkOut(const Records& records, TargetChoice target, ClockChoice clock,
                const FigureShape& shape) {
    return {Summarise(records, target, clock), PerTarget(records, clock),
            ErrorHistogram(records, target, shape.binWidthMs, shape.binsEachSide, clock),
            RecentRounds(records, target, shape.recentRounds, clock)};
}

} // namespace pm::history
