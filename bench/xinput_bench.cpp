// Plays the real game window through real X input and prints its tables.
//
// The game runs on this process's UI thread with the real tick counter and
// timer. An input thread, on an X connection of its own, presses Space or
// clicks the button through the X test extension at random moments and
// stamps each input on CLOCK_MONOTONIC right after the server has it
// (XSync). The recorded times are read back with blocking queued calls once
// the stop is seen. CPU and wake-ups come from the kernel's per-thread
// counters (/proc/<pid>/task/*/schedstat): the game (without the input
// thread), the X server, and three yardstick processes measured the same way
// after every try, in turn and in an order that alternates, each running
// alone while it is measured.
//
// Each hold (the time between start and stop) is played four times: with
// the clock in view at 4, 6 and 10 digits, and with the clock hidden. The
// digits come from a tick counter that runs ahead by 1,000, 100,000 or
// 1,000,000,000 ms between the try's first tick and the stop; the start and
// the stop are read at the inputs' own time stamps, so the record is the
// try's true time whatever the clock showed. Every figure is a median over
// tries (each try's CPU over its own frames, or over the yardstick slices
// measured right after it), not a total over the run.
//
// With --hold SECONDS [--digits N] the bench plays one try in view, held
// that long, and prints what it cost: for a profile, run it under
// valgrind --tool=callgrind, which then counts the timed part alone.
//
// Usage: pellimoran_xinput_bench [tries] | --hold SECONDS [--digits 4|6|10]
// (needs DISPLAY; XSERVER_PID for the X server's column)

#include "bench/startup_probe.h"
#include "bench/stats.h"
#include "platform/application.h"
#include "platform/ini_settings_store.h"
#include "platform/periodic_timer.h"
#include "platform/qt_tick_counter.h"
#include "ui/frm_main.h"
#include "ui/messages.h"
#include "ui/program_windows.h"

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

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono;
using Clock = steady_clock;

namespace {

// A release whose XSync took longer than this was stamped late by the
// bench: the server or this thread was busy elsewhere.
constexpr double kQuickTripMs = 1.0;
// Paints this soon after the start are the try's first, whole-label ones.
constexpr auto kSettle = milliseconds(50);
// Each yardstick runs this long after every try.
constexpr double kYardstickSeconds = 0.3;

double Seconds(Clock::duration d) { return duration<double>(d).count(); }
double Ms(Clock::duration d) { return duration<double, std::milli>(d).count(); }

struct NullMessages : pm::MessageSink {
    void ShowMessage(const std::string&) override {} // no modal box in a benchmark
};

// The real counter, run ahead by an offset from the first tick of a try on:
// the clock shows numbers of many digits while the start and the stop are
// still read at their inputs' stamps.
class AheadTicks : public pm::TickCounter {
public:
    std::int32_t GetTickCount() override {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(real_.GetTickCount()) +
                                         static_cast<std::uint32_t>(offset_.load()));
    }
    // From the next tick on (the input thread, before the start).
    void arm(std::int32_t offset) {
        const std::lock_guard lock(mutex_);
        armed_ = offset;
    }
    // The game's thread, after each tick.
    void ticked() {
        const std::lock_guard lock(mutex_);
        offset_ = armed_;
    }
    // Back to the real counter (the input thread, before the stop).
    void disarm() {
        const std::lock_guard lock(mutex_);
        armed_ = 0;
        offset_ = 0;
    }

private:
    pm::QtTickCounter real_;
    std::mutex mutex_;
    std::int32_t armed_ = 0;
    std::atomic<std::int32_t> offset_ = 0;
};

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

// Run time and times scheduled in, summed over a process's threads, and the
// time spent in the kernel (in clock ticks, a coarse count).
struct Sched {
    double run = 0;      // s
    long long wakes = 0; // times put on a CPU
    double system = 0;   // s
    Sched operator-(const Sched& o) const {
        return {run - o.run, wakes - o.wakes, system - o.system};
    }
};

