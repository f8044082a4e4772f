#pragma once
// The keys the program keeps in the per-user settings store. The sections
// of the best-five tables are in ranking_table.h.

#include <array>
#include <string_view>

namespace pm::settings {

inline constexpr std::string_view kApplication = "Pellimoran";

// "ran" followed by k holds rank(k), in every table.
inline constexpr auto kRankKeys =
    std::to_array<std::string_view>({"ran0", "ran1", "ran2", "ran3", "ran4"});

} // namespace pm::settings
