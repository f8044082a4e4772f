// The running clock and the moments a try is timed at: what the clock shows
// after a stop, the stop's own tick, the timer's pace, and input stamps.

#include "platform/periodic_timer.h"
#include "services/input_clock.h"
#include "tests/events.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/ui_fixture.h"
#include "ui/clock_label.h"
#include "ui/frm_main.h"

#include <QAbstractEventDispatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

using namespace pm;

class TestClock : public test::MainWindowTest {
    Q_OBJECT

private:
    void startAt(std::int32_t ms) {
        fake_->ticks.now = ms;
        click("cmdAction");
    }
    void frameAt(std::int32_t ms) { tickAt(ms); }
    void stopAt(std::int32_t ms) {
        fake_->ticks.now = ms;
        QTest::mouseClick(button("cmdStop"), Qt::LeftButton);
    }
    // Timers of the window and of every object in it that run now.
    QStringList runningTimers() const {
        QStringList running;
        if (window_->timer1()->interval() != 0)
            running << QStringLiteral("Timer1");
        QList<QObject*> objects = window_->findChildren<QObject*>();
        objects << window_;
        for (QObject* o : objects) {
            if (auto* t = qobject_cast<QTimer*>(o); t && t->isActive())
                running << o->objectName() + QStringLiteral(" (QTimer)");
            if (!QAbstractEventDispatcher::instance()->registeredTimers(o).isEmpty())
                running << o->objectName() + QStringLiteral(" (timer event)");
        }
        return running;
    }

private slots:
    // The stop records the tick of its own moment, read from the counter;
    // before the counter moves it records pastTime as it stood. A frame
    // shown or still due never leaves another number on the clock.
    void stopRecordsTheTickOfItsMoment_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("frames");
        QTest::addColumn<int>("stop");
        QTest::addColumn<bool>("framePending");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("no frame yet") << 1000 << QList<int>{} << 1007 << false << "7";
        QTest::newRow("between frames") << 1000 << QList<int>{1017, 1034} << 1040 << false << "40";
        QTest::newRow("frame pending") << 1000 << QList<int>{1017} << 1040 << true << "40";
        QTest::newRow("stop before the frame it beat")
            << 1000 << QList<int>{1017, 1034} << 1030 << false << "30";
        QTest::newRow("counter never moved") << 1000 << QList<int>{} << 1000 << false << "0";
        QTest::newRow("counter never moved, frame pending")
            << 1000 << QList<int>{} << 1000 << true << "0";
        QTest::newRow("across the wrap") << -5 << QList<int>{5} << 12 << true << "17";
    }
    void stopRecordsTheTickOfItsMoment() {
        QFETCH(int, start);
        QFETCH(QList<int>, frames);
        QFETCH(int, stop);
        QFETCH(bool, framePending);
        QFETCH(QString, recorded);
        startAt(start);
        for (int ms : frames)
            frameAt(ms);
        fake_->ticks.now = stop;
        if (framePending) // a frame falls due and waits behind the click
            QTest::qSleep(static_cast<int>(window_->timer1()->periodNs() / 1000000) + 5);
        stopAt(stop);
        QCOMPARE(label(QStringLiteral("lblPastTime(1)"))->text(), recorded);
        QCOMPARE(label(QStringLiteral("lblTime"))->text().trimmed(), recorded);
        QVERIFY(clockSettled());
        QCOMPARE(label(QStringLiteral("lblTime"))->text().trimmed(), recorded);
        QCOMPARE(fake_->program.state().pastTime, recorded.toInt());
    }

    // A frame repaints only the digits that changed: what is on the screen
    // afterwards is the whole number, as a fresh paint of the label draws it.
    void framesLeaveTheWholeNumberOnScreen() {
        auto* clock = window_->findChild<ClockLabel*>(QStringLiteral("lblTime"));
        startAt(0);
        QStringList shown;
        for (int ms : {1234, 1239, 1299, 1300, 9999, 10000, 10001, 123456, 123457, 2147483647}) {
            frameAt(ms); // a frame of its own: the last one is on screen
            PM_TRY_COMPARE(clock->text().trimmed(), QString::number(ms));
            QCoreApplication::processEvents(); // a resized label's own paint
            const QRect box(clock->mapTo(window_, QPoint(0, 0)), clock->size());
            const QImage onScreen =
                window_->screen()
                    ->grabWindow(window_->winId(), box.x(), box.y(), box.width(), box.height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
            const QImage fresh = clock->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QVERIFY2(onScreen == fresh, qPrintable(QString::number(ms)));
        }
        stopAt(2147483647);
    }

    // Over a whole round and the next start: a timer runs only while a try
    // is timed.
    void noTimerRunsWhileNoTryIsTimed() {
        QVERIFY(test::RunPostedEvents()); // what the window's showing set going
        QCOMPARE(runningTimers(), QStringList());
        for (int k = 0; k < 3; ++k) {
            startAt(10000 * k);
            QCOMPARE(runningTimers(), QStringList{QStringLiteral("Timer1")});
            frameAt(10000 * k + 17);
            frameAt(10000 * k + 34);
            stopAt(10000 * k + 40);
            QCOMPARE(runningTimers(), QStringList());
            QVERIFY(test::RunPostedEvents()); // nor one set going after the stop
            QCOMPARE(runningTimers(), QStringList());
        }
        QTest::mouseClick(button("cmdAgain"), Qt::LeftButton);
        QCOMPARE(runningTimers(), QStringList());
    }

    // The clock wakes once per frame of the screen the window is on.
    void framePacingFollowsTheScreen() {
        const qreal hz = window_->screen()->refreshRate();
        QVERIFY(hz > 0);
        startAt(0);
        QCOMPARE(window_->timer1()->interval(), 1);
        // The frame periods of the rates a screen reports, worked out by hand.
        const std::pair<qreal, long long> periods[] = {
            {60.0, 16666667}, {59.94, 16683350}, {75.0, 13333333}, {120.0, 8333333},
            {144.0, 6944444}, {165.0, 6060606},  {240.0, 4166667}};
        const auto* row = std::find_if(std::begin(periods), std::end(periods),
                                       [hz](const auto& p) { return qFuzzyCompare(p.first, hz); });
        QVERIFY2(row != std::end(periods), qPrintable(QStringLiteral("no row for %1 Hz").arg(hz)));
        QCOMPARE(window_->timer1()->periodNs(), row->second);
        stopAt(100);
    }
};

