// The play history's costs, over a history of 100,000 tries in a folder of
// the benchmark's own: opening the window "成績" up to its first paint and to
// its first paint with the figures, changing the target choice up to the
// repaint, and the game thread's CPU for each recorded try (the write itself
// runs on the history's thread), with the window closed and open.
//
// Usage: history_bench [tries in the history]

#include "bench/stats.h"
#include "platform/application.h"
#include "platform/history_store.h"
#include "platform/history_thread.h"
#include "platform/ini_settings_store.h"
#include "platform/qt_tick_counter.h"
#include "tests/ui/history_seed.h"
#include "ui/frm_history.h"
#include "ui/frm_main.h"
#include "ui/program.h"

#include <QDir>
#include <QEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

using namespace std::chrono;
using Clock = steady_clock;

namespace {

struct NullMessages : pm::MessageSink {
    void ShowMessage(const std::string&) override {}
};

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double MsSince(Clock::time_point t0) {
    return duration<double, std::milli>(Clock::now() - t0).count();
}

// `tries` tries in rounds of three over the five targets, written through
// the history store as the game writes them.
void Seed(int tries) {
    std::mt19937 random(100000);
    std::normal_distribution<double> error(-20, 80);
    const std::int64_t start = pm::test::UtcMs("2024-01-01T00:00:00.000Z");
    std::vector<pm::test::SeedRound> rounds;
    for (int r = 0; r * 3 < tries; ++r) {
        pm::test::SeedRound& round = rounds.emplace_back();
        round.key = "seed-" + std::to_string(r);
        round.target = 1000 * (r % 5 + 1);
        for (int n = 1; n <= 3 && r * 3 + n <= tries; ++n)
            round.errors.push_back(static_cast<std::int32_t>(std::lround(error(random))));
        round.end = pm::history::RoundOutcome::Finished;
        round.atMs = start + std::int64_t(r) * 60000;
    }
    pm::test::SeedHistory(rounds);
}

// Times the paints of one window: the first, and the first after the
// history window has its figures.
class PaintWatch : public QObject {
public:
    Clock::time_point firstPaint, figuresPaint;
    double figuresCpuMs = 0; // the process's CPU time at figuresPaint
    pm::FrmHistory* window = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && window && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window) {
            const auto now = Clock::now();
            if (firstPaint == Clock::time_point())
                firstPaint = now;
            if (figuresPaint == Clock::time_point() && window->isLoaded()) {
                figuresPaint = now;
                figuresCpuMs = ProcessCpuMs();
            }
        }
        return false;
    }
};

void Row(const char* what, const QString& value, const char* goal) {
    std::printf("| %-56s | %-14s | %-10s |\n", what, qPrintable(value), goal);
}

