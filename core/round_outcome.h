#pragma once
// What a round operation did, for the window to show. The core decides the
// game; the window decides what the player reads.

#include "core/clock_mode.h"
#include "core/history.h"
#include "core/store_failure.h"

#include <cstdint>
#include <optional>

namespace pm {

// The end of a round: the total merged into the best five (the hidden
// clock's own table when the round was played with the clock hidden).
struct MergeOutcome {
    // The place reached, 1 to 5; none when the total reached none or when
    // the stored table could not be read.
    std::optional<std::int32_t> place;
    // Set when the table could not be saved (the total is kept for the next
    // merge) or could not be read.
    std::optional<StoreFailure> failure;
    // With `failure`: the table on disk was replaced by the merged one, but
    // reading it back failed or did not match. The total is most likely
    // stored, so it is not kept: the next read decides.
    bool unverified = false;

    bool operator==(const MergeOutcome&) const = default;
};

// A started try.
struct StartOutcome {
    std::int32_t tryNumber = 0; // 1 to 3
    bool beganRound() const { return tryNumber == 1; }

    bool operator==(const StartOutcome&) const = default;
};

// A stopped try, and where its round stands.
struct StopOutcome {
    std::int32_t tryNumber = 0;    // 1 begins a round
    std::int32_t targetTime = 0;   // ms
    std::int32_t recordedTime = 0; // ms
    std::int32_t point = 0;
    std::int32_t roundTotal = 0;          // the points of the round's tries so far
    std::optional<MergeOutcome> roundEnd; // set exactly when the try ended its round
    ClockMode clockMode = ClockMode::Shown;

    bool endedRound() const { return roundEnd.has_value(); }

    bool operator==(const StopOutcome&) const = default;
};

// The round in play left before its end: by a new target, a new clock mode,
// or the program's end. Choosing either at any other moment leaves nothing.
struct LeaveOutcome {
    history::AbandonReason reason = history::AbandonReason::Closed;
    bool tryWasTimed = false; // a try was being timed, and no longer is
    // The round's stopped tries before it was left; 0 when no round with a
    // stop was in play (a finished round is not left: it ended).
    std::int32_t triesStopped = 0;
    std::int32_t targetTime = 0; // ms, of the round left
    std::int32_t roundTotal = 0; // the points of its stopped tries
    ClockMode clockMode = ClockMode::Shown;

    bool leftRound() const { return triesStopped > 0; }

    bool operator==(const LeaveOutcome&) const = default;
};

} // namespace pm
