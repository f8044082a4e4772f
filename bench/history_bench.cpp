// The play history's costs, over histories of 10,000, 100,000 and 1,000,000
// tries in a folder of the benchmark's own: opening the window "成績" up to
// its first paint and to its first paint with the figures (the first opening
// of a run, and the median of the next ones), changing the clock and target
// choices up to the repaint, the memory an open window takes above the game,
// and the game thread's CPU for each recorded try (the write itself runs on
// the history's thread), with the window closed and open.
//
// Each size is measured by a program of its own (this one, started again
// with --measure), so that its first opening is the first of a run.
//
// Usage: history_bench [tries ...]

#include "bench/stats.h"
#include "core/history_stats.h"
#include "core/scoring.h"
#include "platform/application.h"
#include "platform/history_store.h"
#include "platform/ini_settings_store.h"
#include "platform/qt_tick_counter.h"
#include "ui/frm_history.h"
#include "ui/frm_main.h"
#include "ui/messages.h"
#include "ui/program_windows.h"

#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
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

// A figure of /proc/self/status in MiB: VmRSS now, VmHWM its peak.
double StatusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return NAN;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field)))
                       .trimmed()
                       .split(' ')
                       .front()
                       .toDouble() /
                   1024;
    return NAN;
}

// Starts the peak (VmHWM) again from the memory in use now.
void ResetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Extends the history at `path` to `tries` tries in rounds of three over the
// five targets, a minute apart, errors drawn around -20 ms, all finished.
// Written straight into the file's tables in one transaction (the store's
// triggers keep its digest), which a million of the store's own writes
// would take minutes to do; the store makes the file first.
void Seed(const QString& path, int tries) {
    { pm::HistoryStore(path).ReadDigest(0); }
    const QString name = QStringLiteral("seed");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT count(*) FROM tries"));
        const int had = q.next() ? q.value(0).toInt() : 0;
        std::mt19937 random(100000);
        std::normal_distribution<double> error(-20, 80);
        for (int i = 0; i < had; ++i) // the same draws as a history seeded at once
            error(random);
        const std::int64_t start = 1704067200000; // 2024-01-01T00:00:00Z
        q.exec(QStringLiteral("BEGIN"));
        QSqlQuery round(db), tryRow(db);
        round.prepare(QStringLiteral("INSERT INTO rounds (id, uid, target_ms, total, outcome,"
                                     " ended_at) VALUES (?, ?, ?, 0, 0, NULL)"));
        tryRow.prepare(
            QStringLiteral("INSERT INTO tries (round_id, number, at, target_ms,"
                           " recorded_ms, error_ms, points) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery end(db);
        end.prepare(QStringLiteral(
            "UPDATE rounds SET total = ?, place = NULL, outcome = 1, ended_at = ? WHERE id = ?"));
        for (int t = had; t < tries; ++t) {
            const int r = t / 3, n = t % 3 + 1;
            const std::int32_t target = 1000 * (r % 5 + 1);
            const std::int64_t at = start + std::int64_t(r) * 60000 + (n - 1) * 1000;
            if (n == 1) {
                round.addBindValue(r + 1);
                round.addBindValue(QStringLiteral("seed-%1").arg(r));
                round.addBindValue(target);
                if (!round.exec())
                    std::fprintf(stderr, "%s\n", qPrintable(round.lastError().text()));
            }
            const auto e = static_cast<std::int32_t>(std::lround(error(random)));
            tryRow.addBindValue(r + 1);
            tryRow.addBindValue(n);
            tryRow.addBindValue(QString::fromStdString(pm::history::IsoUtcText(at)));
            tryRow.addBindValue(target);
            tryRow.addBindValue(target + e);
            tryRow.addBindValue(e);
            tryRow.addBindValue(pm::PointFor(pm::DeviationOf(target + e, target)));
            if (!tryRow.exec())
                std::fprintf(stderr, "%s\n", qPrintable(tryRow.lastError().text()));
            if (n == 3 || t + 1 == tries) {
                end.addBindValue(0);
                end.addBindValue(QString::fromStdString(pm::history::IsoUtcText(at)));
                end.addBindValue(r + 1);
                end.exec();
            }
        }
        // The totals, as the game keeps them.
        q.exec(QStringLiteral("UPDATE rounds SET total = (SELECT sum(points) FROM tries"
                              " WHERE round_id = rounds.id) WHERE id > %1")
                   .arg(had / 3));
        q.exec(QStringLiteral("COMMIT"));
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QSqlDatabase::removeDatabase(name);
}

// Times the paints of one window: the first, and the first after the
// history window has its figures, which ends `loop`.
class PaintWatch : public QObject {
public:
    Clock::time_point firstPaint, figuresPaint;
    double figuresCpuMs = 0; // the process's CPU time at figuresPaint
    pm::FrmHistory* window = nullptr;
    QEventLoop loop;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && window && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window) {
            const auto now = Clock::now();
            if (firstPaint == Clock::time_point())
                firstPaint = now;
            if (figuresPaint == Clock::time_point() && window->isLoaded()) {
                figuresPaint = now;
                figuresCpuMs = ProcessCpuMs();
                loop.quit();
            }
        }
        return false;
    }
};

