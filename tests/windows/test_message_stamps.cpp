// Windows' input messages as the game's native filter stamps them: each key
// and mouse button message, taken from the queue, is stamped once with the
// counter, and the event it becomes takes that stamp.

#include "services/message_stamps.h"
#include "tests/core/fakes.h"
#include "tests/events.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <windows.h>

using namespace pm;

namespace {

// Each reading one on from the last: the last reading is how many there were.
struct CountingTicks : TickCounter {
    std::int32_t reads = 0;
    std::int32_t GetTickCount() override { return ++reads; }
};

// A window that counts the key presses it is given.
class KeyWindow : public QWidget {
public:
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!event->isAutoRepeat())
            ++presses;
    }
};

} // namespace

class TestMessageStamps : public QObject {
    Q_OBJECT

private slots:
    void message_data() {
        QTest::addColumn<uint>("message");
        QTest::addColumn<int>("event"); // the QEvent::Type it becomes; 0: none
        QTest::newRow("key down") << uint(WM_KEYDOWN) << int(QEvent::KeyPress);
        QTest::newRow("key up") << uint(WM_KEYUP) << int(QEvent::KeyRelease);
        QTest::newRow("system key down") << uint(WM_SYSKEYDOWN) << int(QEvent::KeyPress);
        QTest::newRow("system key up") << uint(WM_SYSKEYUP) << int(QEvent::KeyRelease);
        QTest::newRow("left button down") << uint(WM_LBUTTONDOWN) << int(QEvent::MouseButtonPress);
        QTest::newRow("left double click")
            << uint(WM_LBUTTONDBLCLK) << int(QEvent::MouseButtonDblClick);
        QTest::newRow("left button up") << uint(WM_LBUTTONUP) << int(QEvent::MouseButtonRelease);
        QTest::newRow("right button up") << uint(WM_RBUTTONUP) << int(QEvent::MouseButtonRelease);
        QTest::newRow("mouse moved") << uint(WM_MOUSEMOVE) << 0;
        QTest::newRow("character") << uint(WM_CHAR) << 0;
        QTest::newRow("paint") << uint(WM_PAINT) << 0;
    }
    void message() {
        QFETCH(uint, message);
        QFETCH(int, event);
        FakeTicks ticks;
        ticks.now = 5000;
        MessageStamps stamps(ticks);
        MSG msg{};
        msg.message = message;
        msg.time = 4985; // the system's own stamp, coarser: never used
        QVERIFY(!stamps.nativeEventFilter("windows_generic_MSG", &msg, nullptr));
        ticks.now = 5003; // the toolkit makes the event later
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease,
                                        QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const std::optional<std::int32_t> stamp = stamps.Take(*MessageStamps::KindOf(type));
            const bool same = event == type || (event == QEvent::MouseButtonDblClick &&
                                                type == QEvent::MouseButtonPress);
            QCOMPARE(stamp, same ? std::optional<std::int32_t>(5000) : std::nullopt);
        }
    }

    // The looks Qt gives the filters of one key message: as its dispatcher
    // takes it from the queue, and as the dispatcher's own window gets it.
    // Only the first reads the counter.
    void oneMessageIsStampedOnce_data() {
        QTest::addColumn<QByteArrayList>("looks");
        QTest::addColumn<int>("readings");
        QTest::newRow("taken from the queue") << QByteArrayList{"windows_generic_MSG"} << 1;
        QTest::newRow("taken, then at the dispatcher's window")
            << QByteArrayList{"windows_generic_MSG", "windows_dispatcher_MSG"} << 1;
        QTest::newRow("at the dispatcher's window alone")
            << QByteArrayList{"windows_dispatcher_MSG"} << 0;
    }
    void oneMessageIsStampedOnce() {
        QFETCH(QByteArrayList, looks);
        QFETCH(int, readings);
        CountingTicks ticks;
        MessageStamps stamps(ticks);
        MSG msg{};
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_SPACE;
        for (const QByteArray& look : looks)
            QVERIFY(!stamps.nativeEventFilter(look, &msg, nullptr));
        QCOMPARE(ticks.reads, readings);
        const std::optional<std::int32_t> stamp = stamps.Take(MessageStamps::Kind::KeyDown);
        QCOMPARE(stamp, readings ? std::optional<std::int32_t>(1) : std::nullopt);
        QCOMPARE(stamps.Take(MessageStamps::Kind::KeyDown), std::nullopt); // nothing else kept
    }

    // A key pressed in a window, through Qt's own event loop: the message is
    // posted to the window as the keyboard's is, and leaves one reading of
    // the counter by the time the window has its key press.
    void aKeyPressLeavesOneReading() {
        KeyWindow window;
        window.setFocusPolicy(Qt::StrongFocus);
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, pm::test::kWaitMs));
        CountingTicks ticks;
        MessageStamps stamps(ticks);
        QCoreApplication::instance()->installNativeEventFilter(&stamps);
        // Space down: scan code 0x39, repeat count 1, not held before.
        QVERIFY(
            PostMessageW(reinterpret_cast<HWND>(window.winId()), WM_KEYDOWN, VK_SPACE, 0x00390001));
        const bool pressed =
            QTest::qWaitFor([&window] { return window.presses > 0; }, pm::test::kWaitMs);
        QCoreApplication::instance()->removeNativeEventFilter(&stamps);
        QVERIFY(pressed);
        QCOMPARE(window.presses, 1);
        QCOMPARE(ticks.reads, 1);
        QCOMPARE(stamps.Take(MessageStamps::Kind::KeyDown), std::optional<std::int32_t>(1));
    }
};

QTEST_MAIN(TestMessageStamps)
#include "test_message_stamps.moc"
