#pragma once
// The best-five tables, one per clock mode: where the store keeps each and
// what its places read before anything is stored. The game holds each in
// GameState's rank and unsavedTotals, by the same mode.

#include "core/clock_mode.h"
#include "core/game_state.h"

#include <array>
#include <string_view>

namespace pm {

struct RankingTable {
    ClockMode mode;
    std::string_view section;                       // of the settings store
    std::array<std::string_view, kPlaces> defaults; // read where a place's key is absent
};

inline constexpr PerClockMode<RankingTable> kRankingTables{{{
    {ClockMode::Shown, "Ranking", {"280000", "270000", "260000", "250000", "240000"}},
    // Lower defaults: without the digits a first round lands well away from
    // the target.
    {ClockMode::Hidden, "RankingHidden", {"150000", "120000", "90000", "60000", "30000"}},
}}};

static_assert(kRankingTables[ClockMode::Shown].mode == ClockMode::Shown &&
              kRankingTables[ClockMode::Hidden].mode == ClockMode::Hidden);

} // namespace pm