// A thread's time in the kernel, from its stat (after the name's ')').
double SystemSeconds(const std::string& statPath) {
    std::ifstream in(statPath);
    std::string line;
    std::getline(in, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int k = 3; k <= 15 && fields >> field; ++k)
        if (k == 15)
            return std::atof(field.c_str()) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return 0;
}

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
            s.system += SystemSeconds(tasks.filePath(tid).toStdString() + "/stat");
        }
    }
    return s;
}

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

// A yardstick process and its CPU per second, wake-ups per second and the X
// server's CPU per second in each slice it ran.
struct Yardstick {
    const char* mode = "";
    QProcess process;
    std::vector<double> cpu, wakes, server;
    pid_t pid() const { return static_cast<pid_t>(process.processId()); }
};

// One try as measured.
struct Try {
    int digits = 0; // 0: the clock hidden
    int hold = 0;   // which hold it belongs to
    double seconds = 0;
    Sched game, server;
    long long frames = 0;                 // clock paints between start and stop
    double settledFps = 0;                // paints per second once the first had passed
    std::array<double, 3> yardstickCpu{}; // s/s of the slices after it: bare, naive, paced
    double cpuRate() const { return game.run / seconds; }
    double cpuPerFrameUs() const { return frames ? game.run / frames * 1e6 : NAN; }
    double serverPerFrameUs() const { return frames ? server.run / frames * 1e6 : NAN; }
};

struct Results {
    std::vector<Try> tries;
    std::vector<double> errors;      // recorded - time between the inputs, ms
    std::vector<double> sentErrors;  // the same, the inputs stamped as they left
    std::vector<double> quickErrors; // the same, tries whose stamps both came quickly

    std::vector<double> startLag;            // start tick - input stamp (ms of the monotonic clock)
    std::vector<double> frameGaps;           // ms between clock paints while timing, in view
    std::vector<double> startTrip, stopTrip; // ms the release's XSync took
    std::map<std::string, long long> idleWakes, timedWakes;
    double idleSeconds = 0, timedSeconds = 0;
    std::vector<double> idleCpu, idleWakeRate; // per pause before a try
    int clockMismatches = 0, lost = 0;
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

// How far ahead the counter runs for a clock of `digits` digits.
std::int32_t OffsetFor(int digits) {
    std::int32_t offset = digits > 0 ? 1 : 0;
    for (int d = 1; d < digits; ++d)
        offset *= 10;
    return offset;
}

double MeasureYardstick(Yardstick& y, pid_t server, double seconds) {
    ::kill(y.pid(), SIGCONT);
    std::this_thread::sleep_for(milliseconds(60)); // back to its steady beat
    const Sched s0 = ReadSched(y.pid()), x0 = ReadSched(server);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(duration<double>(seconds));
    const Sched s1 = ReadSched(y.pid()), x1 = ReadSched(server);
    const double secs = Seconds(Clock::now() - t0);
    ::kill(y.pid(), SIGSTOP);
    y.cpu.push_back((s1 - s0).run / secs);
    y.wakes.push_back(static_cast<double>((s1 - s0).wakes) / secs);
    y.server.push_back((x1 - x0).run / secs);
    return y.cpu.back();
}

// The game, driven from the input thread.
class Player {
public:
    Player(pm::FrmMain* window, const pm::GameState& state, PaintLog& log, AheadTicks& ticks,
           Results& r)
        : window_(window), state_(state), log_(log), ticks_(ticks), r_(r) {}

    bool begin() {
        if (!x_.ok()) {
            std::fprintf(stderr, "no X connection with the XTest extension\n");
            return false;
        }
        const auto [winId, buttonAt] = OnGame(window_, [&] {
            auto* b = window_->findChild<QPushButton*>(QStringLiteral("cmdAction"));
            return std::make_pair(static_cast<unsigned long>(window_->winId()),
                                  b->mapToGlobal(b->rect().center()));
        });
        x_.focus(winId, buttonAt);
        std::this_thread::sleep_for(milliseconds(300));
        tryCount_ = view().tryCount;
        return true;
    }

    GameView view() {
        return OnGame(window_, [&] {
            GameView v;
            v.stopped = state_.stopped;
            v.tryCount = state_.tryCount;
            v.pastTime = state_.pastTime;
            v.startTick = state_.startTick;
            v.clock = window_->findChild<QLabel*>(QStringLiteral("lblTime"))->text().trimmed();
            v.paints.swap(log_.times);
            return v;
        });
    }

