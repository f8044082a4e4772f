// The tick counter and the periodic timer.

#include "platform/periodic_timer.h"
#include "platform/qt_tick_counter.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace pm;

class TestTimingServices : public QObject {
    Q_OBJECT

private slots:
    void tickCounterReadsTheMonotonicClock() {
        QCOMPARE(QElapsedTimer::clockType(), QElapsedTimer::MonotonicClock);
        QtTickCounter ticks;
        QElapsedTimer clock;
        clock.start();
        const auto expected =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(clock.msecsSinceReference()));
        QVERIFY(std::abs(static_cast<long long>(ticks.GetTickCount()) - expected) <= 1);

        const std::int32_t first = ticks.GetTickCount();
        QTest::qSleep(30);
        const std::int32_t elapsed = ticks.GetTickCount() - first;
        QVERIFY2(elapsed >= 29 && elapsed <= clock.elapsed() + 1,
                 qPrintable(QString::number(elapsed)));
    }

    void timer_data() {
        QTest::addColumn<int>("source");
        QTest::newRow("best") << int(PeriodicTimer::Source::Best);
        QTest::newRow("qt") << int(PeriodicTimer::Source::QtTimer);
    }
    void timer() {
        QFETCH(int, source);
        PeriodicTimer timer(nullptr, PeriodicTimer::Source(source));
        QSignalSpy spy(&timer, &PeriodicTimer::timeout);
        QCOMPARE(timer.interval(), 0);
        QTest::qWait(20);
        QCOMPARE(spy.count(), 0); // stopped at creation

        timer.setInterval(1);
        QTRY_VERIFY(spy.count() >= 5);
        timer.setInterval(0);
        QCoreApplication::processEvents();
        const int stoppedAt = spy.count();
        QTest::qWait(20);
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

    void pacedTimerRunsAndStops() {
        PeriodicTimer timer;
        QSignalSpy spy(&timer, &PeriodicTimer::timeout);
        timer.setFrameRate(200);
        timer.setInterval(1);
        QTRY_VERIFY(spy.count() >= 3);
        timer.setInterval(0);
        QCoreApplication::processEvents();
        const int stoppedAt = spy.count();
        QTest::qWait(30);
        QCOMPARE(spy.count(), stoppedAt);
    }

    void dueEventIsDeliveredOnRequest() {
        PeriodicTimer timer;
        if (!timer.isKernelTimer())
            QSKIP("no kernel timer here");
        QSignalSpy spy(&timer, &PeriodicTimer::timeout);
        timer.deliverDue();
        QCOMPARE(spy.count(), 0); // stopped: nothing is due
        timer.setInterval(1);
        QTest::qSleep(5); // due, but the event loop has not run
        timer.deliverDue();
        QCOMPARE(spy.count(), 1);
        timer.deliverDue(); // delivered: nothing more is due right now
        QVERIFY(spy.count() <= 2);
        timer.setInterval(0);
    }

    void kernelTimerOnLinux() {
#ifdef Q_OS_LINUX
        QVERIFY(PeriodicTimer().isKernelTimer());
#endif
        QVERIFY(!PeriodicTimer(nullptr, PeriodicTimer::Source::QtTimer).isKernelTimer());
    }
};

QTEST_GUILESS_MAIN(TestTimingServices)
#include "test_timing_services.moc"