// An input clock whose queue's message stamps a test records itself.
struct InputClockWithMessages : InputClock {
    using InputClock::InputClock;
    MessageStamps& messages() { return messages_; }
};

// The counter read at an input's own time stamp.
class TestInputClock : public QObject {
    Q_OBJECT

private slots:
    void reading_data() {
        using enum InputClock::Stamps;
        QTest::addColumn<InputClock::Stamps>("stamps");
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("stamp");  // of the release; -1: no input
        QTest::addColumn<bool>("press"); // a press after the release
        QTest::addColumn<int>("read");
        QTest::newRow("stamp on the counter's clock") << Events << 1000 << 996 << false << 996;
        QTest::newRow("stamp of this very millisecond") << Events << 1000 << 1000 << false << 1000;
        QTest::newRow("synthetic stamp") << None << 1000 << 996 << false << 1000;
        QTest::newRow("stale stamp") << Events << 5000 << 996 << false << 5000;
        QTest::newRow("stamp 250 ms old, the oldest used")
            << Events << 5000 << 4750 << false << 4750;
        QTest::newRow("stamp 251 ms old, stale") << Events << 5000 << 4749 << false << 5000;
        QTest::newRow("stamp from the future") << Events << 1000 << 1010 << false << 1000;
        QTest::newRow("no input") << Events << 1000 << -1 << false << 1000;
        QTest::newRow("pressed again since") << Events << 1000 << 996 << true << 1000;
        QTest::newRow("across the wrap") << Events << 3 << -4 << false << -4;
        QTest::newRow("counter at the message") << Messages << 1000 << 996 << false << 996;
        QTest::newRow("message 251 ms old, stale") << Messages << 5000 << 4749 << false << 5000;
        QTest::newRow("message, pressed again since") << Messages << 1000 << 996 << true << 1000;
        QTest::newRow("no message") << Messages << 1000 << -1 << false << 1000;
    }
    void reading() {
        QFETCH(InputClock::Stamps, stamps);
        QFETCH(int, counter);
        QFETCH(int, stamp);
        QFETCH(bool, press);
        QFETCH(int, read);
        FakeTicks ticks;
        ticks.now = counter;
        InputClockWithMessages clock(ticks, stamps);
        QObject button;
        clock.watch(&button);
        if (stamp != -1) {
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            if (stamps == InputClock::Stamps::Messages) {
                // The message's own stamp is the system's coarse one.
                clock.messages().Record(MessageStamps::Kind::ButtonUp, stamp);
                release.setTimestamp(static_cast<quint32>(stamp - 15));
            } else {
                release.setTimestamp(static_cast<quint32>(stamp));
            }
            QCoreApplication::sendEvent(&button, &release);
        }
        if (press) {
            QKeyEvent keyPress(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
            QCoreApplication::sendEvent(&button, &keyPress);
        }
        {
            const InputClock::Reading atInput(clock);
            QCOMPARE(clock.GetTickCount(), read);
        }
        QCOMPARE(clock.GetTickCount(), counter); // the reading has ended
        const InputClock::Reading again(clock);
        QCOMPARE(clock.GetTickCount(), counter); // one input, one reading
    }
};

// Which message an event takes its stamp from: the latest of its kind, taken
// from the queue before the toolkit made the event; older ones are done with.
class TestMessageStamps : public QObject {
    Q_OBJECT

private slots:
    void take_data() {
        // Messages as "<kind><ms>": k/K key down/up, b/B button down/up. Takes
        // as kinds; what each gives, "-" for nothing.
        QTest::addColumn<QString>("messages");
        QTest::addColumn<QString>("takes");
        QTest::addColumn<QString>("given");
        auto row = [](const char* name, const char* messages, const char* takes,
                      const char* given) {
            QTest::newRow(name) << QString::fromLatin1(messages) << QString::fromLatin1(takes)
                                << QString::fromLatin1(given);
        };
        row("a click", "b100 B180", "b B", "100 180");
        row("both messages before either event", "k100 K103", "k K", "100 103");
        row("the latest of its kind", "K100 k900 K980", "K", "980");
        row("older ones done with", "K100 k900 K980", "K k", "980 -");
        row("a newer message kept", "B100 b200 B250", "b B", "200 250");
        row("no message of its kind", "k100 K150", "B", "-");
        row("each message once", "B100", "B B", "100 -");
        row("the newest 16 kept", "K1 k2 k3 k4 k5 k6 k7 k8 k9 k10 k11 k12 k13 k14 k15 k16 k17", "K",
            "-");
    }
    void take() {
        QFETCH(QString, messages);
        QFETCH(QString, takes);
        QFETCH(QString, given);
        auto kindOf = [](QChar c) {
            return std::array{MessageStamps::Kind::KeyDown, MessageStamps::Kind::KeyUp,
                              MessageStamps::Kind::ButtonDown,
                              MessageStamps::Kind::ButtonUp}[QStringLiteral("kKbB").indexOf(c)];
        };
        FakeTicks ticks;
        MessageStamps stamps(ticks);
        for (const QString& m : messages.split(u' '))
            stamps.Record(kindOf(m.front()), m.mid(1).toInt());
        QStringList out;
        for (const QString& t : takes.split(u' ')) {
            const std::optional<std::int32_t> ms = stamps.Take(kindOf(t.front()));
            out << (ms ? QString::number(*ms) : QStringLiteral("-"));
        }
        QCOMPARE(out.join(u' '), given);
    }
};

// Tries played with input stamped on the counter's clock, as X11 and Wayland
// stamp it, while each handler runs a little late: every start and stop
// counts from the stamp of the event that clicked the button (the press of
// Enter, the release of Space or of the mouse button).
class TestStampedTries : public QObject {
    Q_OBJECT

private:
    FakeTicks ticks_;
    FakeStore store_;
    FakeMessages messages_;
    std::unique_ptr<ProgramWindows> program_;
    FrmMain* window_ = nullptr;

