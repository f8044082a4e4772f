#include "core/history_digest.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

namespace pm::history {

namespace {

void CountTry(Tally& tally, const TryRecord& t, std::int64_t number) {
    // try_emplace stores the number only when this error is new, so `first` stays that of the
    // earliest try while the count goes up either way.
    ++tally.errors.try_emplace(t.errorMs, Tally::Errors{0, number}).first->second.tries;
    if (!IsOutOfRange(t) && (!tally.closest || IsCloser(t.errorMs, number, tally.closest->errorMs,
                                                        tally.ClosestNumber())))
        tally.closest = t;
}

// Counts the round in (by 1) or out again (by -1).
void CountRound(Tally& tally, const RoundRecord& r, int by) {
    if (r.outcome == RoundOutcome::Abandoned)
        tally.abandonedRounds += by;
    if (r.outcome != RoundOutcome::Finished)
        return;
    tally.finishedRounds += by;
    if (by > 0 && (!tally.bestRound || IsBetterRound(r, *tally.bestRound)))
        tally.bestRound = r;
}

} // namespace

bool RecentRounds::Keeps(const RoundRecord& round) {
    switch (round.outcome) {
    case RoundOutcome::Open:
        return true;
    case RoundOutcome::Finished:
        return finished_[{round.targetMs, round.clockMode}]++ < keep_;
    case RoundOutcome::Abandoned:
        return false;
    }
    return false; // not reached: every outcome is a case above
}

std::int64_t Distance(std::int32_t errorMs) { return std::llabs(static_cast<long long>(errorMs)); }

bool IsOutOfRange(std::int32_t errorMs) { return Distance(errorMs) >= kOutOfRangeMs; }

bool IsCloser(std::int32_t errorMs, std::int64_t number, std::int32_t thanErrorMs,
              std::int64_t thanNumber) {
    if (Distance(errorMs) != Distance(thanErrorMs))
        return Distance(errorMs) < Distance(thanErrorMs);
    return number < thanNumber;
}

bool IsBetterRound(const RoundRecord& round, const RoundRecord& than) {
    if (round.total != than.total)
        return round.total > than.total;
    return round.id < than.id;
}

std::optional<std::int32_t> Tally::ClosestError() const {
    std::optional<std::int32_t> closestError;
    std::int64_t first = 0;
    for (const auto& [error, count] : errors) {
        if (IsOutOfRange(error))
            continue;
        if (!closestError || IsCloser(error, count.first, *closestError, first)) {
            closestError = error;
            first = count.first;
        }
    }
    return closestError;
}

std::int64_t Tally::ClosestNumber() const {
    return closest ? errors.at(closest->errorMs).first : 0;
}

// An insert can move the other tallies, so a returned reference holds only until the next call
// that may add one.
Tally& Digest::TallyOf(std::int32_t targetMs, ClockMode clockMode) {
    const auto key = std::pair(targetMs, clockMode);
    const auto at =
        std::lower_bound(tallies.begin(), tallies.end(), key, [](const Tally& t, const auto& k) {
            return std::pair(t.targetMs, t.clockMode) < k;
        });
    if (at != tallies.end() && at->targetMs == targetMs && at->clockMode == clockMode)
        return *at;
    Tally tally;
    tally.targetMs = targetMs;
    tally.clockMode = clockMode;
    return *tallies.insert(at, std::move(tally));
}

void Digest::AddTry(const TryRecord& t) {
    CountTry(TallyOf(t.targetMs, t.clockMode), t, ++lastTry);
    recent.tries.push_back(t);
}

void Digest::PutRound(const RoundRecord& r) {
    if (const std::optional<RoundRecord> before = recent.PutRound(r))
        CountRound(TallyOf(before->targetMs, before->clockMode), *before, -1);
    CountRound(TallyOf(r.targetMs, r.clockMode), r, 1);
    if (r.outcome == RoundOutcome::Abandoned) {
        recent.RemoveRound(r.id);
        return;
    }
    if (r.outcome != RoundOutcome::Finished)
        return;
    // The line of rounds never reaches further back than `keep` of them.
    std::vector<std::int64_t> older;
    RecentRounds kept(keep);
    for (auto it = recent.rounds.rbegin(); it != recent.rounds.rend(); ++it)
        if (!kept.Keeps(*it))
            older.push_back(it->id);
    for (const std::int64_t id : older)
        recent.RemoveRound(id);
}

Digest DigestOf(const Records& records, std::size_t keep) {
    Digest digest;
    digest.keep = keep;
    for (const TryRecord& t : records.tries)
        CountTry(digest.TallyOf(t.targetMs, t.clockMode), t, ++digest.lastTry);
    for (const RoundRecord& r : records.rounds)
        CountRound(digest.TallyOf(r.targetMs, r.clockMode), r, 1);

    // The rounds kept, offered newest first.
    std::set<std::int64_t> kept, known;
    RecentRounds rule(keep);
    for (auto r = records.rounds.rbegin(); r != records.rounds.rend(); ++r) {
        known.insert(r->id);
        if (rule.Keeps(*r)) {
            kept.insert(r->id);
            digest.recent.PutRound(*r);
        }
    }
    for (const TryRecord& t : records.tries)
        if (kept.contains(t.roundId) || !known.contains(t.roundId))
            digest.recent.tries.push_back(t);
    return digest;
}

} // namespace pm::history
