#pragma once
// Every try of the history as CSV text, for the player's own tools.

#include "core/history.h"

#include <string>

namespace pm::history {

// UTF-8 after a byte-order mark, lines ending in CR LF (RFC 4180), a header
// row, then one row per try, oldest first: time (UTC), target, recorded
// time, signed error, points, round, number in the round, and whether the
// clock was in view ("あり") or hidden ("なし"). Spreadsheet programs on
// Windows read UTF-8 without the mark in the system's code page.
std::string CsvText(const Records& records);

// The byte-order mark and the header row, without its line end.
extern const char* const kCsvByteOrderMark;
extern const char* const kCsvHeader;

} // namespace pm::history