    // Waits until the game has handled the input: what it shows changes.
    template <typename Done> std::pair<bool, GameView> await(Done done) {
        const auto until = Clock::now() + seconds(3);
        GameView v = view();
        while (!done(v) && Clock::now() < until) {
            std::this_thread::sleep_for(milliseconds(2));
            v = view();
        }
        return {done(v), v};
    }

    // Shows or hides the clock (a new round when it changes).
    void chooseHidden(bool hidden) {
        tryCount_ = OnGame(window_, [&] {
            if ((state_.clockMode == pm::ClockMode::Hidden) != hidden)
                window_->findChild<QAction*>(QStringLiteral("mnuHideClock"))->trigger();
            return state_.tryCount;
        });
    }

    // Plays one try held `holdUs`, the clock showing `digits` digits (0:
    // hidden, as it comes); `during` runs while it is held. Returns false
    // when the stop was never seen.
    template <typename During>
    bool play(bool key, int holdUs, int digits, pid_t server, Try& t, During during) {
        const pid_t self = getpid();
        ticks_.arm(OffsetFor(digits));
        const auto started = x_.press(key, &r_.startTrip);
        const auto startSent = x_.sent();
        const Sched g0 = ReadSched(self, inputTid_), x0 = ReadSched(server);
        const auto tw0 = WakesByThread(self, inputTid_);
        during(started);
        std::this_thread::sleep_until(started + microseconds(holdUs));
        const Sched g1 = ReadSched(self, inputTid_), x1 = ReadSched(server);
        for (const auto& [name, n] : WakesByThread(self, inputTid_))
            r_.timedWakes[name] += n - (tw0.count(name) ? tw0.at(name) : 0);
        const auto before = Clock::now();
        ticks_.disarm();
        const auto stopped = x_.press(key, &r_.stopTrip);
        const auto [seen, v] =
            await([&](const GameView& g) { return g.stopped == 1 && g.tryCount == tryCount_ + 1; });
        tryCount_ = v.tryCount;
        if (!seen) {
            ++r_.lost;
            return false;
        }
        t.digits = digits;
        t.seconds = Seconds(before - started);
        t.game = g1 - g0;
        t.server = x1 - x0;
        r_.timedSeconds += t.seconds;
        r_.errors.push_back(v.pastTime - Ms(stopped - started));
        r_.sentErrors.push_back(v.pastTime - Ms(x_.sent() - startSent));
        if (r_.startTrip.back() <= kQuickTripMs && r_.stopTrip.back() <= kQuickTripMs)
            r_.quickErrors.push_back(v.pastTime - Ms(stopped - started));
        r_.startLag.push_back(static_cast<double>(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(v.startTick) -
                                      static_cast<std::uint32_t>(Tick32(started)))));
        if (v.clock != QString::number(v.pastTime))
            ++r_.clockMismatches;
        std::vector<Clock::time_point> settled;
        for (const auto& p : v.paints) {
            if (p >= started && p < before)
                ++t.frames;
            if (p > started + kSettle && p < before)
                settled.push_back(p);
        }
        t.settledFps = static_cast<double>(settled.size()) / Seconds(before - started - kSettle);
        if (digits > 0)
            for (std::size_t k = 1; k < settled.size(); ++k)
                r_.frameGaps.push_back(Ms(settled[k] - settled[k - 1]));
        if (tryCount_ >= 3) { // the round is over: もう一度, away from the idle measure
            x_.press(key);    // もう一度
            if (!await([](const GameView& g) { return g.tryCount == 0; }).first)
                ++r_.lost;
            tryCount_ = 0;
        }
        return true;
    }

