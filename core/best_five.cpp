#include "core/best_five.h"

#include "core/checked.h"
#include "core/conversions.h"
#include "core/ranking_table.h"
#include "core/settings_keys.h"

#include <algorithm>
#include <functional>

namespace pm {

namespace {
std::string Str(std::string_view s) { return std::string(s); }

// Puts a total into the table; returns the place it took (0 the best). The
// comparison is strict: a total equal to an entry goes below it.
std::optional<std::int32_t> Insert(RankTable& rank, std::int32_t total) {
    for (std::int32_t i = 0; i < kPlaces; ++i) {
        if (total > rank(i)) {
            for (std::int32_t j = kPlaces - 2; j >= i; --j)
                rank(j + 1) = rank(j);
            rank(i) = total;
            return i;
        }
    }
    return std::nullopt;
}

// Only the five best unsaved totals can ever reach the table.
void KeepUnsaved(std::vector<std::int32_t>& totals, std::int32_t total) {
    totals.insert(std::upper_bound(totals.begin(), totals.end(), total, std::greater<>()), total);
    if (totals.size() > static_cast<std::size_t>(kPlaces))
        totals.resize(kPlaces);
}

class StoreLock {
public:
    explicit StoreLock(SettingsStore& settings) : settings_(settings) {
        settings_.Lock(Str(settings::kApplication));
    }
    ~StoreLock() { settings_.Unlock(Str(settings::kApplication)); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    SettingsStore& settings_;
};

static_assert(settings::kRankKeys.size() == kPlaces, "a key for every place");
std::string Key(std::int32_t k) { return Str(settings::kRankKeys[static_cast<std::size_t>(k)]); }
} // namespace

std::optional<StoreFailure> LoadRanking(GameState& state, SettingsStore& settings, ClockMode mode) {
    const RankingTable& table = kRankingTables[mode];
    RankTable& rank = state.rank[mode];
    std::optional<StoreFailure> failure;
    try {
        for (std::int32_t k = 0; k < kPlaces; ++k) {
            const std::string text =
                settings.GetSetting(Str(settings::kApplication), Str(table.section), Key(k),
                                    Str(table.defaults[static_cast<std::size_t>(k)]));
            rank(k) = RoundHalfEvenSaturated(LeadingNumber(text));
        }
    } catch (const SettingsReadError& error) {
        for (std::int32_t k = 0; k < kPlaces; ++k)
            rank(k) = RoundHalfEven(LeadingNumber(table.defaults[static_cast<std::size_t>(k)]));
        failure = error.failure();
    }
    for (const std::int32_t total : state.unsavedTotals[mode])
        Insert(rank, total);
    return failure;
}

void SaveRanking(const GameState& state, SettingsStore& settings, ClockMode mode) {
    const RankingTable& table = kRankingTables[mode];
    for (std::int32_t k = 0; k < kPlaces; ++k)
        settings.SaveSetting(Str(settings::kApplication), Str(table.section), Key(k),
                             SignedText(state.rank[mode](k)));
    settings.Commit();
}

MergeOutcome MergeTotal(GameState& state, SettingsStore& settings) {
    // The lock spans the read, the merge and the write, so two copies of the
    // program ending rounds together both keep their totals. The window
    // announces the place after the lock is freed: the player may take their
    // time.
    const ClockMode mode = state.clockMode;
    std::vector<std::int32_t>& unsaved = state.unsavedTotals[mode];
    MergeOutcome outcome;
    std::optional<StoreLock> lock;
    try {
        lock.emplace(settings);
    } catch (const SettingsWriteError& error) {
        outcome.failure = error.failure();
    }
    const auto readFailure = LoadRanking(state, settings, mode);
    const auto place = Insert(state.rank[mode], state.totalPoint);
    if (readFailure) {
        // Ranked against the defaults, the place would be a guess.
        if (!outcome.failure)
            outcome.failure = readFailure;
    } else if (place) {
        outcome.place = Add32(*place, 1);
    }
    if (!outcome.failure) {
        try {
            SaveRanking(state, settings, mode);
            unsaved.clear();
        } catch (const SettingsUnverifiedError& error) {
            // The file holds the merged table, the unsaved totals with it:
            // merged again, they would stand in it twice.
            outcome.failure = error.failure();
            outcome.unverified = true;
            unsaved.clear();
        } catch (const SettingsWriteError& error) {
            outcome.failure = error.failure();
        }
    }
    if (outcome.failure && !outcome.unverified)
        KeepUnsaved(unsaved, state.totalPoint);
    return outcome;
}

} // namespace pm
