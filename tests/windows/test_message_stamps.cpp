// Windows' input messages as the game's native filter stamps them: each key
// and mouse button message, taken from the queue, is stamped with the tick
// counter, and the event it becomes takes that stamp.

#include "services/message_stamps.h"
#include "tests/core/fakes.h"

#include <QTest>

#include <windows.h>

using namespace pm;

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
};

QTEST_GUILESS_MAIN(TestMessageStamps)
#include "test_message_stamps.moc"
