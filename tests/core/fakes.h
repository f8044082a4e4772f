#pragma once
// Stand-ins for the outside world, so the core runs exactly and alone.

#include "core/main_display.h"
#include "core/outside_world.h"
#include "tests/core/display_text.h"

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace pm {

// gtest prints a whole display when a comparison fails.
inline void PrintTo(const MainDisplay& display, std::ostream* out) {
    *out << '\n' << DisplayText(display);
}

struct FakeTicks : TickCounter {
    std::int32_t now = 0;
    std::int32_t GetTickCount() override { return now; }
};

// Keeps committed texts in `stored`; a commit fails while `failure` is set,
// a read while `readFailure` is, and the lock while `lockFailure` is. While
// `unverified` is set a commit stores its texts and then throws as a store
// whose read-back failed.
struct FakeStore : SettingsStore {
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, std::string> stored;
    std::map<Key, std::string> staged;
    std::optional<StoreFailure> failure, readFailure, lockFailure, unverified;
    int commits = 0;
    bool locked = false;
    bool committedUnlocked = false;

    std::string GetSetting(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& fallback) override {
        if (readFailure)
            throw SettingsReadError(*readFailure);
        for (auto* texts : {&staged, &stored})
            if (auto it = texts->find({app, section, key}); it != texts->end())
                return it->second;
        return fallback;
    }
    void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& text) override {
        staged[{app, section, key}] = text;
    }
    void Commit() override {
        committedUnlocked |= !locked;
        auto texts = std::move(staged);
        staged.clear();
        if (failure)
            throw SettingsWriteError(*failure);
        for (auto& [key, text] : texts)
            stored[key] = text;
        ++commits;
        if (unverified)
            throw SettingsUnverifiedError(*unverified);
    }
    void Lock(const std::string&) override {
        if (lockFailure)
            throw SettingsWriteError(*lockFailure);
        locked = true;
    }
    void Unlock(const std::string&) noexcept override { locked = false; }

    // The committed texts ran0..ran4 of a best-five section ("Ranking", or
    // "RankingHidden" for the hidden clock's), "-" where absent.
    std::vector<std::string> Ranking(const std::string& section = "Ranking") const {
        std::vector<std::string> texts;
        for (int k = 0; k < 5; ++k) {
            auto it = stored.find({"Pellimoran", section, "ran" + std::to_string(k)});
            texts.push_back(it == stored.end() ? "-" : it->second);
        }
        return texts;
    }
    void SetRanking(const std::vector<std::string>& texts, const std::string& section = "Ranking") {
        for (std::size_t k = 0; k < texts.size(); ++k)
            stored[{"Pellimoran", section, "ran" + std::to_string(k)}] = texts[k];
    }
};

} // namespace pm
