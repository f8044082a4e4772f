#pragma once
// What the history window shows, worked out from the digest of the history
// (records give theirs by DigestOf). Pure functions: the same records always
// give the same figures.

#include "core/clock_mode.h"
#include "core/history.h"
#include "core/history_digest.h"
#include "core/targets.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace pm::history {

// The tries and rounds of one target (ms), or of every target.
using TargetChoice = std::optional<std::int32_t>;

// The tries and rounds played in one clock mode, or in either.
using ClockChoice = std::optional<ClockMode>;

struct Summary {
    std::int32_t tries = 0;           // every try, out of range or not
    std::int32_t outOfRange = 0;      // of those, the tries out of range
    std::int32_t rounds = 0;          // finished rounds
    std::int32_t abandonedRounds = 0; // rounds left before their third try
    // Over the tries in range; none without them. Distances are |error|.
    std::optional<double> meanDistanceMs;
    std::optional<double> medianDistanceMs;
    std::optional<double> meanErrorMs;    // the tendency: negative is early
    std::optional<double> spreadMs;       // standard deviation of the error (of the whole set)
    std::optional<TryRecord> closest;     // the smallest distance; the earliest of equals
    std::optional<RoundRecord> bestRound; // the highest finished total; the earliest of equals

    bool operator==(const Summary&) const = default;
};

Summary Summarise(const Digest& digest, TargetChoice target, ClockChoice clock = std::nullopt);

// A line of the table per target.
struct TargetRow {
    std::int32_t targetMs = 0;
    std::int32_t tries = 0;      // every try
    std::int32_t outOfRange = 0; // of those, out of range
    // Over the tries in range.
    std::optional<double> meanDistanceMs;
    std::optional<double> meanErrorMs;
    std::optional<std::int32_t> bestTotal; // of its finished rounds

    bool operator==(const TargetRow&) const = default;
};

// One row for each of kTargets, in order, with or without tries.
std::vector<TargetRow> PerTarget(const Digest& digest, ClockChoice clock = std::nullopt);

// Signed errors counted in bins of binWidthMs centred on 0, ±binWidthMs, ...
// out to ±binsEachSide bins; errors beyond the outermost bins are gathered
// into `below` (early) and `beyond` (late). With an odd width every bin
// holds the same whole milliseconds on both sides of the target.
struct Histogram {
    std::int32_t binWidthMs = 0;
    std::int32_t binsEachSide = 0;
    std::int32_t below = 0;
    std::vector<std::int32_t> bins; // 2 * binsEachSide + 1, the earliest first
    std::int32_t beyond = 0;

    // Bin i is centred on (i - binsEachSide) * binWidthMs and holds the
    // whole milliseconds Low(i) to High(i).
    std::int32_t Centre(std::size_t i) const;
    std::int32_t Low(std::size_t i) const;
    std::int32_t High(std::size_t i) const;
    std::int32_t Largest() const; // the largest count, beyond bins included

    bool operator==(const Histogram&) const = default;
};

Histogram ErrorHistogram(const Digest& digest, TargetChoice target, std::int32_t binWidthMs,
                         std::int32_t binsEachSide, ClockChoice clock = std::nullopt);

// A finished round: the mean distance of its tries in range.
struct RoundPoint {
    std::int64_t roundId = 0;
    std::optional<std::int64_t> endedMs;
    double meanDistanceMs = 0;
    std::int32_t total = 0;

    bool operator==(const RoundPoint&) const = default;
};

// Of the last `count` finished rounds, those with tries in range, oldest
// first.
std::vector<RoundPoint> RecentRounds(const Records& records, TargetChoice target, std::size_t count,
                                     ClockChoice clock = std::nullopt);

// What the history window shows for one choice of target and clock.
struct FigureShape {
    std::int32_t binWidthMs = 0; // the histogram's bins
    std::int32_t binsEachSide = 0;
    std::size_t recentRounds = 0; // the points of the line of rounds
};

struct Figures {
    Summary summary;
    std::vector<TargetRow> targets;
    Histogram errors;
    std::vector<RoundPoint> rounds;

    bool operator==(const Figures&) const = default;
};

// From a digest that keeps at least shape.recentRounds rounds of each tally.
Figures WorkOut(const Digest& digest, TargetChoice target, ClockChoice clock,
                const FigureShape& shape);

} // namespace pm::history
