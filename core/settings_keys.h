#pragma once
// Every key the program keeps in the per-user settings store.

#include <array>
#include <string_view>

namespace pm::settings {

inline constexpr std::string_view kApplication = "Pellimoran";
inline constexpr std::string_view kRankingSection = "Ranking";

struct RankKey {
    std::string_view key;
    std::string_view fallback; // read when the key is absent
};

// "ran" followed by k holds rank(k).
inline constexpr std::array<RankKey, 5> kRankKeys{{
    {"ran0", "280000"},
    {"ran1", "270000"},
    {"ran2", "260000"},
    {"ran3", "250000"},
    {"ran4", "240000"},
}};

} // namespace pm::settings
