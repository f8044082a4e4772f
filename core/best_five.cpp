#include "best_five.h"

#include "checked.h"
#include "conversions.h"
#include "settings_keys.h"

namespace pm {

namespace {
constexpr std::int32_t kPlaces = 5;

std::string Str(std::string_view s) { return std::string(s); }
} // namespace

void LoadRanking(GameState& state, SettingsStore& settings) {
    for (std::int32_t k = 0; k < kPlaces; ++k) {
        const auto& entry = settings::kRankKeys[static_cast<std::size_t>(k)];
        const std::string text =
            settings.GetSetting(Str(settings::kApplication), Str(settings::kRankingSection),
                                Str(entry.key), Str(entry.fallback));
        state.rank(k) = RoundHalfEvenSaturated(LeadingNumber(text));
    }
}

void SaveRanking(const GameState& state, SettingsStore& settings, MessageSink& messages) {
    try {
        for (std::int32_t k = 0; k < kPlaces; ++k) {
            const auto& entry = settings::kRankKeys[static_cast<std::size_t>(k)];
            settings.SaveSetting(Str(settings::kApplication), Str(settings::kRankingSection),
                                 Str(entry.key), SignedText(state.rank(k)));
        }
        settings.Commit();
    } catch (const SettingsWriteError& error) {
        messages.ShowMessage(SaveFailedMessage(error.what()));
    }
}

void MergeTotal(GameState& state, SettingsStore& settings, MessageSink& messages) {
    LoadRanking(state, settings);
    for (std::int32_t i = 0; i < kPlaces; ++i) {
        if (state.totalPoint > state.rank(i)) {
            for (std::int32_t j = kPlaces - 2; j >= i; --j)
                state.rank(j + 1) = state.rank(j);
            state.rank(i) = state.totalPoint;
            messages.ShowMessage(PlaceMessage(Add32(i, 1)));
            break;
        }
    }
    SaveRanking(state, settings, messages);
}

std::string PlaceMessage(std::int32_t place) { return PlainText(place) + "位です！"; }

std::string SaveFailedMessage(const std::string& reason) {
    return "ベスト５を保存できませんでした。\n理由: " + reason;
}

} // namespace pm
