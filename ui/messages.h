#pragma once
// The texts of the message boxes the game opens, in the player's words, and
// the names they share with the windows: the clock modes', the targets', the
// best five's. The play history window's own are in history_words.h.

#include "core/clock_mode.h"
#include "core/history.h"
#include "core/store_failure.h"
#include "platform/application.h"
#include "services/history.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pm {

// The farewell of the end command.
inline constexpr const char* kFarewellMessage = "お疲れさまでした。";

// The running clock, as the game names it.
inline constexpr const char* kClock = "時計";
// The name of a clock mode, "時計あり" or "時計なし", as the hidden clock's
// table and the history's tries are named by it.
std::string ClockModeName(ClockMode mode);
// `what` of a clock mode's own: the hidden clock's names its mode after it,
// "ランキング（時計なし）"; the clock in view's is `what` alone.
std::string OfClockMode(const std::string& what, ClockMode mode);

// The best five, as the game names its table.
inline constexpr const char* kBestFive = "ベスト５";
// The title of a clock mode's best five: "ベスト５", "ベスト５（時計なし）".
std::string BestFiveTitle(ClockMode mode);
// The same as a message speaks of it: "ベスト５", "時計なしのベスト５".
std::string BestFiveName(ClockMode mode);

// A target by its seconds, as the menu and the history name it: "５秒".
std::string TargetName(std::int32_t seconds);

// The announcement of a place counted from 1; with the clock hidden it
// names that table.
std::string PlaceMessage(std::int32_t place, ClockMode mode);

// The best-five table of the clock mode could not be saved, or read, and why.
std::string SaveFailedMessage(const StoreFailure& failure, ClockMode mode);
std::string LoadFailedMessage(const StoreFailure& failure, ClockMode mode);
// The table's file was replaced, but reading it back failed: most likely
// saved, not checked.
std::string UnverifiedSaveMessage(const StoreFailure& failure, ClockMode mode);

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

// What the error report tells of a failure no handler caught, and the words
// Qt's Japanese translation lacks, as the application is given them.
Application::Words ApplicationWords();

// The cause of a failure in a sentence: the system's own words only for a
// cause not foreseen.
std::string CauseText(const StoreFailure& failure);
// A short reason for the failure, then the file it concerns.
std::string FailureReason(const StoreFailure& failure);

} // namespace pm
