// What a thread's wake-up costs on this machine: the CPU a process spends
// per wake-up of a thread that was idle, without a toolkit. A frame of the
// clock on Wayland wakes the game's threads about ten times (the display
// socket's events are read on threads of the toolkit's own and handed to
// the main thread), on X11 about once; this gives the price of each.
//
// Two ways, each after an idle pause like the one between frames: a thread
// woken by a timer alone (one wake-up per pass), and that thread passing a
// byte to a second thread through a pipe and waiting for its answer (three
// wake-ups per pass: the timer's, the second thread's, the answer's). The
// difference per pass, halved, is the price of a wake-up by another thread.
//   wake_cost [PASSES [PAUSE_US]]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

double ProcessCpuUs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

void Pause(long us) {
    const timespec pause{us / 1000000, (us % 1000000) * 1000};
    nanosleep(&pause, nullptr);
}

// CPU per pass in µs, over `passes` passes of `pass` after a pause each.
template <typename Pass> double CpuPerPass(int passes, long pauseUs, Pass pass) {
    const double before = ProcessCpuUs();
    for (int i = 0; i < passes; ++i) {
        Pause(pauseUs);
        pass();
    }
    return (ProcessCpuUs() - before) / passes;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::atoi(argv[1]) : 500;
    const long pauseUs = argc > 2 ? std::atol(argv[2]) : 8000;
    int there[2], back[2];
    if (pipe(there) != 0 || pipe(back) != 0)
        return 1;
    std::thread echo([&] {
        char byte;
        while (read(there[0], &byte, 1) == 1 && byte != 'q')
            if (write(back[1], &byte, 1) != 1)
                break;
    });
    std::vector<double> alone, echoed;
    for (int round = 0; round < 7; ++round) { // alternated, against drift
        alone.push_back(CpuPerPass(passes, pauseUs, [] {}));
        echoed.push_back(CpuPerPass(passes, pauseUs, [&] {
            char byte = 'x';
            if (write(there[1], &byte, 1) != 1 || read(back[0], &byte, 1) != 1)
                std::abort();
        }));
    }
    const char quit = 'q';
    if (write(there[1], &quit, 1) != 1)
        return 1;
    echo.join();
    const double a = Median(alone), e = Median(echoed);
    std::printf("pause %ld µs, %d passes x 7 rounds (medians)\n", pauseUs, passes);
    std::printf("woken by a timer alone:          %6.1f µs of CPU a pass (1 wake-up)\n", a);
    std::printf("and a byte there and back:       %6.1f µs of CPU a pass (3 wake-ups)\n", e);
    std::printf("a wake-up by another thread:     %6.1f µs of CPU\n", (e - a) / 2);
    return 0;
}
