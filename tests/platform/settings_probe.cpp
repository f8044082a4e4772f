// A separate process for the settings tests, on the store under
// $XDG_CONFIG_HOME:
//   write TEXT...      saves the texts as ran0.. and commits
//   read               prints ran0..ran4, one per line, in brackets
//   merge SEED COUNT   ends COUNT rounds, a few ms apart, with totals drawn
//                      from SEED, printing each total, and "failed" for any
//                      merge that failed; each waits for the lock as long as
//                      it takes (a loaded machine is slow, not failing)
//   hold               takes the ranking lock, prints "held" and sleeps
//   saveloop           saves tables n, n+1, ... forever, where table n has
//                      ran(k) = 10 * n + k and n follows the stored table;
//                      prints "saved" once the first is saved
//   exportloop NOTES FILE  writes FILE again and again as the CSV export
//                      does, noted in the folder NOTES; prints "saved" once
//                      the first is written

#include "core/best_five.h"
#include "core/ranking_table.h"
#include "core/settings_keys.h"
#include "platform/ini_settings_store.h"
#include "platform/save_notes.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <limits>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <random>
#include <string>

namespace {

const std::string kApp(pm::settings::kApplication);
const std::string kSection(pm::kRankingTables[pm::ClockMode::Shown].section);

int Merge(pm::IniSettingsStore& store, unsigned seed, int count) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int32_t> totals(0, 300000);
    for (int i = 0; i < count; ++i) {
        pm::GameState state;
        state.totalPoint = totals(random);
        const pm::MergeOutcome outcome = pm::MergeTotal(state, store);
        std::printf("%d\n", state.totalPoint);
        if (outcome.failure)
            std::printf("failed\n");
        // Rounds end a few milliseconds apart, not back to back.
        QThread::usleep(std::uniform_int_distribution<unsigned>(1000, 4000)(random));
    }
    return 0;
}

[[noreturn]] void SaveLoop(pm::IniSettingsStore& store) {
    const auto ran0 = store.GetSetting(kApp, kSection, "ran0", "0");
    const long long first = std::stoll(ran0) / 10 + 1;
    for (long long n = first;; ++n) {
        for (int k = 0; k < 5; ++k)
            store.SaveSetting(kApp, kSection, "ran" + std::to_string(k),
                              " " + std::to_string(10 * n + k));
        store.Commit();
        if (n == first) {
            std::printf("saved\n");
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY); // lines end in \n, as the tests read them
#endif
    // The folder the tests give; Windows has no XDG_CONFIG_HOME of its own.
    pm::IniSettingsStore store(qEnvironmentVariable("XDG_CONFIG_HOME"));
    const std::string command = argc >= 2 ? argv[1] : "read";
    if (command == "write") {
        for (int i = 2; i < argc; ++i)
            store.SaveSetting(kApp, kSection, "ran" + std::to_string(i - 2), argv[i]);
        store.Commit();
        return 0;
    }
    if (command == "merge" && argc == 4) {
        pm::IniSettingsStore patient({}, std::numeric_limits<int>::max());
        return Merge(patient, static_cast<unsigned>(std::stoul(argv[2])), std::stoi(argv[3]));
    }
    if (command == "hold") {
        store.Lock(kApp);
        std::printf("held\n");
        std::fflush(stdout);
        QThread::sleep(3600);
        return 0;
    }
    if (command == "saveloop")
        SaveLoop(store);
    if (command == "exportloop" && argc == 4) {
        // The paths as given, whatever the system's code page.
        pm::SaveNotes notes(QCoreApplication::arguments().at(2));
        const QString file = QCoreApplication::arguments().at(3);
        // Large enough that a kill often lands in the middle of a write.
        QByteArray bytes(4 << 20, 'x');
        for (long long n = 0;; ++n) {
            bytes.replace(0, 20, QByteArray::number(n).leftJustified(20));
            if (notes.Replace(file, bytes))
                return 1;
            if (n == 0) {
                std::printf("saved\n");
                std::fflush(stdout);
            }
        }
    }
    const auto& defaults = pm::kRankingTables[pm::ClockMode::Shown].defaults;
    for (std::size_t k = 0; k < defaults.size(); ++k)
        std::printf("[%s]\n",
                    store
                        .GetSetting(kApp, kSection, std::string(pm::settings::kRankKeys[k]),
                                    std::string(defaults[k]))
                        .c_str());
    return 0;
}