    // The game with nothing to time, for `ms`.
    void idle(int ms) {
        const pid_t self = getpid();
        const Sched i0 = ReadSched(self, inputTid_);
        const auto w0 = WakesByThread(self, inputTid_);
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(milliseconds(ms));
        const Sched i1 = ReadSched(self, inputTid_);
        const double secs = Seconds(Clock::now() - t0);
        for (const auto& [name, n] : WakesByThread(self, inputTid_))
            r_.idleWakes[name] += n - (w0.count(name) ? w0.at(name) : 0);
        r_.idleSeconds += secs;
        r_.idleCpu.push_back((i1 - i0).run / secs);
        r_.idleWakeRate.push_back(static_cast<double>((i1 - i0).wakes) / secs);
    }

private:
    pm::FrmMain* window_;
    const pm::GameState& state_;
    PaintLog& log_;
    AheadTicks& ticks_;
    Results& r_;
    Inputs x_;
    const pid_t inputTid_ = static_cast<pid_t>(syscall(SYS_gettid));
    int tryCount_ = 0;
};

// Each hold is played in these modes, in this order: digits in view, or 0
// for the clock hidden.
constexpr std::array<int, 4> kModes = {4, 6, 10, 0};

void PlayTries(Player& player, int tries, pid_t server, std::array<Yardstick*, 3> yardsticks,
               Results& r) {
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> pauseMs(150, 500);
    std::uniform_int_distribution<int> holdUs(200000, 3000000);
    int hold = 0;
    for (int i = 0; i < tries; ++i) {
        const int digits = kModes[static_cast<std::size_t>(i) % kModes.size()];
        if (i % kModes.size() == 0)
            hold = holdUs(random);
        // Each hold's tries are played by one input, key or mouse in turn.
        const bool key = (i / kModes.size()) % 2 == 0;
        player.chooseHidden(digits == 0);
        player.idle(pauseMs(random));
        Try t;
        t.hold = static_cast<int>(i / kModes.size());
        if (!player.play(key, hold, digits, server, t, [](Clock::time_point) {}))
            continue;
        // The yardsticks in an order that turns with every try.
        for (std::size_t k = 0; k < yardsticks.size(); ++k) {
            const std::size_t y = (k + static_cast<std::size_t>(i)) % yardsticks.size();
            t.yardstickCpu[y] = MeasureYardstick(*yardsticks[y], server, kYardstickSeconds);
        }
        r.tries.push_back(t);
        if ((i + 1) % 20 == 0)
            std::fprintf(stderr, "  %d tries\n", i + 1);
    }
}

using pm::bench::RunProbes;

QString Num(double v, int decimals = 3) { return QString::number(v, 'f', decimals); }

void Row(const QString& what, const QString& game, const QString& bare, const QString& naive,
         const QString& paced, const QString& goal, std::optional<bool> met = std::nullopt) {
    std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", qPrintable(what), qPrintable(game),
                qPrintable(bare), qPrintable(naive), qPrintable(paced), qPrintable(goal),
                met ? (*met ? "yes" : "no") : "");
}

template <typename F> std::vector<double> Of(const std::vector<Try>& tries, F f) {
    std::vector<double> values;
    for (const Try& t : tries)
        if (const double v = f(t); !std::isnan(v))
            values.push_back(v);
    return values;
}

// The tries of one mode.
std::vector<Try> InMode(const std::vector<Try>& tries, int digits) {
    std::vector<Try> in;
    for (const Try& t : tries)
        if (t.digits == digits)
            in.push_back(t);
    return in;
}

