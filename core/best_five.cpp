#include "core/best_five.h"

#include "core/checked.h"
#include "core/conversions.h"
#include "core/settings_keys.h"

#include <algorithm>
#include <functional>

namespace pm {

namespace {
constexpr std::int32_t kPlaces = 5;

std::string Str(std::string_view s) { return std::string(s); }

using Rank = ControlArray<std::int32_t, 0, 4>;

// One best-five table: where the store keeps it and where the game does.
struct Table {
    std::string_view section;
    const std::array<settings::RankKey, 5>& keys;
    Rank& rank;
    std::vector<std::int32_t>& unsaved;

    const settings::RankKey& KeyOf(std::int32_t k) const {
        return keys[static_cast<std::size_t>(k)];
    }
};

Table DesignedTable(GameState& state) {
    return {settings::kRankingSection, settings::kRankKeys, state.rank, state.unsavedTotals};
}

Table HiddenTable(GameState& state) {
    return {settings::kRankingHiddenSection, settings::kHiddenRankKeys, state.rankHidden,
            state.unsavedHiddenTotals};
}

// Puts a total into the table; returns the place it took (0 the best). The
// comparison is strict: a total equal to an entry goes below it.
std::optional<std::int32_t> Insert(Rank& rank, std::int32_t total) {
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

std::optional<StoreFailure> Load(const Table& table, SettingsStore& settings) {
    std::optional<StoreFailure> failure;
    try {
        for (std::int32_t k = 0; k < kPlaces; ++k) {
            const std::string text =
                settings.GetSetting(Str(settings::kApplication), Str(table.section),
                                    Str(table.KeyOf(k).key), Str(table.KeyOf(k).fallback));
            table.rank(k) = RoundHalfEvenSaturated(LeadingNumber(text));
        }
    } catch (const SettingsReadError& error) {
        for (std::int32_t k = 0; k < kPlaces; ++k)
            table.rank(k) = RoundHalfEven(LeadingNumber(table.KeyOf(k).fallback));
        failure = error.failure();
    }
    for (const std::int32_t total : table.unsaved)
        Insert(table.rank, total);
    return failure;
}

void Save(std::string_view section, const std::array<settings::RankKey, 5>& keys, const Rank& rank,
          SettingsStore& settings) {
    for (std::int32_t k = 0; k < kPlaces; ++k)
        settings.SaveSetting(Str(settings::kApplication), Str(section),
                             Str(keys[static_cast<std::size_t>(k)].key), SignedText(rank(k)));
    settings.Commit();
}
} // namespace

std::optional<StoreFailure> LoadRanking(GameState& state, SettingsStore& settings) {
    return Load(DesignedTable(state), settings);
}

std::optional<StoreFailure> LoadHiddenRanking(GameState& state, SettingsStore& settings) {
    return Load(HiddenTable(state), settings);
}

void SaveRanking(const GameState& state, SettingsStore& settings) {
    Save(settings::kRankingSection, settings::kRankKeys, state.rank, settings);
}

MergeOutcome MergeTotal(GameState& state, SettingsStore& settings) {
    // The lock spans the read, the merge and the write, so two copies of the
    // program ending rounds together both keep their totals. The window
    // announces the place after the lock is freed: the player may take their
    // time.
    const Table table = state.clockHidden ? HiddenTable(state) : DesignedTable(state);
    MergeOutcome outcome;
    std::optional<StoreLock> lock;
    try {
        lock.emplace(settings);
    } catch (const SettingsWriteError& error) {
        outcome.failure = error.failure();
    }
    const auto readFailure = Load(table, settings);
    const auto place = Insert(table.rank, state.totalPoint);
    if (readFailure) {
        // Ranked against the defaults, the place would be a guess.
        if (!outcome.failure)
            outcome.failure = readFailure;
    } else if (place) {
        outcome.place = Add32(*place, 1);
    }
    if (!outcome.failure) {
        try {
            Save(table.section, table.keys, table.rank, settings);
            table.unsaved.clear();
        } catch (const SettingsUnverifiedError& error) {
            // The file holds the merged table, the unsaved totals with it:
            // merged again, they would stand in it twice.
            outcome.failure = error.failure();
            outcome.unverified = true;
            table.unsaved.clear();
        } catch (const SettingsWriteError& error) {
            outcome.failure = error.failure();
        }
    }
    if (outcome.failure && !outcome.unverified)
        KeepUnsaved(table.unsaved, state.totalPoint);
    return outcome;
}

} // namespace pm
