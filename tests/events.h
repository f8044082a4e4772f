#pragma once
// Waiting for the event loop instead of the clock: "nothing happened" is
// known once the events that were due have run.

#include <QCoreApplication>
#include <QTest>

namespace pm::test {

// How long a test waits for an event before it gives up: long enough for a
// loaded machine, as no test concludes anything from the wait itself. The
// number is the scripts' too (tests/wait_budget.sh).
#ifndef PELLIMORAN_WAIT_MS
#error "PELLIMORAN_WAIT_MS comes from tests/wait_budget.sh through the CMake of the tests"
#endif
inline constexpr int kWaitMs = PELLIMORAN_WAIT_MS;

// Qt's QTRY_* with the wait above in place of Qt's own five seconds.
#define PM_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::pm::test::kWaitMs)
#define PM_TRY_VERIFY2(expr, message) QTRY_VERIFY2_WITH_TIMEOUT(expr, message, ::pm::test::kWaitMs)
#define PM_TRY_COMPARE(actual, expected)                                                           \
    QTRY_COMPARE_WITH_TIMEOUT(actual, expected, ::pm::test::kWaitMs)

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
