// A separate process for the settings tests: "write TEXT..." saves the texts
// as ran0.. and commits; "read" prints ran0..ran4, one per line, in brackets.

#include "ini_settings_store.h"
#include "settings_keys.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    pm::IniSettingsStore store;
    const std::string app_(pm::settings::kApplication), section(pm::settings::kRankingSection);
    if (argc >= 2 && std::string(argv[1]) == "write") {
        for (int i = 2; i < argc; ++i)
            store.SaveSetting(app_, section, "ran" + std::to_string(i - 2), argv[i]);
        store.Commit();
        return 0;
    }
    for (const auto& entry : pm::settings::kRankKeys)
        std::printf(
            "[%s]\n",
            store.GetSetting(app_, section, std::string(entry.key), std::string(entry.fallback))
                .c_str());
    return 0;
}
