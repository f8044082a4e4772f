// A round on Wayland: the windows are clients of a real compositor (a
// headless weston, started by run_weston.sh) and a round is played by clicks.
// Exits 77, which CTest counts as skipped, when Qt is not on Wayland.

#include "platform/periodic_timer.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdio>

using namespace pm;

class TestWaylandRound : public QObject {
    Q_OBJECT

private slots:
    void roundByClicks() {
        test::FakeProgram fake;
        FrmOpening* opening = fake.program.Start();
        QVERIFY(QTest::qWaitForWindowExposed(opening));
        QTest::mouseClick(opening->findChild<QPushButton*>(QStringLiteral("cmdStart")),
                          Qt::LeftButton);
        FrmMain* window = fake.program.main();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(test::OpenWindows(), QStringList{"frmMain"});
        // The compositor keeps the fixed size; where the window goes is its choice.
        QCOMPARE(window->size(), window->minimumSize());
        QCOMPARE(window->size(), window->maximumSize());

        const test::MainWindowDriver player(window, fake.ticks);
        player.playTry(1000, 6004);
        player.playTry(20000, 24985);
        player.playTry(40000, 45465);
        QCOMPARE(player.sheet(),
                 (QStringList{"5004", "4985", "5465", "100000", "99992", "2664", "202656"}));
        QCOMPARE(player.visibleButton(), QStringLiteral("cmdAgain"));
        test::CloseAllWindows();
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QStringLiteral("wayland")) {
        std::printf("skipped: Qt runs on %s, not on Wayland\n",
                    qPrintable(QGuiApplication::platformName()));
        return 77;
    }
    TestWaylandRound test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_wayland_round.moc"
