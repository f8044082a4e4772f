// The tick counter and the periodic timer.

#include "platform/periodic_timer.h"
#include "platform/qt_tick_counter.h"
#include "tests/events.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace pm;

class TestTiming : public QObject {
    Q_OBJECT

private slots:
    // The counter is the monotonic clock in whole milliseconds: a reading
    // is never behind one of the clock taken before it, nor ahead of one
    // taken after, however long the machine took between them; and across
    // a sleep it counts what passed.
    void tickCounterReadsTheMonotonicClock() {
        QCOMPARE(QElapsedTimer::clockType(), QElapsedTimer::MonotonicClock);
        QtTickCounter ticks;
        auto clockMs = [] { // the clock's own reading, in whole milliseconds
            QElapsedTimer clock;
            clock.start();
            return static_cast<std::uint32_t>(clock.msecsSinceReference());
        };
        const std::uint32_t before = clockMs();
        const auto read = static_cast<std::uint32_t>(ticks.GetTickCount());
        const std::uint32_t after = clockMs();
        QVERIFY2(read - before <= after - before, // modular: right across the wrap too
                 qPrintable(QStringLiteral("%1 not in %2..%3").arg(read).arg(before).arg(after)));

        const std::uint32_t start = clockMs();
        const std::int32_t first = ticks.GetTickCount();
        QTest::qSleep(30);
        const std::int32_t elapsed = ticks.GetTickCount() - first;
        const std::uint32_t end = clockMs();
        QVERIFY2(elapsed >= 29 && static_cast<std::uint32_t>(elapsed) <= end - start,
                 qPrintable(QStringLiteral("%1 not in 29..%2").arg(elapsed).arg(end - start)));
    }

    // Stopped when made, running at 1 ms, stopped again by 0: over both
    // sources, unpaced and paced to a frame rate. "Stopped" is seen against
    // a second timer of the same pace, which must fire three times meanwhile.
    void timerStartsAndStops_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<double>("hz");
        QTest::newRow("kernel timer, unpaced") << int(PeriodicTimer::Source::Best) << 0.0;
        QTest::newRow("kernel timer, 200 Hz") << int(PeriodicTimer::Source::Best) << 200.0;
        QTest::newRow("Qt timer, unpaced") << int(PeriodicTimer::Source::QtTimer) << 0.0;
        QTest::newRow("Qt timer, 200 Hz") << int(PeriodicTimer::Source::QtTimer) << 200.0;
    }
    void timerStartsAndStops() {
        QFETCH(int, source);
        QFETCH(double, hz);
        PeriodicTimer timer(nullptr, PeriodicTimer::Source(source));
        timer.setFrameRate(hz);
        QSignalSpy spy(&timer, &PeriodicTimer::timeout);
        QCOMPARE(timer.interval(), 0);
        auto aWhile = [&] { // three periods of a running timer like it
            PeriodicTimer yardstick(nullptr, PeriodicTimer::Source(source));
            yardstick.setFrameRate(hz);
            QSignalSpy ticks(&yardstick, &PeriodicTimer::timeout);
            yardstick.setInterval(1);
            return QTest::qWaitFor([&ticks] { return ticks.count() >= 3; }, pm::test::kWaitMs);
        };
        QVERIFY(aWhile());
        QCOMPARE(spy.count(), 0); // stopped at creation

        timer.setInterval(1);
        PM_TRY_VERIFY(spy.count() >= 3);
        timer.setInterval(0);
        QCoreApplication::processEvents();
        const int stoppedAt = spy.count();
        QVERIFY(aWhile());
        QCOMPARE(spy.count(), stoppedAt); // 0 stops it
    }

    // Paced to a frame rate, the timer fires once a frame: the period is the
    // frame's, never shorter than the interval.
    void framePacing_data() {
        QTest::addColumn<int>("interval");
        QTest::addColumn<double>("hz");
        QTest::addColumn<long long>("periodNs");
        QTest::newRow("unpaced") << 1 << 0.0 << 1000000LL;
        QTest::newRow("60 Hz") << 1 << 60.0 << 16666667LL;
        QTest::newRow("59.94 Hz") << 1 << 59.94 << 16683350LL;
        QTest::newRow("144 Hz") << 1 << 144.0 << 6944444LL;
        QTest::newRow("interval longer than a frame") << 20 << 120.0 << 20000000LL;
        QTest::newRow("stopped") << 0 << 60.0 << 16666667LL;
    }
    void framePacing() {
        QFETCH(int, interval);
        QFETCH(double, hz);
        QFETCH(long long, periodNs);
        for (auto source : {PeriodicTimer::Source::Best, PeriodicTimer::Source::QtTimer}) {
            PeriodicTimer timer(nullptr, source);
            timer.setFrameRate(hz);
            timer.setInterval(interval);
            QCOMPARE(timer.interval(), interval);
            QCOMPARE(timer.periodNs(), periodNs);
            timer.setInterval(0);
        }
    }

    // An event already due is delivered on request, the expirations that
    // passed folded into one; where none is due, nothing is.
    void dueEventIsDeliveredOnRequest() {
        PeriodicTimer timer;
        if (!timer.isKernelTimer())
            QSKIP("no kernel timer here");
        QSignalSpy spy(&timer, &PeriodicTimer::timeout);
        timer.deliverDue();
        QCOMPARE(spy.count(), 0); // stopped: nothing is due
        timer.setInterval(60000);
        timer.deliverDue();
        QCOMPARE(spy.count(), 0); // running, but its first event is a minute away
        timer.setInterval(1);
        QTest::qSleep(5); // due, but the event loop has not run
        timer.deliverDue();
        QCOMPARE(spy.count(), 1);
        timer.setInterval(0);
    }

    void kernelTimerOnLinux() {
#ifdef Q_OS_LINUX
        QVERIFY(PeriodicTimer().isKernelTimer());
#endif
        QVERIFY(!PeriodicTimer(nullptr, PeriodicTimer::Source::QtTimer).isKernelTimer());
    }
};

QTEST_GUILESS_MAIN(TestTiming)
#include "test_timing.moc"