// The figures of one size, as `name=value` pairs on one line.
int Measure(pm::Application& app) {
    QTemporaryDir config;
    pm::QtTickCounter ticks;
    pm::IniSettingsStore settings(config.path());
    NullMessages messages;
    std::map<std::string, double> out;

    // The game window first, as in the game: the fonts and styles are
    // ready when "成績" opens from its menu.
    pm::ProgramWindows program(pm::OutsideWorld{ticks, settings}, messages);
    QWidget* main = program.ShowMain();
    if (!QTest::qWaitForWindowExposed(main))
        std::fprintf(stderr, "the game window was never exposed\n");
    QTest::qWait(200);
    const double gameMiB = StatusMiB("VmRSS:");
    ResetPeak();

    // Opening: the first of the run starts the history's thread, loads Qt's
    // SQLite driver and opens the file; the others find them ready.
    std::vector<double> firstPaintMs, figuresMs, openingCpuMs;
    PaintWatch watch;
    app.installEventFilter(&watch);
    for (int i = 0; i < 15; ++i) {
        watch.firstPaint = watch.figuresPaint = {};
        const double cpu0 = ProcessCpuMs();
        const auto t0 = Clock::now();
        watch.window = program.ShowHistory();
        // The game's own kind of wait: an event loop that wakes for each event
        // (QTest::qWaitFor sleeps up to 10 ms between its passes).
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &watch.loop, &QEventLoop::quit);
        timeout.start(60000);
        if (watch.figuresPaint == Clock::time_point())
            watch.loop.exec();
        if (watch.figuresPaint == Clock::time_point())
            std::fprintf(stderr, "the window never showed its figures\n");
        firstPaintMs.push_back(duration<double, std::milli>(watch.firstPaint - t0).count());
        figuresMs.push_back(duration<double, std::milli>(watch.figuresPaint - t0).count());
        openingCpuMs.push_back(watch.figuresCpuMs - cpu0);
        if (i == 0) {
            out["openMiB"] = StatusMiB("VmRSS:") - gameMiB;
            out["peakMiB"] = StatusMiB("VmHWM:") - gameMiB;
        }
        watch.window->close();
        watch.window = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The game window repaints where the window was; a player opens it
        // again later.
        QTest::qWait(200);
    }
    app.removeEventFilter(&watch);
    out["firstPaint"] = bench::Median(firstPaintMs);
    out["figuresFirst"] = figuresMs.front();
    figuresMs.erase(figuresMs.begin());
    out["figures"] = bench::Median(figuresMs);
    out["openingCpuFirst"] = openingCpuMs.front();
    out["openingCpu"] = bench::Median(openingCpuMs);

    pm::FrmHistory* window = program.ShowHistory();
    if (!QTest::qWaitFor([&] { return window->isLoaded(); }, 60000) ||
        !QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "the window never showed its figures\n");

    // A choice: the click works out the figures, the repaint draws them.
    std::vector<double> choiceCpuMs;
    auto choose = [&](const char* group, std::initializer_list<int> options, int rounds) {
        std::vector<double> ms;
        for (int round = 0; round < rounds; ++round)
            for (const int i : options) {
                auto* option =
                    window->findChild<QRadioButton*>(QStringLiteral("%1(%2)").arg(group).arg(i));
                const double cpu0 = ThreadCpuMs();
                const auto t0 = Clock::now();
                option->click();
                window->repaint();
                ms.push_back(MsSince(t0));
                choiceCpuMs.push_back(ThreadCpuMs() - cpu0);
            }
        return ms;
    };
    const std::vector<double> clockMs = choose("optClock", {0, 1, 2}, 10);
    const std::vector<double> targetMs = choose("optTarget", {1, 2, 3, 4, 5, 0}, 5);
    out["clockChoice"] = bench::Median(clockMs);
    out["clockChoiceMax"] = *std::max_element(clockMs.begin(), clockMs.end());
    out["targetChoice"] = bench::Median(targetMs);
    out["targetChoiceMax"] = *std::max_element(targetMs.begin(), targetMs.end());
    out["choiceCpu"] = bench::Median(choiceCpuMs);
    // Of which: working out the figures, and a repaint alone.
    std::vector<double> workMs, showMs, paintMs;
    for (int i = 0; i < 30; ++i) {
        auto t0 = Clock::now();
        const pm::history::Figures figures =
            pm::history::WorkOut(*program.history().digest(), std::nullopt,
                                 pm::history::ClockChoice{}, pm::FrmHistory::kShape);
        workMs.push_back(MsSince(t0));
        t0 = Clock::now();
        window->showFigures(figures);
        showMs.push_back(MsSince(t0));
        t0 = Clock::now();
        window->repaint();
        paintMs.push_back(MsSince(t0));
    }
    out["workOut"] = bench::Median(workMs);
    out["show"] = bench::Median(showMs);
    out["repaint"] = bench::Median(paintMs);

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
                history.WaitDone(10000);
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
    out["recordCall"] = bench::Median(closedCallMs) * 1000;
    out["recordCpu"] = bench::Median(closedCpuMs) * 1000;
    out["recordOpenCpu"] = bench::Median(openCpuMs) * 1000;
    main->close();

    for (const auto& [name, value] : out)
        std::printf("%s=%.3f ", name.c_str(), value);
    std::printf("\n");
    return 0;
}

