// A separate process for the history tests, on the history under
// $XDG_DATA_HOME:
//   write NAME COUNT   records COUNT tries through the history thread, as
//                      rounds of three named NAME-1, NAME-2, ..., each try's
//                      recorded time its number 0, 1, ..., a millisecond or
//                      two apart; then prints "failures N" and "done"

#include "core/history.h"
#include "platform/history_thread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <cstdio>
#include <random>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4 || std::string(argv[1]) != "write")
        return 2;
    const std::string name = argv[2];
    const int count = std::stoi(argv[3]);

    int failures = 0;
    {
        pm::HistoryThread history;
        QObject::connect(&history, &pm::HistoryThread::failed, [&](const pm::StoreFailure& f) {
            ++failures;
            std::fprintf(stderr, "%d %s\n", static_cast<int>(f.cause), f.systemText.c_str());
        });
        std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(name)));
        for (int n = 0; n < count; ++n) {
            const std::string round = name + '-' + std::to_string(n / 3 + 1);
            const std::int32_t number = n % 3 + 1;
            const auto at = QDateTime::currentMSecsSinceEpoch();
            history.AddTry(round, {at, 5000, n, n - 5000, 0, 0, number});
            if (number == 3)
                history.EndRound(round, {5000, 0, pm::history::RoundOutcome::Finished, std::nullopt,
                                         std::nullopt, at});
            QThread::usleep(std::uniform_int_distribution<unsigned>(0, 2000)(random));
        }
        if (!history.WaitDone(120000)) {
            ++failures;
            std::fprintf(stderr, "the history thread had not done its work after 120 s\n");
        }
        QCoreApplication::processEvents(); // what the thread told
    }
    std::printf("failures %d\ndone\n", failures);
    return 0;
}