    // Sends `event` stamped `stamp` to the focused button; the program gets
    // to it `lateMs` later.
    void deliver(QInputEvent& event, std::int32_t stamp, std::int32_t lateMs) {
        event.setTimestamp(static_cast<quint32>(stamp));
        ticks_.now = stamp + lateMs;
        QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
    }

    // One stroke of `input` ("Enter", "Space", "mouse"): down at `downAt`,
    // up 40 ms later.
    void stroke(const QString& input, std::int32_t downAt, std::int32_t lateMs) {
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QVERIFY(button);
        if (input == QLatin1String("mouse")) {
            const QPointF at = button->rect().center();
            QMouseEvent down(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
            QMouseEvent up(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
            deliver(down, downAt, lateMs);
            deliver(up, downAt + 40, lateMs);
            return;
        }
        const Qt::Key key = input == QLatin1String("Enter") ? Qt::Key_Return
                            : input == QLatin1String("pad") ? Qt::Key_Enter
                                                            : Qt::Key_Space;
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        deliver(down, downAt, lateMs);
        deliver(up, downAt + 40, lateMs);
    }

private slots:
    void init() {
        program_ = std::make_unique<ProgramWindows>(OutsideWorld{ticks_, store_,
                                                                 PeriodicTimer::Source::QtTimer,
                                                                 InputClock::Stamps::Events},
                                                    messages_);
        window_ = program_->ShowMain();
        QVERIFY(QTest::qWaitForWindowExposed(window_, pm::test::kWaitMs));
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_, pm::test::kWaitMs));
    }
    void cleanup() {
        test::CloseAllWindows();
        program_.reset();
    }

