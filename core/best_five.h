#pragma once
// The five best round totals, kept in the settings store across runs.

#include "game_state.h"
#include "services.h"

#include <string>

namespace pm {

// Fills rank(0)..rank(4) from the store. A stored number beyond the 32-bit
// range reads as the nearest bound, so one bad entry cannot lock the table.
void LoadRanking(GameState& state, SettingsStore& settings);

// Writes rank(0)..rank(4) to the store in one commit. When the store cannot
// keep them, the player is told why and the game goes on.
void SaveRanking(const GameState& state, SettingsStore& settings, MessageSink& messages);

// Merges totalPoint into the table from the store, announces the place
// reached, and saves the table.
void MergeTotal(GameState& state, SettingsStore& settings, MessageSink& messages);

// The announcement of a place counted from 1.
std::string PlaceMessage(std::int32_t place);

// The message shown when the table could not be saved.
std::string SaveFailedMessage(const std::string& reason);

} // namespace pm
