#pragma once
// The play history: every stopped try and how every round ended, as the
// history store keeps them and the history window reads them.

#include "core/clock_mode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pm::history {

// Times are milliseconds since 1970-01-01T00:00:00Z. The history file and
// the CSV text hold them as ISO 8601 UTC text (IsoUtcText); in memory they
// are numbers, so that a long history loads and copies fast.
struct TryRecord {
    std::int64_t atMs = 0;          // when it was stopped
    std::int32_t targetMs = 0;      // the round's target
    std::int32_t recordedMs = 0;    // the time the clock stopped at
    std::int32_t errorMs = 0;       // recorded - target: negative is early
    std::int32_t points = 0;        // what the try scored
    std::int64_t roundId = 0;       // the round it belongs to
    std::int32_t numberInRound = 0; // 1 to 3
    ClockMode clockMode = ClockMode::Shown;

    bool operator==(const TryRecord&) const = default;
};

enum class RoundOutcome {
    Open,      // tries recorded, no end yet (or the program ended without one)
    Finished,  // all three tries: it has a total, and a place or none
    Abandoned, // left before its third try
};

enum class AbandonReason {
    TargetChanged, // a new target was chosen
    ClockChanged,  // the clock was hidden or shown again
    Ended,         // おわり
    Closed,        // the program ended otherwise (the game window closed)
};

struct RoundRecord {
    std::int64_t id = 0;
    std::int32_t targetMs = 0;
    std::int32_t total = 0; // the points of its tries
    RoundOutcome outcome = RoundOutcome::Open;
    std::optional<std::int32_t> place;          // 1 to 5, when finished and placed
    std::optional<AbandonReason> abandonReason; // when abandoned
    std::optional<std::int64_t> endedMs;        // none while open
    ClockMode clockMode = ClockMode::Shown;

    bool operator==(const RoundRecord&) const = default;
};

// Both oldest first: tries in the order they were recorded, rounds by id.
struct Records {
    std::vector<TryRecord> tries;
    std::vector<RoundRecord> rounds;

    // A round as it now stands: in place of the one with its id, or else
    // among the others by id. Returns the one it replaced.
    std::optional<RoundRecord> PutRound(const RoundRecord& round);
    // Removes the round with `id` and its tries.
    void RemoveRound(std::int64_t id);

    bool operator==(const Records&) const = default;
};

// How a round ended, as the game reports it.
struct RoundEnding {
    std::int32_t targetMs = 0;
    std::int32_t total = 0;
    RoundOutcome outcome = RoundOutcome::Finished;
    std::optional<std::int32_t> place;
    std::optional<AbandonReason> abandonReason;
    std::int64_t atMs = 0;
    ClockMode clockMode = ClockMode::Shown;
};

// Milliseconds since 1970-01-01T00:00:00Z as ISO 8601 UTC with milliseconds:
// "2026-12-13T10:15:00.123Z".
std::string IsoUtcText(std::int64_t msSinceEpoch);

} // namespace pm::history
