// Drives the real main window with the real tick counter and timer, clicks
// start and stop at random moments from another thread (as input arrives),
// and prints one table: timer intervals, recording error, clock repaints,
// CPU against a bare timer loop, and start-up against a minimal Qt program.
// It runs on any platform (X11, Wayland); scripts/bench-platforms.sh runs it
// on each and sets the figures side by side. Given the display server's process
// (SERVER_PID from run_weston.sh, XSERVER_PID from run_xvfb.sh), it also counts
// that process's CPU per clock frame.
//
// Usage: pellimoran_bench [tries] [--qt-timer] [--no-startup] [--per-try] [--in-window]
//        pellimoran_bench --hold SECONDS [--in-window]
//
// --in-window paints the clock's frames in the window, never on a surface of
// the clock's own (which only Wayland uses): the cost it saves.
// --per-try prints each try's CPU and wake-ups per clock frame, one line a
// try. --hold plays one try held that long; under valgrind --tool=callgrind
// the counts cover the held part alone (from 0.5 s after the start to 0.1 s
// before the stop), and it prints the clock's paints in that part.

#include "bench/startup_probe.h"
#include "bench/stats.h"
#include "platform/application.h"
#include "platform/ini_settings_store.h"
#include "platform/periodic_timer.h"
#include "platform/qt_tick_counter.h"
#include "ui/clock_label.h"
#include "ui/frm_main.h"
#include "ui/messages.h"
#include "ui/program_windows.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono;
using Clock = steady_clock;

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto secs = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return secs(usage.ru_utime) + secs(usage.ru_stime);
}

double Seconds(Clock::duration d) { return duration<double>(d).count(); }

// Run time (s) and times a thread gave up its CPU to wait (wake-ups), summed
// over a process's threads but one; from the kernel's per-thread counts.
struct Sched {
    double run = 0;
    long long wakes = 0;
};

Sched ReadSched(pid_t pid, pid_t skipTid = 0) {
    Sched s;
    if (pid <= 0)
        return s;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (tid.toInt() == skipTid)
            continue;
        const std::string dir = tasks.filePath(tid).toStdString();
        std::ifstream stat(dir + "/schedstat");
        long long runNs = 0;
        if (stat >> runNs)
            s.run += static_cast<double>(runNs) / 1e9;
        std::ifstream status(dir + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                s.wakes += std::atoll(line.c_str() + line.find(':') + 1);
    }
    return s;
}

constexpr double kBareSecondsPerTry = 0.2;

struct NullMessages : pm::MessageSink {
    void ShowMessage(const std::string&) override {} // no modal box in a benchmark
};

struct TimingResult {
    std::vector<double> cpuRatios; // per try: its CPU rate over the next bare slice's
    std::vector<double> cpuPerFrameUs, wakesPerFrame, serverPerFrameUs; // per try
    std::vector<double> intervalsMs;
    std::vector<double> errorsMs; // recorded minus true
    double timingSeconds = 0;
    double cpuSeconds = 0;
    int timerEvents = 0;
    int clockPaints = 0;
};

// A precise 1 ms QTimer that does nothing: the floor of any 1 ms clock.
// Adds to `result`.
void BareTimerLoop(double seconds, TimingResult& result) {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    Clock::time_point last;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        if (last != Clock::time_point())
            result.intervalsMs.push_back(duration<double, std::milli>(now - last).count());
        last = now;
        ++result.timerEvents;
    });
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    timer.start(1);
    loop.exec();
    timer.stop();
    result.timingSeconds += Seconds(Clock::now() - t0);
    result.cpuSeconds += CpuSeconds() - cpu0;
}

