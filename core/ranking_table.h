#pragma once
// The best-five tables, one per clock mode: where the store keeps each, what
// its places read before anything is stored, and where the game holds it.

#include "core/clock_mode.h"
#include "core/game_state.h"

#include <array>
#include <string_view>

namespace pm {

struct RankingTable {
    ClockMode mode;
    std::string_view section;                 // of the settings store
    std::array<std::string_view, 5> defaults; // read where a place's key is absent
    ControlArray<std::int32_t, 0, 4> GameState::*rank;
    std::vector<std::int32_t> GameState::*unsavedTotals;
};

inline constexpr RankingTable kRankingTables[] = {
    {ClockMode::Shown,
     "Ranking",
     {"280000", "270000", "260000", "250000", "240000"},
     &GameState::rank,
     &GameState::unsavedTotals},
    // Lower defaults: without the digits a first round lands well away from
    // the target.
    {ClockMode::Hidden,
     "RankingHidden",
     {"150000", "120000", "90000", "60000", "30000"},
     &GameState::rankHidden,
     &GameState::unsavedHiddenTotals},
};

constexpr const RankingTable& RankingTableOf(ClockMode mode) {
    return kRankingTables[mode == ClockMode::Hidden ? 1 : 0];
}

} // namespace pm