void Row(const char* what, const std::vector<QString>& values, const char* goal) {
    std::printf("| %-58s |", what);
    for (const QString& v : values)
        std::printf(" %-9s |", qPrintable(v));
    std::printf(" %-18s |\n", goal);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--measure") == 0) {
        pm::Application app(argc, argv, pm::ApplicationWords());
        return Measure(app);
    }
    QTemporaryDir data; // never the player's history
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    pm::Application app(argc, argv, pm::ApplicationWords());
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};
    std::sort(sizes.begin(), sizes.end());

    std::vector<std::map<QString, double>> results;
    for (const int tries : sizes) {
        std::fprintf(stderr, "a history of %d tries...\n", tries);
        const auto t0 = Clock::now();
        Seed(pm::HistoryStore::DefaultPath(), tries);
        std::fprintf(stderr, "  written in %.1f s; measuring...\n", MsSince(t0) / 1000);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure"), QString::number(tries)});
        if (!child.waitForFinished(30 * 60 * 1000) || child.exitCode() != 0)
            std::fprintf(stderr, "the measuring program failed\n");
        std::map<QString, double> figures;
        for (const QByteArray& pair : child.readAllStandardOutput().trimmed().split(' ')) {
            const QList<QByteArray> kv = pair.split('=');
            if (kv.size() == 2)
                figures[QString::fromLatin1(kv[0])] = kv[1].toDouble();
        }
        results.push_back(figures);
    }

    std::printf("\nPellimoran history benchmark: %s platform\n\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("| %-58s |", "measure (medians; tries in the history)");
    for (const int tries : sizes)
        std::printf(" %-9d |", tries);
    std::printf(" %-18s |\n|%s|", "goal", std::string(60, '-').c_str());
    for (std::size_t i = 0; i < sizes.size(); ++i)
        std::printf("%s|", std::string(11, '-').c_str());
    std::printf("%s|\n", std::string(20, '-').c_str());
    auto row = [&](const char* what, const char* key, int decimals, const char* goal) {
        std::vector<QString> values;
        for (const auto& r : results)
            values.push_back(r.count(QString::fromLatin1(key))
                                 ? QString::number(r.at(QString::fromLatin1(key)), 'f', decimals)
                                 : QStringLiteral("-"));
        Row(what, values, goal);
    };
    row("opening 成績: first paint (ms)", "firstPaint", 1, "");
    row("opening 成績: first paint with figures, first of the run (ms)", "figuresFirst", 1,
        "<= 50 (100k), 200 (1M)");
    row("  the same, median of the next 14 (ms)", "figures", 1, "<= 50 (100k), 200 (1M)");
    row("  CPU of all threads up to it, first of the run (ms)", "openingCpuFirst", 1, "");
    row("  CPU of all threads up to it, median (ms)", "openingCpu", 1, "");
    row("memory of an open 成績 above the game (MiB)", "openMiB", 1, "<= 50 (1M)");
    row("  its peak while opening, above the game (MiB)", "peakMiB", 1, "");
    row("changing the clock choice, to the repaint (ms)", "clockChoice", 2, "<= 20 (1M)");
    row("  the same, slowest of 30 (ms)", "clockChoiceMax", 2, "");
    row("changing the target choice, to the repaint (ms)", "targetChoice", 2, "");
    row("  the same, slowest of 30 (ms)", "targetChoiceMax", 2, "");
    row("  CPU of the game's thread for a choice, either kind (ms)", "choiceCpu", 2, "");
    row("  of which working out the figures (ms)", "workOut", 2, "");
    row("  setting the figures into the window (ms)", "show", 2, "");
    row("  a repaint of the window alone (ms)", "repaint", 2, "");
    row("recording a try, game thread, window closed: call (µs)", "recordCall", 1, "");
    row("recording a try, game thread CPU, window closed (µs)", "recordCpu", 1, "as before");
    row("recording a try, game thread CPU, window open (µs)", "recordOpenCpu", 1, "");
    std::printf("\nEach size measured by a program of its own: 15 openings, 30 choices of each "
                "kind, 300 tries with the window open and 300 closed.\n");
    return 0;
}
