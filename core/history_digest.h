#pragma once
// The history in the few numbers its figures are worked out from, however
// long it is: every try counted by its target, clock and signed error, every
// round by its outcome, and the rounds the line of rounds can show, with
// their tries. The history file keeps most of it as it is written and reads
// it in one go; the history window keeps it up to date with each write.

#include "core/history.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace pm::history {

// A try this far from its target or further is no attempt at it: a try left
// running, or on the 5 s target one stopped in its start's own millisecond
// (5 s is the longest target itself). A slip that stops the clock a moment
// after its start is nearer than this on every target (4850 ms early on 5 s
// at 150 ms) and counts as the attempt it was: the rule is the distance alone.
// Such a try is counted apart as out of range and left out of every figure
// worked out from distances and errors, so that one of them cannot outweigh
// hundreds of real attempts. The histogram's end bars still count it, and
// the rounds keep the points the game gave.
inline constexpr std::int32_t kOutOfRangeMs = 5000;

bool IsOutOfRange(std::int32_t errorMs);
inline bool IsOutOfRange(const TryRecord& t) { return IsOutOfRange(t.errorMs); }

// Tries are numbered in the order they were recorded: in the history file by
// their row, in Records by their place. Only the order of the numbers counts.

// The tries and rounds of one target played in one clock mode.
struct Tally {
    std::int32_t targetMs = 0;
    ClockMode clockMode = ClockMode::Shown;

    struct Errors {
        std::int64_t tries = 0;
        std::int64_t first = 0; // the number of the first of them

        bool operator==(const Errors&) const = default;
    };
    // Every try, by its signed error in ms.
    std::map<std::int32_t, Errors> errors;
    // Of the tries in range, the first with the smallest distance.
    std::optional<TryRecord> closest;
    std::int64_t finishedRounds = 0;
    std::int64_t abandonedRounds = 0;
    // Of the finished rounds, the first (the lowest id) with the highest
    // total.
    std::optional<RoundRecord> bestRound;

    // The signed error of `closest`, from `errors` alone.
    std::optional<std::int32_t> ClosestError() const;

    bool operator==(const Tally&) const = default;
};

struct Digest {
    // How many finished rounds of each tally `recent` keeps.
    std::size_t keep = 0;
    // By target, then by clock mode in the order of ClockMode.
    std::vector<Tally> tallies;
    // The rounds still open and the last `keep` finished rounds of each
    // tally, with their tries; and the tries of rounds not known yet.
    Records recent;
    // The number of the last try counted.
    std::int64_t lastTry = 0;

    // The tally of a target and clock mode, made when there is none yet.
    Tally& TallyOf(std::int32_t targetMs, ClockMode clockMode);
    // A try just recorded, after every other.
    void AddTry(const TryRecord& t);
    // A round as it now stands: begun, or ended.
    void PutRound(const RoundRecord& r);

    bool operator==(const Digest&) const = default;
};

Digest DigestOf(const Records& records, std::size_t keep);

} // namespace pm::history
