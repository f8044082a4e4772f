// Plays the real game window through real X input and prints one table.
//
// The game runs on this process's UI thread with the real tick counter and
// timer. An input thread, on an X connection of its own, presses Space or
// clicks the button through the X test extension at random moments and
// stamps each input on CLOCK_MONOTONIC right after the server has it
// (XSync). The recorded times are read back with blocking queued calls once
// the stop is seen. CPU and wake-ups come from the kernel's per-thread
// counters (/proc/<pid>/task/*/schedstat): the game (without the input
// thread), the X server, and two yardstick processes measured the same way
// between the tries, each running alone while it is measured.
//
// With --hidden-against-visible, the tries alternate between the clock in
// view and the clock hidden, two tries of one hold each, and the table adds
// the CPU of a hidden try against its visible partner.
//
// Usage: pellimoran_xinput_bench [tries] [--hidden-against-visible]
// (needs DISPLAY; XSERVER_PID for the X server's column)

#include "bench/startup_probe.h"
#include "bench/stats.h"
#include "platform/application.h"
#include "platform/ini_settings_store.h"
#include "platform/qt_tick_counter.h"
#include "ui/frm_main.h"
#include "ui/program.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono;
using Clock = steady_clock;

namespace {

// A release whose XSync took longer than this was stamped late by the
// bench: the server or this thread was busy elsewhere.
constexpr double kQuickTripMs = 1.0;

double Seconds(Clock::duration d) { return duration<double>(d).count(); }
double Ms(Clock::duration d) { return duration<double, std::milli>(d).count(); }

struct NullMessages : pm::MessageSink {
    void ShowMessage(const std::string&) override {} // no modal box in a benchmark
};

// Run time and times scheduled in, summed over a process's threads.
// Times put on a CPU, by thread name, for telling where wake-ups come from.
std::map<std::string, long long> WakesByThread(pid_t pid, pid_t skipTid) {
    std::map<std::string, long long> wakes;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (tid.toInt() == skipTid)
            continue;
        std::ifstream comm(tasks.filePath(tid).toStdString() + "/comm");
        std::ifstream stat(tasks.filePath(tid).toStdString() + "/schedstat");
        std::string name;
        long long runNs = 0, waitNs = 0, slices = 0;
        if (std::getline(comm, name) && stat >> runNs >> waitNs >> slices)
            wakes[name + " " + tid.toStdString()] += slices;
    }
    return wakes;
}

struct Sched {
    double run = 0;      // s
    long long wakes = 0; // times put on a CPU
    Sched operator-(const Sched& o) const { return {run - o.run, wakes - o.wakes}; }
};

Sched ReadSched(pid_t pid, pid_t skipTid = 0) {
    Sched s;
    if (pid <= 0)
        return s;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (tid.toInt() == skipTid)
            continue;
        std::ifstream in(tasks.filePath(tid).toStdString() + "/schedstat");
        long long runNs = 0, waitNs = 0, slices = 0;
        if (in >> runNs >> waitNs >> slices) {
            s.run += runNs / 1e9;
            s.wakes += slices;
        }
    }
    return s;
}

// Totals over measured windows of one process and of the X server.
struct Meter {
    double seconds = 0;
    Sched self, server;
    void add(double secs, Sched s, Sched x) {
        seconds += secs;
        self.run += s.run;
        self.wakes += s.wakes;
        server.run += x.run;
        server.wakes += x.wakes;
    }
    double cpu() const { return self.run / seconds; }
    double serverCpu() const { return server.run / seconds; }
    double wakes() const { return static_cast<double>(self.wakes) / seconds; }
};

// What the game shows and holds after a stop, read on its own thread.
struct GameView {
    int stopped = 0, tryCount = 0, pastTime = 0, startTick = 0;
    QString clock;
    std::vector<Clock::time_point> paints;
};

// Records when the clock paints, on the game's thread.
class PaintLog : public QObject {
public:
    std::vector<Clock::time_point> times;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            times.push_back(Clock::now());
        return QObject::eventFilter(watched, event);
    }
};