    void recordsTheStampsDifference_data() {
        QTest::addColumn<QString>("startBy");
        QTest::addColumn<QString>("stopBy");
        QTest::addColumn<QString>("recorded");
        // Down at 1000 and at 3000, each up 40 ms later.
        QTest::newRow("Enter, Enter") << "Enter"
                                      << "Enter"
                                      << "2000";
        QTest::newRow("keypad Enter, keypad Enter") << "pad"
                                                    << "pad"
                                                    << "2000";
        QTest::newRow("Space, Space") << "Space"
                                      << "Space"
                                      << "2000";
        QTest::newRow("Space, Enter") << "Space"
                                      << "Enter"
                                      << "1960";
        QTest::newRow("Enter, Space") << "Enter"
                                      << "Space"
                                      << "2040";
        QTest::newRow("mouse, Enter") << "mouse"
                                      << "Enter"
                                      << "1960";
        QTest::newRow("Enter, mouse") << "Enter"
                                      << "mouse"
                                      << "2040";
        QTest::newRow("mouse, keypad Enter") << "mouse"
                                             << "pad"
                                             << "1960";
    }
    void recordsTheStampsDifference() {
        QFETCH(QString, startBy);
        QFETCH(QString, stopBy);
        QFETCH(QString, recorded);
        stroke(startBy, 1000, 90);
        QVERIFY(program_->session().TryTimed());
        ticks_.now = 2000;
        emit window_->timer1()->timeout();
        stroke(stopBy, 3000, 15);
        QVERIFY(!program_->session().TryTimed());
        QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("lblPastTime(1)"))->text(), recorded);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestClock clock;
    TestInputClock input;
    TestMessageStamps messages;
    TestStampedTries stamped;
    return QTest::qExec(&clock, argc, argv) | QTest::qExec(&input, argc, argv) |
           QTest::qExec(&messages, argc, argv) | QTest::qExec(&stamped, argc, argv);
}

#include "test_clock.moc"
