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
#include <utility>
#include <vector>

namespace pm::history {

// A try this far from its target or further is no attempt at it: a try left
// running, or on the 5 s target the first try after a reset stopped in its
// start's own millisecond, which records 0 (5 s is the longest target
// itself); tries 2 and 3 stopped so record the previous try's time, and are
// counted by it as any try is. A slip that stops the clock a moment after its
// start is nearer than this on every target (4850 ms early on 5 s at 150 ms)
// and counts as the attempt it was: the rule is the distance alone.
// Such a try is counted apart as out of range and left out of every figure
// worked out from distances and errors, so that one of them cannot outweigh
// hundreds of real attempts. The histogram's end bars still count it, and
// the rounds keep the points the game gave.
inline constexpr std::int32_t kOutOfRangeMs = 5000;

// How far a try was from its target: the size of its error.
std::int64_t Distance(std::int32_t errorMs);

bool IsOutOfRange(std::int32_t errorMs);
inline bool IsOutOfRange(const TryRecord& t) { return IsOutOfRange(t.errorMs); }

// Tries are numbered in the order they were recorded: in the history file by
// their row, in Records by their place. Only the order of the numbers counts.

// The two records the history keeps, each by one rule wherever it is picked
// (the digest as the history is written, the figures over several tallies,
// the history file's own query):
// - the closest try: of the tries in range the smallest distance, of equal
//   distances the earliest (the try numbered `number` with error `errorMs`
//   against the one numbered `thanNumber` with `thanErrorMs`);
bool IsCloser(std::int32_t errorMs, std::int64_t number, std::int32_t thanErrorMs,
              std::int64_t thanNumber);
// - the best round: of the finished rounds the highest total, of equal
//   totals the earliest (the lowest id).
bool IsBetterRound(const RoundRecord& round, const RoundRecord& than);

// The rule of the rounds the line of recent rounds can show, wherever they
// are picked (the digest as it is made and as the history is written, the
// history file's own query): every round still open, and of each target and
// clock mode the newest `keep` finished rounds. Offered the rounds newest
// first, it says of each whether it is kept.
class RecentRounds {
public:
    explicit RecentRounds(std::size_t keep) : keep_(keep) {}
    bool Keeps(const RoundRecord& round);
    std::size_t keep() const { return keep_; }

private:
    std::size_t keep_;
    std::map<std::pair<std::int32_t, ClockMode>, std::size_t> finished_; // offered so far
};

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
    // Of the tries in range, the closest.
    std::optional<TryRecord> closest;
    std::int64_t finishedRounds = 0;
    std::int64_t abandonedRounds = 0;
    // Of the finished rounds, the best.
    std::optional<RoundRecord> bestRound;

    // The signed error of `closest`, from `errors` alone.
    std::optional<std::int32_t> ClosestError() const;
    // The number of `closest`, when there is one: the first try with its
    // error.
    std::int64_t ClosestNumber() const;

    bool operator==(const Tally&) const = default;
};

struct Digest {
    // How many finished rounds of each tally `recent` keeps.
    std::size_t keep = 0;
    // By target, then by clock mode in the order of ClockMode.
    std::vector<Tally> tallies;
    // The rounds RecentRounds(keep) keeps, with their tries; and the tries
    // of rounds not known yet.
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