template <typename F> auto OnGame(QObject* game, F f) {
    decltype(f()) result;
    QMetaObject::invokeMethod(
        game, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

struct Yardstick {
    QProcess process;
    Meter meter;
    pid_t pid() const { return static_cast<pid_t>(process.processId()); }
};

struct Results {
    std::vector<double> errors;      // recorded - time between the inputs, ms
    std::vector<double> sentErrors;  // the same, the inputs stamped as they left
    std::vector<double> quickErrors; // the same, tries whose stamps both came quickly

    std::vector<double> startLag;  // start tick - input stamp (ms of the monotonic clock)
    std::vector<double> frameGaps; // ms between clock paints while timing
    long long frames = 0;
    std::vector<double> startTrip, stopTrip; // ms the release's XSync took
    std::map<std::string, long long> idleWakes, timedWakes;
    int clockMismatches = 0, lost = 0;
    Meter game, idle;
    // CPU s/s of each try, by the clock's mode, and of each hidden try over
    // the visible one of the same hold just before it.
    std::vector<double> visibleCpu, hiddenCpu, hiddenOverVisible;
};

class Inputs {
public:
    Inputs() : dpy_(XOpenDisplay(nullptr)) {}
    ~Inputs() {
        if (dpy_)
            XCloseDisplay(dpy_);
    }
    bool ok() const {
        int a, b, c, d;
        return dpy_ && XTestQueryExtension(dpy_, &a, &b, &c, &d);
    }
    void focus(unsigned long window, QPoint button) {
        XSetInputFocus(dpy_, window, RevertToParent, CurrentTime);
        XTestFakeMotionEvent(dpy_, -1, button.x(), button.y(), 0);
        XSync(dpy_, False);
    }
    // Presses and releases Space or the left button; the button acts on the
    // release. Returns the moment the server had the release; `trip` is how
    // long the XSync of the release took.
    Clock::time_point press(bool key, std::vector<double>* trip = nullptr) {
        const unsigned space = XKeysymToKeycode(dpy_, XK_space);
        if (key)
            XTestFakeKeyEvent(dpy_, space, True, 0);
        else
            XTestFakeButtonEvent(dpy_, 1, True, 0);
        XSync(dpy_, False);
        std::this_thread::sleep_for(milliseconds(3));
        if (key)
            XTestFakeKeyEvent(dpy_, space, False, 0);
        else
            XTestFakeButtonEvent(dpy_, 1, False, 0);
        XFlush(dpy_);
        sent_ = Clock::now();
        XSync(dpy_, False);
        const auto had = Clock::now();
        if (trip)
            trip->push_back(Ms(had - sent_));
        return had;
    }

    // When the last release left for the server, before its reply.
    Clock::time_point sent() const { return sent_; }

private:
    Display* dpy_;
    Clock::time_point sent_;
};

std::int32_t Tick32(Clock::time_point t) {
    // steady_clock is CLOCK_MONOTONIC on Linux, the tick counter's clock.
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(duration_cast<milliseconds>(t.time_since_epoch()).count()));
}

void MeasureYardstick(Yardstick& y, pid_t server, double seconds) {
    ::kill(y.pid(), SIGCONT);
    std::this_thread::sleep_for(milliseconds(60)); // back to its steady beat
    const Sched s0 = ReadSched(y.pid()), x0 = ReadSched(server);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(duration<double>(seconds));
    const Sched s1 = ReadSched(y.pid()), x1 = ReadSched(server);
    const auto t1 = Clock::now();
    ::kill(y.pid(), SIGSTOP);
    y.meter.add(Seconds(t1 - t0), s1 - s0, x1 - x0);
}

void PlayTries(pm::FrmMain* window, PaintLog& log, int tries, pid_t server, Yardstick& bare,
               Yardstick& naive, Results& r, bool alternate) {
    const pid_t self = getpid();
    const pid_t inputTid = static_cast<pid_t>(syscall(SYS_gettid));
    Inputs x;
    if (!x.ok()) {
        std::fprintf(stderr, "no X connection with the XTest extension\n");
        return;
    }
    const auto [winId, buttonAt] = OnGame(window, [&] {
        auto* b = window->findChild<QPushButton*>(QStringLiteral("cmdAction"));
        return std::make_pair(static_cast<unsigned long>(window->winId()),
                              b->mapToGlobal(b->rect().center()));
    });
    x.focus(winId, buttonAt);
    std::this_thread::sleep_for(milliseconds(300));

    auto view = [&] {
        return OnGame(window, [&] {
            GameView v;
            v.stopped = window->round().state().stopped;
            v.tryCount = window->round().state().tryCount;
            v.pastTime = window->round().state().pastTime;
            v.startTick = window->round().state().startTick;
            v.clock = window->findChild<QLabel*>(QStringLiteral("lblTime"))->text().trimmed();
            v.paints.swap(log.times);
            return v;
        });
    };
    // Waits until the game has handled the input: what it shows changes.
    auto await = [&](auto done) {
        const auto until = Clock::now() + seconds(3);
        GameView v = view();
        while (!done(v) && Clock::now() < until) {
            std::this_thread::sleep_for(milliseconds(2));
            v = view();
        }
        return std::make_pair(done(v), v);
    };

    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> pauseMs(150, 500);
    std::uniform_int_distribution<int> holdUs(200000, 3000000);
    int tryCount = view().tryCount;
    int hold = 0;
    double visiblePartner = -1; // the CPU of this hold's visible try; none yet
    for (int i = 0; i < tries; ++i) {
        const bool hidden = alternate && i % 2 == 1;
        // Alternating, each pair of one hold is played by key or by mouse.
        const bool key = alternate ? (i / 2) % 2 == 0 : i % 2 == 0;
        if (!alternate || i % 2 == 0) {
            hold = holdUs(random);
            visiblePartner = -1;
        }
        if (alternate) // choosing the mode begins a new round
            tryCount = OnGame(window, [&] {
                if ((window->round().state().clockMode == pm::ClockMode::Hidden) != hidden)
                    window->findChild<QAction*>(QStringLiteral("mnuHideClock"))->trigger();
                return window->round().state().tryCount;
            });
        // Idle before the press: the game has nothing to time.
        const Sched i0 = ReadSched(self, inputTid);
        const auto w0 = WakesByThread(self, inputTid);
        const auto ti0 = Clock::now();
        std::this_thread::sleep_for(milliseconds(pauseMs(random)));
        const Sched i1 = ReadSched(self, inputTid);
        for (const auto& [name, n] : WakesByThread(self, inputTid))
            r.idleWakes[name] += n - (w0.count(name) ? w0.at(name) : 0);
        r.idle.add(Seconds(Clock::now() - ti0), i1 - i0, {});

        const auto started = x.press(key, &r.startTrip);
        const auto startSent = x.sent();
        const Sched g0 = ReadSched(self, inputTid), x0 = ReadSched(server);
        const auto tw0 = WakesByThread(self, inputTid);
        std::this_thread::sleep_until(started + microseconds(hold));
        const Sched g1 = ReadSched(self, inputTid), x1 = ReadSched(server);
        for (const auto& [name, n] : WakesByThread(self, inputTid))
            r.timedWakes[name] += n - (tw0.count(name) ? tw0.at(name) : 0);
        const auto before = Clock::now();
        const auto stopped = x.press(key, &r.stopTrip);
        const auto [seen, v] =
            await([&](const GameView& g) { return g.stopped == 1 && g.tryCount == tryCount + 1; });
        if (!seen) {
            ++r.lost;
            tryCount = v.tryCount;
            continue;
        }
        tryCount = v.tryCount;
        r.game.add(Seconds(before - started), g1 - g0, x1 - x0);
        const double cpu = (g1 - g0).run / Seconds(before - started);
        (hidden ? r.hiddenCpu : r.visibleCpu).push_back(cpu);
        if (!hidden)
            visiblePartner = cpu;
        else if (visiblePartner > 0)
            r.hiddenOverVisible.push_back(cpu / visiblePartner);
        r.errors.push_back(v.pastTime - Ms(stopped - started));
        r.sentErrors.push_back(v.pastTime - Ms(x.sent() - startSent));
        if (r.startTrip.back() <= kQuickTripMs && r.stopTrip.back() <= kQuickTripMs)
            r.quickErrors.push_back(v.pastTime - Ms(stopped - started));
        r.startLag.push_back(static_cast<double>(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(v.startTick) -
                                      static_cast<std::uint32_t>(Tick32(started)))));
        if (v.clock != QString::number(v.pastTime))
            ++r.clockMismatches;
        std::vector<Clock::time_point> timed;
        for (const auto& t : v.paints)
            if (t > started + milliseconds(50) && t < before)
                timed.push_back(t);
        r.frames += static_cast<long long>(timed.size());
        for (std::size_t k = 1; k < timed.size(); ++k)
            r.frameGaps.push_back(Ms(timed[k] - timed[k - 1]));

        if (tryCount >= 3) { // the round is over: もう一度, away from the idle measure
            x.press(key);    // もう一度
            if (!await([](const GameView& v) { return v.tryCount == 0; }).first)
                ++r.lost;
            tryCount = 0;
        }
        MeasureYardstick(bare, server, 0.3);
        MeasureYardstick(naive, server, 0.3);
        if ((i + 1) % 20 == 0)
            std::fprintf(stderr, "  %d tries\n", i + 1);
    }
}

