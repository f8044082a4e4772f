#pragma once
// A play history written for a test, a picture or a benchmark: rounds of up
// to three tries, each scored by the game's own rules and written through
// the history store, as the game writes them.

#include "core/history.h"
#include "core/scoring.h"
#include "platform/history_store.h"
#include "tests/ui/ui_fixture.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pm::test {

struct SeedRound {
    std::string key;
    std::int32_t target = 5000;       // ms
    std::vector<std::int32_t> errors; // recorded - target of each try, ms
    std::optional<history::RoundOutcome> end;
    std::optional<std::int32_t> place; // when finished
    std::int64_t atMs = 0;             // its first stop; the next a second apart each
    ClockMode clockMode = ClockMode::Shown;
};

// Milliseconds since 1970 of an ISO 8601 UTC text, "2026-01-01T00:00:01.000Z".
inline std::int64_t UtcMs(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

// The points of a try `errorMs` off its target, as the game scores it.
inline std::int32_t PointsFor(std::int32_t target, std::int32_t errorMs) {
    return PointFor(DeviationOf(target + errorMs, target));
}

// Writes the rounds into `store`, oldest first. A round that ends is ended
// at its last stop; an abandoned one because a new target was chosen.
inline void SeedHistory(HistoryStore& store, const std::vector<SeedRound>& rounds) {
    for (const SeedRound& r : rounds) {
        std::int32_t total = 0;
        std::int64_t at = r.atMs;
        for (std::size_t i = 0; i < r.errors.size(); ++i) {
            at = r.atMs + 1000 * static_cast<std::int64_t>(i);
            const std::int32_t points = PointsFor(r.target, r.errors[i]);
            total += points;
            store.AddTry(r.key, {at, r.target, r.target + r.errors[i], r.errors[i], points, 0,
                                 static_cast<std::int32_t>(i + 1), r.clockMode});
        }
        if (r.end)
            store.EndRound(r.key, {r.target, total, *r.end, r.place,
                                   *r.end == history::RoundOutcome::Abandoned
                                       ? std::optional(history::AbandonReason::TargetChanged)
                                       : std::nullopt,
                                   at, r.clockMode});
    }
}

// The same into the history file of the user the program runs as (a test
// points it at a folder of its own).
inline void SeedHistory(const std::vector<SeedRound>& rounds) {
    HistoryStore store;
    SeedHistory(store, rounds);
}

// What the history file holds once the program is gone: its windows closed
// and `fake` ended.
inline history::Records HistoryLeftBy(std::unique_ptr<FakeProgram>& fake) {
    CloseAllWindows();
    fake.reset();
    return HistoryStore().Load();
}

} // namespace pm::test
