#pragma once
// Starts a start-up probe (startup_game, startup_minimal) and keeps what it
// reports: the time to its first paint and its peak memory.

#include <QProcess>
#include <QString>

#include <chrono>
#include <cstdio>
#include <vector>

namespace pm::bench {

struct Startup {
    std::vector<double> ms, peakKiB;
};

inline void RunProbe(const QString& program, Startup& into) {
    using namespace std::chrono;
    QProcess process;
    const auto before = steady_clock::now();
    process.start(program, {});
    process.waitForFinished(30000);
    long long paintNs = 0;
    long peak = 0;
    if (std::sscanf(process.readAllStandardOutput().constData(), "%lld %ld", &paintNs, &peak) != 2)
        return;
    into.ms.push_back((paintNs - duration_cast<nanoseconds>(before.time_since_epoch()).count()) /
                      1e6);
    into.peakKiB.push_back(static_cast<double>(peak));
}

// The game's probe and a minimal Qt program's, in `dir`, started in turn so
// that drift of the machine hits both alike.
struct Startups {
    Startup game, minimal;
};

inline Startups RunProbes(const QString& dir, int rounds = 15) {
    Startups s;
    for (int i = 0; i < rounds; ++i) {
        RunProbe(dir + "/startup_game", s.game);
        RunProbe(dir + "/startup_minimal", s.minimal);
    }
    return s;
}

} // namespace pm::bench
