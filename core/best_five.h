#pragma once
// The five best round totals, kept in the settings store across runs.

#include "core/game_state.h"
#include "core/services.h"

#include <optional>
#include <string>

namespace pm {

// Fills rank(0)..rank(4) from the store, then adds the totals this run could
// not store yet. A stored number beyond the 32-bit range reads as the nearest
// bound, so one bad entry cannot lock the table. When the store cannot be
// read, the defaults stand in and the reason is returned.
std::optional<std::string> LoadRanking(GameState& state, SettingsStore& settings);

// Writes rank(0)..rank(4) to the store in one commit; throws
// SettingsWriteError when the store cannot keep them.
void SaveRanking(const GameState& state, SettingsStore& settings);

// Merges totalPoint into the table from the store and saves the table, all
// under the store's lock, then announces the place reached. When the table
// cannot be saved the player is told why, the total is kept in unsavedTotals
// for the next merge, and the game goes on.
void MergeTotal(GameState& state, SettingsStore& settings, MessageSink& messages);

// The announcement of a place counted from 1.
std::string PlaceMessage(std::int32_t place);

// The messages shown when the table could not be saved or read.
std::string SaveFailedMessage(const std::string& reason);
std::string LoadFailedMessage(const std::string& reason);

} // namespace pm
