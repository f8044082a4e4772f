#pragma once
// Every try of the history as CSV text, for the player's own tools.

#include "core/history.h"

#include <string>

namespace pm::history {

// UTF-8, lines ending in CR LF (RFC 4180), a header row, then one row per
// try, oldest first: time (UTC), target, recorded time, signed error,
// points, round, number in the round.
std::string CsvText(const Records& records);

// The header row, without its line end.
extern const char* const kCsvHeader;

} // namespace pm::history
