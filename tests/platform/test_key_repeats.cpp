// Where the window system marks a held key's repeats itself (Windows,
// Wayland, and the offscreen platform these tests run on), the keys held
// down trust that mark: a press it leaves unmarked is a fresh one, even when
// the key's release before it reached no window of the program.
#include "platform/held_keys.h"
#include "tests/events.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

constexpr quint32 kReturnCode = 36; // Return's place, as X numbers it

// Counts the key events that reach it, and which of them came marked.
class Keys : public QWidget {
public:
    int presses = 0, repeats = 0, releases = 0;

protected:
    void keyPressEvent(QKeyEvent* key) override {
        ++presses;
        repeats += key->isAutoRepeat();
    }
    void keyReleaseEvent(QKeyEvent* key) override { releases += !key->isAutoRepeat(); }
};

} // namespace

class TestKeyRepeats : public QObject {
    Q_OBJECT

private slots:
    // Each step: 'p' a press, 'r' a press marked as a repeat, 'u' a release,
    // 'h' a message box opening (HushHeld).
    void keysHeld_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("releases");
        QTest::newRow("held: its repeats pass, marked") << "prru" << 3 << 2 << 1;
        QTest::newRow("held through a box: nothing reaches it") << "phrru" << 1 << 0 << 0;
        QTest::newRow("a fresh press after the box opened") << "phup" << 2 << 0 << 0;
        QTest::newRow("pressed again, its release unseen") << "php" << 2 << 0 << 0;
        QTest::newRow("unseen release, then held again") << "phprru" << 4 << 2 << 1;
    }
    void keysHeld() {
        QFETCH(QString, steps);
        const std::unique_ptr<pm::HeldKeys> held = std::make_unique<pm::HeldKeys>(qApp);
        Keys keys;
        keys.setFocusPolicy(Qt::StrongFocus);
        keys.show();
        QVERIFY(QTest::qWaitForWindowExposed(&keys, pm::test::kWaitMs));
        keys.setFocus();
        QWindow* window = keys.windowHandle();
        for (QChar step : steps) {
            if (step == u'h') {
                pm::HeldKeys::HushHeld();
                continue;
            }
            const QEvent::Type type = step == u'u' ? QEvent::KeyRelease : QEvent::KeyPress;
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, kReturnCode, 0, 0,
                          QStringLiteral("\r"), step == u'r');
            QCoreApplication::sendEvent(window, &key);
        }
        QFETCH(int, presses);
        QFETCH(int, repeats);
        QFETCH(int, releases);
        QCOMPARE(keys.presses, presses);
        QCOMPARE(keys.repeats, repeats);
        QCOMPARE(keys.releases, releases);
    }
};

QTEST_MAIN(TestKeyRepeats)
#include "test_key_repeats.moc"