// Runs `tries` tries in the main window; the calling (GUI) thread spins its
// event loop while a worker thread clicks. After each try a short bare timer
// loop runs too, so that both see the same machine: it is shared and its
// load drifts.
TimingResult RunTries(pm::FrmMain* window, const pm::GameState& state, int tries, unsigned seed,
                      TimingResult& bare, pid_t server) {
    TimingResult result;
    std::atomic<pid_t> clickerTid = 0;
    auto* cmdAction = window->findChild<QPushButton*>(QStringLiteral("cmdAction"));
    auto* cmdStop = window->findChild<QPushButton*>(QStringLiteral("cmdStop"));
    auto* cmdAgain = window->findChild<QPushButton*>(QStringLiteral("cmdAgain"));
    auto* clock = window->findChild<pm::ClockLabel*>(QStringLiteral("lblTime"));

    bool timing = false;
    Clock::time_point lastEvent;
    QObject::connect(window->timer1(), &pm::PeriodicTimer::timeout, window, [&] {
        const auto now = Clock::now();
        if (timing && lastEvent != Clock::time_point())
            result.intervalsMs.push_back(duration<double, std::milli>(now - lastEvent).count());
        lastEvent = now;
        if (timing)
            ++result.timerEvents;
    });

    Clock::time_point startedAt;
    double cpuAtStart = 0;
    double lastTryCpuRate = 0;
    int paintsAtStart = 0;
    Sched schedAtStart, serverAtStart;
    auto start = [&] {
        if (cmdAgain->isVisible())
            cmdAgain->click();
        serverAtStart = ReadSched(server);
        schedAtStart = ReadSched(getpid(), clickerTid);
        cpuAtStart = CpuSeconds();
        paintsAtStart = clock->paintCount();
        lastEvent = {};
        timing = true;
        startedAt = Clock::now(); // the click as dispatched
        cmdAction->click();
    };
    auto stop = [&] {
        const auto stoppedAt = Clock::now();
        cmdStop->click();
        timing = false;
        const double trueMs = duration<double, std::milli>(stoppedAt - startedAt).count();
        result.errorsMs.push_back(state.pastTime - trueMs);
        result.timingSeconds += Seconds(stoppedAt - startedAt);
        result.cpuSeconds += CpuSeconds() - cpuAtStart;
        lastTryCpuRate = (CpuSeconds() - cpuAtStart) / Seconds(stoppedAt - startedAt);
        const int paints = clock->paintCount() - paintsAtStart;
        result.clockPaints += paints;
        const Sched sched = ReadSched(getpid(), clickerTid);
        const Sched serverSched = ReadSched(server);
        if (paints > 0) {
            result.cpuPerFrameUs.push_back((sched.run - schedAtStart.run) / paints * 1e6);
            result.wakesPerFrame.push_back(static_cast<double>(sched.wakes - schedAtStart.wakes) /
                                           paints);
            if (server > 0)
                result.serverPerFrameUs.push_back((serverSched.run - serverAtStart.run) / paints *
                                                  1e6);
        }
    };

    QEventLoop loop;
    std::thread clicker([&] {
        clickerTid = gettid();
        std::mt19937 random(seed);
        std::uniform_int_distribution<long> pause(20000, 60000);  // us between tries
        std::uniform_int_distribution<long> hold(50000, 5000000); // us: stop moment
        for (int i = 0; i < tries; ++i) {
            std::this_thread::sleep_for(microseconds(pause(random)));
            QMetaObject::invokeMethod(window, start, Qt::BlockingQueuedConnection);
            std::this_thread::sleep_for(microseconds(hold(random)));
            QMetaObject::invokeMethod(window, stop, Qt::BlockingQueuedConnection);
            QMetaObject::invokeMethod(
                window,
                [&] {
                    const double cpu = bare.cpuSeconds, secs = bare.timingSeconds;
                    BareTimerLoop(kBareSecondsPerTry, bare);
                    const double bareRate = (bare.cpuSeconds - cpu) / (bare.timingSeconds - secs);
                    result.cpuRatios.push_back(lastTryCpuRate / bareRate);
                },
                Qt::BlockingQueuedConnection);
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    clicker.join();
    return result;
}

using pm::bench::RunProbes;

// One try held `seconds`, for a profile: the counts cover the held part.
int Hold(pm::FrmMain* window, double seconds) {
    auto* clock = window->findChild<pm::ClockLabel*>(QStringLiteral("lblTime"));
    int paintsAtZero = 0, paints = 0;
    QEventLoop loop;
    window->findChild<QPushButton*>(QStringLiteral("cmdAction"))->click();
    QTimer::singleShot(500, Qt::PreciseTimer, window, [&] {
        CALLGRIND_ZERO_STATS;
        paintsAtZero = clock->paintCount();
    });
    QTimer::singleShot(static_cast<int>(seconds * 1000) - 100, Qt::PreciseTimer, window, [&] {
        CALLGRIND_DUMP_STATS_AT("held try");
        paints = clock->paintCount() - paintsAtZero;
        window->findChild<QPushButton*>(QStringLiteral("cmdStop"))->click();
        loop.quit();
    });
    loop.exec();
    std::printf("held try of %.1f s on %s: %d clock paints while counted\n", seconds,
                qPrintable(QGuiApplication::platformName()), paints);
    return paints > 0 ? 0 : 1;
}

void Row(const char* what, const QString& value, const char* goal) {
    std::printf("| %-44s | %-26s | %-16s |\n", what, qPrintable(value), goal);
}

QString Num(double v, int decimals = 3) { return QString::number(v, 'f', decimals); }

} // namespace

int main(int argc, char** argv) {
    pm::Application app(argc, argv, pm::ApplicationWords()); // the game's own, event loop included
    int tries = 200;
    bool startup = true, perTry = false;
    double holdSeconds = 0;
    auto source = pm::PeriodicTimer::Source::Best;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--qt-timer")
            source = pm::PeriodicTimer::Source::QtTimer;
        else if (arg == "--no-startup")
            startup = false;
        else if (arg == "--per-try")
            perTry = true;
        else if (arg == "--in-window")
            pm::ClockLabel::AllowOwnSurface(false);
        else if (arg == "--hold" && i + 1 < argc)
            holdSeconds = std::atof(argv[++i]);
        else
            tries = std::max(1, std::atoi(argv[i]));
    }
    // The display server: the compositor (run_weston.sh) or the X server (run_xvfb.sh).
    const auto server = static_cast<pid_t>(qEnvironmentVariableIsSet("SERVER_PID")
                                               ? qEnvironmentVariableIntValue("SERVER_PID")
                                               : qEnvironmentVariableIntValue("XSERVER_PID"));

    QTemporaryDir config; // the benchmark's rounds never touch the player's table
    pm::QtTickCounter ticks;
    pm::IniSettingsStore settings(config.path());
    NullMessages messages;
    pm::ProgramWindows program(pm::OutsideWorld{ticks, settings, source}, messages);
    pm::FrmMain* window = program.ShowMain();
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "the main window was never exposed\n");
    const double refresh = window->screen()->refreshRate();
    if (holdSeconds > 0) {
        const int status = Hold(window, holdSeconds);
        window->close();
        return status;
    }

    std::fprintf(stderr, "timing %d tries on %s (%s timer)...\n", tries,
                 qPrintable(QGuiApplication::platformName()),
                 window->timer1()->isKernelTimer() ? "kernel" : "Qt");
    TimingResult bare;
    const TimingResult game = RunTries(window, program.state(), tries, 20261213, bare, server);
    if (perTry) {
        // A try: CPU (µs) and wake-ups of the game, and CPU (µs) of the
        // server, per clock frame; the record's error (ms).
        for (std::size_t i = 0; i < game.cpuPerFrameUs.size(); ++i)
            std::printf("try %.1f %.3f %.1f %.3f\n", game.cpuPerFrameUs[i], game.wakesPerFrame[i],
                        server > 0 ? game.serverPerFrameUs[i] : NAN, game.errorsMs[i]);
    }

    pm::bench::Startups starts;
    if (startup) {
        std::fprintf(stderr, "start-up...\n");
        starts = RunProbes(QCoreApplication::applicationDirPath());
    }
    const auto& [gameStart, minimalStart] = starts;

    const std::vector<double> absErrors = bench::SpreadOf(game.errorsMs).magnitudes;
    const double gameCpu = game.cpuSeconds / game.timingSeconds;
    const double bareCpu = bare.cpuSeconds / bare.timingSeconds;
    const double paintsPerSecond = game.clockPaints / game.timingSeconds;

    std::printf("\nPellimoran timing benchmark: %s platform, %s timer, %d tries, %.0f s timed\n\n",
                qPrintable(QGuiApplication::platformName()),
                window->timer1()->isKernelTimer() ? "kernel (timerfd)" : "Qt precise", tries,
                game.timingSeconds);
    std::printf("| %-44s | %-26s | %-16s |\n", "measure", "result", "goal");
    std::printf("|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(28, '-').c_str(),
                std::string(18, '-').c_str());
    Row("timer interval, median (ms)", Num(bench::Median(game.intervalsMs)), "<= 1.01");
    Row("timer interval, 99th percentile (ms)", Num(bench::Percentile(game.intervalsMs, 99)),
        "<= 2");
    Row("timer events per second", Num(game.timerEvents / game.timingSeconds, 0), "");
    Row("recording error |recorded - true|, median (ms)", Num(bench::Median(absErrors)), "<= 0.6");
    Row("recording error, 99th percentile (ms)", Num(bench::Percentile(absErrors, 99)), "<= 2");
    Row("recording error, signed median (ms)", Num(bench::Median(game.errorsMs)), "");
    Row("lblTime repaints per second", Num(paintsPerSecond, 1),
        qPrintable(QStringLiteral("<= %1").arg(refresh * 1.1, 0, 'f', 1)));
    Row("screen refresh rate (Hz)", Num(refresh, 1), "");
    const auto* clock = window->findChild<pm::ClockLabel*>(QStringLiteral("lblTime"));
    Row("clock's frames painted on", clock->surface() ? "its own surface" : "the window", "");
    Row("CPU per clock frame, all tries (us)",
        Num(game.clockPaints ? game.cpuSeconds / game.clockPaints * 1e6 : 0, 0), "<= 100");
    Row("CPU per clock frame, median of tries (us)", Num(bench::Median(game.cpuPerFrameUs), 0), "");
    Row("wake-ups per clock frame, median of tries", Num(bench::Median(game.wakesPerFrame), 2), "");
    if (server > 0)
        Row("server's CPU per clock frame, median (us)",
            Num(bench::Median(game.serverPerFrameUs), 0), "");
    Row("CPU s per s while timing", Num(gameCpu, 4), "");
    Row("CPU s per s, bare 1 ms QTimer loop", Num(bareCpu, 4), "");
    Row("CPU ratio game / bare loop, all tries", Num(gameCpu / bareCpu, 2), "");
    Row("CPU ratio, median of try / next bare slice", Num(bench::Median(game.cpuRatios), 2),
        "<= 1.5");
    Row("bare loop interval, median (ms)", Num(bench::Median(bare.intervalsMs)), "");
    if (startup) {
        Row("start-up to first paint, game (ms)", Num(bench::Median(gameStart.ms), 1), "");
        Row("start-up to first paint, minimal Qt (ms)", Num(bench::Median(minimalStart.ms), 1), "");
        Row("start-up ratio", Num(bench::Median(gameStart.ms) / bench::Median(minimalStart.ms), 2),
            "<= 1.5");
        Row("peak memory, game (MiB)", Num(bench::Median(gameStart.peakKiB) / 1024, 1), "");
        Row("peak memory, minimal Qt (MiB)", Num(bench::Median(minimalStart.peakKiB) / 1024, 1),
            "");
        Row("peak memory ratio",
            Num(bench::Median(gameStart.peakKiB) / bench::Median(minimalStart.peakKiB), 2),
            "<= 1.3");
    }
    std::printf("\nMedians of %zu tries and of %zu start-ups each, measured in one run; the bare "
                "loop ran %.0f s in slices between the tries.\n",
                game.errorsMs.size(), gameStart.ms.size(), bare.timingSeconds);
    window->close();
    return 0;
}
