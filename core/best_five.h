#pragma once
// The five best round totals, kept in the settings store across runs.

#include "core/game_state.h"
#include "core/outside_world.h"
#include "core/round_outcome.h"

#include <optional>

namespace pm {

// Fills rank[mode](0) to rank[mode](4), the table of the clock mode, from
// the store, then adds the totals this run could not store yet. A stored number
// beyond the 32-bit range reads as the nearest bound, so one bad entry cannot
// lock the table. When the store cannot be read, the defaults stand in and
// the failure is returned.
std::optional<StoreFailure> LoadRanking(GameState& state, SettingsStore& settings, ClockMode mode);

// Writes the table's five places to the store in one commit; throws
// SettingsWriteError when the store cannot keep them.
void SaveRanking(const GameState& state, SettingsStore& settings, ClockMode mode);

// Merges totalPoint into the table of the round's clock mode from the store
// and saves the table, all under the store's lock,
// and returns the place reached. When the table cannot be read or saved,
// the total is kept in that table's unsaved totals for the next merge and
// the failure is returned; a table that was not read gives no place. A save
// that replaced the file but could not check it keeps nothing: the file
// most likely holds the total already.
MergeOutcome MergeTotal(GameState& state, SettingsStore& settings);

} // namespace pm
