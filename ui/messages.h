#pragma once
// The texts of the message boxes the game opens, in the player's words.

#include "core/store_failure.h"

#include <cstdint>
#include <string>

namespace pm {

// The farewell of the end command.
inline constexpr const char* kFarewellMessage = "お疲れさまでした。";

// The announcement of a place counted from 1; with the clock hidden it
// names that table.
std::string PlaceMessage(std::int32_t place, bool clockHidden = false);

// The best-five table (the hidden clock's, when clockHidden) could not be
// saved, or read, and why.
std::string SaveFailedMessage(const StoreFailure& failure, bool clockHidden = false);
std::string LoadFailedMessage(const StoreFailure& failure, bool clockHidden = false);

// A short reason for the failure, then the file it concerns.
std::string FailureReason(const StoreFailure& failure);

} // namespace pm