QString Num(double v, int decimals = 1) { return QString::number(v, 'f', decimals); }

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir data; // never the player's history
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    pm::Application app(argc, argv);
    const int tries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;

    std::fprintf(stderr, "writing a history of %d tries...\n", tries);
    Seed(tries);

    QTemporaryDir config;
    pm::QtTickCounter ticks;
    pm::IniSettingsStore settings(config.path());
    NullMessages messages;

    // The game window first, as in the game: the fonts and styles are
    // ready when "成績" opens from its menu.
    {
        pm::Program game(pm::Services{ticks, settings}, messages);
        QWidget* main = game.ShowMain();
        if (!QTest::qWaitForWindowExposed(main))
            std::fprintf(stderr, "the game window was never exposed\n");
        main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opening: a new program each time, so each open also starts the
    // history's thread and opens the file, as the first open of a run does.
    std::vector<double> firstPaintMs, figuresMs, openingCpuMs;
    PaintWatch watch;
    app.installEventFilter(&watch);
    for (int i = 0; i < 15; ++i) {
        pm::Program program(pm::Services{ticks, settings}, messages);
        watch.firstPaint = watch.figuresPaint = {};
        const double cpu0 = ProcessCpuMs();
        const auto t0 = Clock::now();
        watch.window = program.ShowHistory();
        if (!QTest::qWaitFor([&] { return watch.figuresPaint != Clock::time_point(); }, 30000))
            std::fprintf(stderr, "the window never showed its figures\n");
        firstPaintMs.push_back(duration<double, std::milli>(watch.firstPaint - t0).count());
        figuresMs.push_back(duration<double, std::milli>(watch.figuresPaint - t0).count());
        openingCpuMs.push_back(watch.figuresCpuMs - cpu0);
        watch.window->close();
        watch.window = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    app.removeEventFilter(&watch);

    pm::Program program(pm::Services{ticks, settings}, messages);
    pm::FrmHistory* window = program.ShowHistory();
    if (!QTest::qWaitFor([&] { return window->isLoaded(); }, 30000) ||
        !QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "the window never showed its figures\n");

    // Target choice: the click works out the figures, the repaint draws them.
    std::vector<double> choiceMs;
    for (int round = 0; round < 5; ++round)
        for (int i : {1, 2, 3, 4, 5, 0}) {
            auto* option = window->findChild<QRadioButton*>(QStringLiteral("optTarget(%1)").arg(i));
            const auto t0 = Clock::now();
            option->click();
            window->repaint();
            choiceMs.push_back(MsSince(t0));
        }

    // A recorded try on the game's thread: what the main window's stop
    // calls, and what comes back from the history's thread afterwards.
    auto recordRounds = [&](int rounds, std::vector<double>& callMs, std::vector<double>& cpuMs) {
        pm::History& history = program.history();
        for (int r = 0; r < rounds; ++r) {
            for (int n = 1; n <= 3; ++n) {
                const double cpu0 = ThreadCpuMs();
                const auto t0 = Clock::now();
                pm::StopOutcome stop{n, 5000, 5000 + n * 7 - 10, 100000, 100000 * n, std::nullopt};
                if (n == 3)
                    stop.roundEnd = pm::MergeOutcome{};
                history.RecordStop(stop, pm::History::Now());
                callMs.push_back(MsSince(t0));
                // The answer, taken as the event loop would between tries.
                history.thread().WaitDone(10000);
                QCoreApplication::processEvents();
                cpuMs.push_back(ThreadCpuMs() - cpu0);
            }
        }
    };
    std::vector<double> openCallMs, openCpuMs, closedCallMs, closedCpuMs;
    recordRounds(100, openCallMs, openCpuMs);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    recordRounds(100, closedCallMs, closedCpuMs);

    std::printf("\nPellimoran history benchmark: %s platform, a history of %d tries\n\n",
                qPrintable(QGuiApplication::platformName()), tries);
    std::printf("| %-56s | %-14s | %-10s |\n", "measure (medians)", "result", "goal");
    std::printf("|%s|%s|%s|\n", std::string(58, '-').c_str(), std::string(16, '-').c_str(),
                std::string(12, '-').c_str());
    Row("opening the window: first paint (ms)", Num(bench::Median(firstPaintMs)), "");
    Row("opening the window: first paint with figures (ms)", Num(bench::Median(figuresMs)),
        "<= 200");
    Row("  the same, first open of the run (ms)", Num(figuresMs.front()), "");
    Row("  CPU of all threads up to it (ms)", Num(bench::Median(openingCpuMs)), "");
    Row("changing the target choice, to the repaint (ms)", Num(bench::Median(choiceMs)), "<= 50");
    Row("  the same, slowest of 30 (ms)", Num(*std::max_element(choiceMs.begin(), choiceMs.end())),
        "");
    Row("recording a try, game thread, window closed: call (ms)",
        Num(bench::Median(closedCallMs), 4), "");
    Row("recording a try, game thread CPU, window closed (ms)", Num(bench::Median(closedCpuMs), 4),
        "<= 1");
    Row("recording a try, game thread CPU, window open (ms)", Num(bench::Median(openCpuMs), 2), "");
    std::printf("\n15 openings, 30 choices, 300 tries with the window open and 300 closed.\n");
    return 0;
}