using pm::bench::RunProbes;

QString Num(double v, int decimals = 3) { return QString::number(v, 'f', decimals); }

void Row(const QString& what, const QString& game, const QString& bare, const QString& naive,
         const QString& goal, std::optional<bool> met = std::nullopt) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", qPrintable(what), qPrintable(game),
                qPrintable(bare), qPrintable(naive), qPrintable(goal),
                met ? (*met ? "yes" : "no") : "");
}

} // namespace

int main(int argc, char** argv) {
    pm::Application app(argc, argv); // the game's own, event loop included
    int tries = 200;
    bool alternate = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--hidden-against-visible")
            alternate = true;
        else
            tries = std::max(1, std::atoi(argv[i]));
    }
    const pid_t server = static_cast<pid_t>(qEnvironmentVariableIntValue("XSERVER_PID"));
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "this benchmark needs an X server (DISPLAY)\n");
        return 1;
    }

    const QString dir = QCoreApplication::applicationDirPath();
    Yardstick bare, naive;
    bare.process.start(dir + "/bench_yardstick", {QStringLiteral("bare")});
    naive.process.start(dir + "/bench_yardstick", {QStringLiteral("naive")});

    QTemporaryDir config; // the benchmark's rounds never touch the player's table
    pm::QtTickCounter ticks;
    pm::IniSettingsStore settings(config.path());
    NullMessages messages;
    pm::Program program(pm::Services{ticks, settings}, messages);
    pm::FrmMain* window = program.ShowMain();
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "the main window was never exposed\n");
    PaintLog log;
    window->findChild<QLabel*>(QStringLiteral("lblTime"))->installEventFilter(&log);
    const double refresh = window->screen()->refreshRate();
    QTest::qWait(500);
    ::kill(bare.pid(), SIGSTOP);
    ::kill(naive.pid(), SIGSTOP);

    std::fprintf(stderr, "%d tries through XTest, screen %.1f Hz...\n", tries, refresh);
    Results r;
    QEventLoop loop;
    std::thread input([&] {
        PlayTries(window, log, tries, server, bare, naive, r, alternate);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    input.join();
    for (Yardstick* y : {&bare, &naive}) {
        ::kill(y->pid(), SIGCONT);
        y->process.kill();
        y->process.waitForFinished();
    }

    std::fprintf(stderr, "start-up...\n");
    const auto [gameStart, minimalStart] = RunProbes(dir);

    const auto [absErrors, mean] = bench::SpreadOf(r.errors);
    const double period = 1000.0 / refresh;
    const double fps = static_cast<double>(r.frames) / r.game.seconds;
    const double gap99 = bench::Percentile(r.frameGaps, 99);
    const double medAbs = bench::Median(absErrors), p99 = bench::Percentile(absErrors, 99);
    const double cpuBare = r.game.cpu() / bare.meter.cpu();
    const double cpuNaive = r.game.cpu() / naive.meter.cpu();
    const double startRatio = bench::Median(gameStart.ms) / bench::Median(minimalStart.ms);
    const double memRatio = bench::Median(gameStart.peakKiB) / bench::Median(minimalStart.peakKiB);

    std::printf(
        "\nPellimoran through X input: %zu tries (%d lost), %.0f s timed, screen %.1f Hz\n\n",
        r.errors.size(), r.lost, r.game.seconds, refresh);
    Row("measure", "game", "bare", "naive", "goal");
    std::printf("|---|---|---|---|---|---|\n");
    Row("record error, median \\|e\\| (ms)", Num(medAbs), "", "", "≤ 0.4", medAbs <= 0.4);
    Row("record error, 99th percentile \\|e\\| (ms)", Num(p99), "", "", "≤ 1.5", p99 <= 1.5);
    Row("record error, signed mean (ms)", Num(mean), "", "", "±0.2", std::abs(mean) <= 0.2);
    Row("record error, worst \\|e\\| (ms)", Num(bench::Percentile(absErrors, 100)), "", "", "");
    Row("CPU while timing (s/s)", Num(r.game.cpu(), 4), Num(bare.meter.cpu(), 4),
        Num(naive.meter.cpu(), 4), "");
    Row("game / yardstick CPU", "", Num(cpuBare, 2), Num(cpuNaive, 2), "≤ 1.0 / ≤ 0.2",
        cpuBare <= 1.0 && cpuNaive <= 0.2);
    Row("X server CPU meanwhile (s/s)", Num(r.game.serverCpu(), 4), Num(bare.meter.serverCpu(), 4),
        Num(naive.meter.serverCpu(), 4), "");
    Row("wake-ups/s while timing", Num(r.game.wakes(), 0), Num(bare.meter.wakes(), 0),
        Num(naive.meter.wakes(), 0), QStringLiteral("≤ %1").arg(2 * refresh, 0, 'f', 0),
        r.game.wakes() <= 2 * refresh);
    Row("wake-ups/s with no try timed", Num(r.idle.wakes(), 1), "", "", "0", r.idle.wakes() < 1);
    Row("CPU with no try timed (s/s)", Num(r.idle.cpu(), 5), "", "", "");
    Row("clock frames/s", Num(fps, 1), "", "", QStringLiteral("%1 ± 10 %").arg(refresh, 0, 'f', 1),
        std::abs(fps - refresh) <= 0.1 * refresh);
    Row("frame interval, 99th percentile (ms)", Num(gap99, 1), "", "",
        QStringLiteral("≤ %1").arg(1.5 * period, 0, 'f', 1), gap99 <= 1.5 * period);
    Row("CPU per clock frame (µs)", Num(r.game.cpu() / fps * 1e6, 0), "", "", "");
    if (alternate) {
        const double ratio = bench::Median(r.hiddenOverVisible);
        Row("CPU while timing, clock in view / hidden, medians (s/s)",
            Num(bench::Median(r.visibleCpu), 4) + " / " + Num(bench::Median(r.hiddenCpu), 4), "",
            "", "");
        Row(QStringLiteral("hidden / in view CPU, median of %1 pairs")
                .arg(r.hiddenOverVisible.size()),
            Num(ratio, 3), "", "", "≤ 1.0", ratio <= 1.0);
    }
    Row("start-up to first paint, game / minimal (ms)",
        Num(bench::Median(gameStart.ms), 1) + " / " + Num(bench::Median(minimalStart.ms), 1) +
            " = " + Num(startRatio, 2),
        "", "", "≤ 1.5×", startRatio <= 1.5);
    Row("peak memory, game / minimal (MiB)",
        Num(bench::Median(gameStart.peakKiB) / 1024, 1) + " / " +
            Num(bench::Median(minimalStart.peakKiB) / 1024, 1) + " = " + Num(memRatio, 2),
        "", "", "≤ 1.3×", memRatio <= 1.3);
    std::printf("\nThe clock showed another number than the record after %d stops. Start tick - "
                "input stamp: median %.1f ms (0 when the start is read from the input's own "
                "time). Yardsticks: %.0f s each, in slices between the tries.\n",
                r.clockMismatches, bench::Median(r.startLag), bare.meter.seconds);
    const auto [absSent, meanSent] = bench::SpreadOf(r.sentErrors);
    std::printf("Inputs stamped as they left for the server instead (before XSync): median |e| "
                "%.3f ms, 99th percentile %.3f ms, signed mean %+.3f ms.\n",
                bench::Median(absSent), bench::Percentile(absSent, 99), meanSent);
    const auto [absQuick, meanQuick] = bench::SpreadOf(r.quickErrors);
    std::printf("Tries whose two releases were both stamped within %.1f ms of leaving (%zu of "
                "%zu): median |e| %.3f ms, 99th percentile %.3f ms, worst %.3f ms, signed mean "
                "%+.3f ms.\n",
                kQuickTripMs, r.quickErrors.size(), r.errors.size(), bench::Median(absQuick),
                bench::Percentile(absQuick, 99), bench::Percentile(absQuick, 100), meanQuick);
    std::printf("XSync of the release took %.3f / %.3f ms (99th percentile) at the start / "
                "stop.\n",
                bench::Percentile(r.startTrip, 99), bench::Percentile(r.stopTrip, 99));
    std::printf("XSync of the release took %.3f ms at the start and %.3f ms at the stop "
                "(medians).\n",
                bench::Median(r.startTrip), bench::Median(r.stopTrip));
    std::fprintf(stderr, "\nwake-ups by thread, timed / idle (per s):\n");
    for (const auto& [name, n] : r.timedWakes)
        std::fprintf(stderr, "  %-24s %8.1f %8.2f\n", name.c_str(), n / r.game.seconds,
                     r.idleWakes[name] / r.idle.seconds);
    window->close();
    return 0;
}