// Plays one try in view held `seconds`, for a profile: under callgrind the
// counts cover the held part alone, from half a second after the start to a
// tenth of a second before the stop.
int Profile(pm::FrmMain* window, const pm::GameState& state, PaintLog& log, AheadTicks& ticks,
            double seconds, int digits, pid_t server) {
    Results r;
    Try t;
    long long frames = 0, ticksSeen = 0;
    QMetaObject::Connection counting;
    auto during = [&](Clock::time_point started) {
        std::this_thread::sleep_until(started + milliseconds(500));
        OnGame(window, [&] {
            log.times.clear();
            counting = QObject::connect(window->timer1(), &pm::PeriodicTimer::timeout, window,
                                        [&] { ++ticksSeen; });
            CALLGRIND_ZERO_STATS;
            return 0;
        });
        std::this_thread::sleep_until(started +
                                      duration_cast<Clock::duration>(duration<double>(seconds)) -
                                      milliseconds(100));
        frames = OnGame(window, [&] {
            CALLGRIND_DUMP_STATS_AT("held try");
            QObject::disconnect(counting);
            return static_cast<long long>(log.times.size());
        });
    };
    QEventLoop loop;
    std::thread input([&] {
        Player player(window, state, log, ticks, r);
        if (player.begin()) {
            player.chooseHidden(false);
            player.play(true, static_cast<int>(seconds * 1e6), digits, server, t, during);
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    input.join();
    std::printf("held try of %.1f s at %d digits: %lld clock paints and %lld ticks while "
                "counted; over the whole try %.1f µs of CPU and %.1f µs of the X server's per "
                "paint; record error %.3f ms\n",
                seconds, digits, frames, ticksSeen, t.cpuPerFrameUs(), t.serverPerFrameUs(),
                r.errors.empty() ? NAN : r.errors.front());
    return frames > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    pm::Application app(argc, argv, pm::ApplicationWords()); // the game's own, event loop included
    int tries = 120;
    double holdSeconds = 0;
    int holdDigits = 4;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--hold" && i + 1 < argc)
            holdSeconds = std::atof(argv[++i]);
        else if (arg == "--digits" && i + 1 < argc)
            holdDigits = std::atoi(argv[++i]);
        else
            tries = std::max(1, std::atoi(argv[i]));
    }
    const pid_t server = static_cast<pid_t>(qEnvironmentVariableIntValue("XSERVER_PID"));
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "this benchmark needs an X server (DISPLAY)\n");
        return 1;
    }

    QTemporaryDir config; // the benchmark's rounds never touch the player's table
    AheadTicks ticks;
    pm::IniSettingsStore settings(config.path());
    NullMessages messages;
    pm::ProgramWindows program(pm::OutsideWorld{ticks, settings}, messages);
    pm::FrmMain* window = program.ShowMain();
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "the main window was never exposed\n");
    QObject::connect(window->timer1(), &pm::PeriodicTimer::timeout, window,
                     [&] { ticks.ticked(); });
    PaintLog log;
    window->findChild<QLabel*>(QStringLiteral("lblTime"))->installEventFilter(&log);
    const double refresh = window->screen()->refreshRate();
    if (holdSeconds > 0)
        return Profile(window, program.state(), log, ticks, holdSeconds, holdDigits, server);

    const QString dir = QCoreApplication::applicationDirPath();
    Yardstick bare, naive, paced;
    bare.mode = "bare";
    naive.mode = "naive";
    paced.mode = "paced";
    for (Yardstick* y : {&bare, &naive, &paced})
        y->process.start(dir + "/bench_yardstick", {QString::fromLatin1(y->mode)});
    QTest::qWait(500);
    for (Yardstick* y : {&bare, &naive, &paced})
        ::kill(y->pid(), SIGSTOP);

    std::fprintf(stderr, "%d tries through XTest, screen %.1f Hz...\n", tries, refresh);
    Results r;
    QEventLoop loop;
    std::thread input([&] {
        Player player(window, program.state(), log, ticks, r);
        if (player.begin())
            PlayTries(player, tries, server, {&bare, &naive, &paced}, r);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    input.join();
    for (Yardstick* y : {&bare, &naive, &paced}) {
        ::kill(y->pid(), SIGCONT);
        y->process.kill();
        y->process.waitForFinished();
    }

    std::fprintf(stderr, "start-up...\n");
    const auto [gameStart, minimalStart] = RunProbes(dir);

    const std::vector<Try> shown = [&] {
        std::vector<Try> v;
        for (const Try& t : r.tries)
            if (t.digits > 0)
                v.push_back(t);
        return v;
    }();
    const std::vector<Try> four = InMode(r.tries, 4);
    auto median = [](const std::vector<Try>& tries, auto f) { return bench::Median(Of(tries, f)); };
    auto ratioTo = [](std::size_t y) {
        return [y](const Try& t) { return t.cpuRate() / t.yardstickCpu[y]; };
    };
    const auto [absErrors, mean] = bench::SpreadOf(r.errors);
    const double period = 1000.0 / refresh;
    const double fps = median(shown, [](const Try& t) { return t.settledFps; });
    const double gap99 = bench::Percentile(r.frameGaps, 99);
    const double medAbs = bench::Median(absErrors), p99 = bench::Percentile(absErrors, 99);
    const double perFrame = median(shown, [](const Try& t) { return t.cpuPerFrameUs(); });
    const double overBare = median(shown, ratioTo(0));
    const double overNaive = median(shown, ratioTo(1));
    const double overPaced = median(shown, ratioTo(2));
    const double wakes = median(shown, [](const Try& t) { return t.game.wakes / t.seconds; });
    const double idleWakes = bench::Median(r.idleWakeRate);
    const double startRatio = bench::Median(gameStart.ms) / bench::Median(minimalStart.ms);
    const double memRatio = bench::Median(gameStart.peakKiB) / bench::Median(minimalStart.peakKiB);

    std::printf("\nPellimoran through X input: %zu tries (%d lost), %.0f s timed, screen %.1f Hz; "
                "medians over the tries with the clock in view (%zu) unless said\n\n",
                r.tries.size(), r.lost, r.timedSeconds, refresh, shown.size());
    Row("measure", "game", "bare", "naive", "paced", "goal");
    std::printf("|---|---|---|---|---|---|---|\n");
    Row("record error, median \\|e\\| (ms), all tries", Num(medAbs), "", "", "", "≤ 0.4",
        medAbs <= 0.4);
    Row("record error, 99th percentile \\|e\\| (ms)", Num(p99), "", "", "", "≤ 1.5", p99 <= 1.5);
    Row("record error, signed mean (ms)", Num(mean), "", "", "", "±0.2", std::abs(mean) <= 0.2);
    Row("record error, worst \\|e\\| (ms)", Num(bench::Percentile(absErrors, 100)), "", "", "", "");
    Row("CPU while timing (s/s)", Num(median(shown, [](const Try& t) { return t.cpuRate(); }), 4),
        Num(bench::Median(bare.cpu), 4), Num(bench::Median(naive.cpu), 4),
        Num(bench::Median(paced.cpu), 4), "");
    Row("game / yardstick CPU, median of each try over the slices after it", "", Num(overBare, 2),
        Num(overNaive, 2), Num(overPaced, 2), "≤ 0.5 (bare)", overBare <= 0.5);
    Row("X server CPU meanwhile (s/s)",
        Num(median(shown, [](const Try& t) { return t.server.run / t.seconds; }), 4),
        Num(bench::Median(bare.server), 4), Num(bench::Median(naive.server), 4),
        Num(bench::Median(paced.server), 4), "");
    Row("wake-ups/s while timing", Num(wakes, 0), Num(bench::Median(bare.wakes), 0),
        Num(bench::Median(naive.wakes), 0), Num(bench::Median(paced.wakes), 0),
        QStringLiteral("≤ %1").arg(2 * refresh, 0, 'f', 0), wakes <= 2 * refresh);
    Row("wake-ups/s with no try timed", Num(idleWakes, 1), "", "", "", "0", idleWakes < 1);
    Row("CPU with no try timed (s/s)", Num(bench::Median(r.idleCpu), 5), "", "", "", "");
    Row("clock frames/s", Num(fps, 1), "", "", "",
        QStringLiteral("%1 ± 10 %").arg(refresh, 0, 'f', 1),
        std::abs(fps - refresh) <= 0.1 * refresh);
    Row("frame interval, 99th percentile (ms)", Num(gap99, 1), "", "", "",
        QStringLiteral("≤ %1").arg(1.5 * period, 0, 'f', 1), gap99 <= 1.5 * period);
    Row("CPU per clock frame (µs)", Num(perFrame, 0), "", "", "", "≤ 100", perFrame <= 100);
    double gameRun = 0, gameSystem = 0, serverRun = 0, serverSystem = 0;
    for (const Try& t : shown) {
        gameRun += t.game.run;
        gameSystem += t.game.system;
        serverRun += t.server.run;
        serverSystem += t.server.system;
    }
    Row("share of the CPU in the kernel while timing, all tries in view (the X server's)",
        QStringLiteral("%1 % (%2 %)")
            .arg(100 * gameSystem / gameRun, 0, 'f', 0)
            .arg(100 * serverSystem / serverRun, 0, 'f', 0),
        "", "", "", "");
    // The same label painted every millisecond and once a frame: the same
    // instructions per paint, so what a paint costs beyond them at 60 Hz is
    // what waking to it costs on this machine.
    const double naivePerPaint = bench::Median(naive.cpu) / bench::Median(naive.wakes) * 1e6;
    const double pacedPerPaint = bench::Median(paced.cpu) / bench::Median(paced.wakes) * 1e6;
    Row("CPU per paint of a plain label (µs), painted every 1 ms / once a frame", "", "",
        Num(naivePerPaint, 0), Num(pacedPerPaint, 0), "");
    Row("the same paint once a frame / every 1 ms", "", "", "",
        Num(pacedPerPaint / naivePerPaint, 2), "");

    // The hidden clock against the same hold in view at 4 digits.
    std::vector<double> hiddenOverVisible;
    for (const Try& h : InMode(r.tries, 0))
        for (const Try& v : four)
            if (v.hold == h.hold)
                hiddenOverVisible.push_back(h.cpuRate() / v.cpuRate());
    const double hiddenRatio = bench::Median(hiddenOverVisible);
    Row(QStringLiteral("hidden / in view (4 digits) CPU, median of %1 holds")
            .arg(hiddenOverVisible.size()),
        Num(hiddenRatio, 3), "", "", "", "≤ 1.0", hiddenRatio <= 1.0);
    Row("start-up to first paint, game / minimal (ms)",
        Num(bench::Median(gameStart.ms), 1) + " / " + Num(bench::Median(minimalStart.ms), 1) +
            " = " + Num(startRatio, 2),
        "", "", "", "≤ 1.5×", startRatio <= 1.5);
    Row("peak memory, game / minimal (MiB)",
        Num(bench::Median(gameStart.peakKiB) / 1024, 1) + " / " +
            Num(bench::Median(minimalStart.peakKiB) / 1024, 1) + " = " + Num(memRatio, 2),
        "", "", "", "≤ 1.3×", memRatio <= 1.3);

    std::printf("\nThe clock's cost by the number of digits it shows (medians over tries):\n\n");
    std::printf("| clock | tries | CPU per frame (µs) | X server CPU per frame (µs) | frames/s | "
                "game / bare | CPU while timing (s/s) |\n|---|---|---|---|---|---|---|\n");
    for (const int digits : kModes) {
        const std::vector<Try> in = InMode(r.tries, digits);
        // A hidden clock paints a few frames at its start, then none.
        auto perFrame = [&](auto f) {
            return digits ? Num(median(in, f), 0) : QStringLiteral("—");
        };
        std::printf(
            "| %s | %zu | %s | %s | %s | %s | %s |\n",
            qPrintable(digits ? QStringLiteral("%1 digits").arg(digits) : QStringLiteral("hidden")),
            in.size(), qPrintable(perFrame([](const Try& t) { return t.cpuPerFrameUs(); })),
            qPrintable(perFrame([](const Try& t) { return t.serverPerFrameUs(); })),
            qPrintable(digits ? Num(median(in, [](const Try& t) { return t.settledFps; }), 1)
                              : QStringLiteral("—")),
            qPrintable(Num(median(in, ratioTo(0)), 2)),
            qPrintable(Num(median(in, [](const Try& t) { return t.cpuRate(); }), 4)));
    }

    std::printf("\nThe clock showed another number than the record after %d stops. Start tick - "
                "input stamp: median %.1f ms (0 when the start is read from the input's own "
                "time). Yardsticks: %.1f s each after every try.\n",
                r.clockMismatches, bench::Median(r.startLag), kYardstickSeconds);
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
        std::fprintf(stderr, "  %-24s %8.1f %8.2f\n", name.c_str(), n / r.timedSeconds,
                     r.idleWakes[name] / r.idleSeconds);
    window->close();
    return 0;
}
