#pragma once
// The texts of the message boxes the game opens, in the player's words.

#include "core/clock_mode.h"
#include "core/store_failure.h"
#include "services/history.h"

#include <cstdint>
#include <string>

namespace pm {

// The farewell of the end command.
inline constexpr const char* kFarewellMessage = "お疲れさまでした。";

// The name of a clock mode, as the player chooses the history's tries by it.
constexpr const char* ClockModeName(ClockMode mode) {
    return mode == ClockMode::Hidden ? "時計なし" : "時計あり";
}
// `what` of a clock mode's own: the hidden clock's names its mode after it,
// "ベスト５（時計なし）"; the clock in view's is `what` alone.
std::string OfClockMode(const std::string& what, ClockMode mode);

// A target by its seconds, as the menu and the history name it: "５秒".
std::string TargetName(std::int32_t seconds);

// The announcement of a place counted from 1; with the clock hidden it
// names that table.
std::string PlaceMessage(std::int32_t place, ClockMode mode = ClockMode::Shown);

// The best-five table of the clock mode could not be saved, or read, and why.
std::string SaveFailedMessage(const StoreFailure& failure, ClockMode mode = ClockMode::Shown);
std::string LoadFailedMessage(const StoreFailure& failure, ClockMode mode = ClockMode::Shown);
// The table's file was replaced, but reading it back failed: most likely
// saved, not checked.
std::string UnverifiedSaveMessage(const StoreFailure& failure, ClockMode mode = ClockMode::Shown);

// The play history could not be read or written; the game goes on.
inline constexpr const char* kHistoryFailedHeading = "成績の記録を読み書きできませんでした。";
std::string HistoryFailedMessage(const StoreFailure& failure);
// A damaged history file was kept under the name `aside` and a new one begun.
inline constexpr const char* kHistoryMovedAsideHeading =
    "成績の記録のファイルが壊れていたので、別の名前で残し、新しい記録を始めました。";
std::string HistoryMovedAsideMessage(const std::string& aside);
// The two above, as the history is given them.
inline History::Words HistoryWords() { return {HistoryFailedMessage, HistoryMovedAsideMessage}; }
// The history could not be written out to a CSV file.
std::string ExportFailedMessage(const StoreFailure& failure);

// The cause of a failure in a sentence: the system's own words only for a
// cause not foreseen.
std::string CauseText(const StoreFailure& failure);
// A short reason for the failure, then the file it concerns.
std::string FailureReason(const StoreFailure& failure);

} // namespace pm
