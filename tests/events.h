#pragma once
// Waiting for the event loop instead of the clock: "nothing happened" is
// known once the events that were due have run.

#include <QCoreApplication>
#include <QTest>

namespace pm::test {

// How long a test waits for an event before it gives up: long enough for a
// loaded machine, as no test concludes anything from the wait itself.
inline constexpr int kWaitMs = 60000;

// Runs every event posted so far, then those they posted in turn, for a few
// generations: a queued call placed behind them has run each time. False
// when the loop never got there.
inline bool RunPostedEvents(int generations = 3) {
    for (int i = 0; i < generations; ++i) {
        bool reached = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&reached] { return reached; }, kWaitMs))
            return false;
    }
    return true;
}

} // namespace pm::test
