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

// The best five of rounds played with the clock hidden: a table of its own,
// the same keys and format. Its defaults are lower: without the digits a
// first round lands well away from the target.
inline constexpr std::string_view kRankingHiddenSection = "RankingHidden";

inline constexpr std::array<RankKey, 5> kHiddenRankKeys{{
    {"ran0", "150000"},
    {"ran1", "120000"},
    {"ran2", "90000"},
    {"ran3", "60000"},
    {"ran4", "30000"},
}};

} // namespace pm::settings
