// A round on Wayland: the windows are clients of a real compositor (a
// headless weston, started by run_weston.sh) and a round is played by clicks.
// Exits 77, which CTest counts as skipped, when Qt is not on Wayland.

#include "platform/periodic_timer.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdio>

using namespace pm;

namespace {

QPushButton* Button(QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

// The score sheet, times then points, left to right.
QStringList Sheet(QWidget* window) {
    QStringList cells;
    for (int k = 1; k <= 3; ++k)
        cells << window->findChild<QLabel*>(QStringLiteral("lblPastTime(%1)").arg(k))->text();
    for (int k = 1; k <= 4; ++k)
        cells << window->findChild<QLabel*>(QStringLiteral("lblPoint(%1)").arg(k))->text();
    return cells;
}

} // namespace

class TestWaylandRound : public QObject {
    Q_OBJECT

private slots:
    void roundByClicks() {
        test::FakeProgram fake;
        FrmOpening* opening = fake.program.Start();
        QVERIFY(QTest::qWaitForWindowExposed(opening));
        QTest::mouseClick(Button(opening, "cmdStart"), Qt::LeftButton);
        FrmMain* window = fake.program.main();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(test::OpenWindows(), QStringList{"frmMain"});
        // The compositor keeps the fixed size; where the window goes is its choice.
        QCOMPARE(window->size(), window->minimumSize());
        QCOMPARE(window->size(), window->maximumSize());

        const std::int32_t starts[] = {1000, 20000, 40000};
        const std::int32_t stops[] = {6004, 24985, 45465};
        for (int k = 0; k < 3; ++k) {
            fake.ticks.now = starts[k];
            QTest::mouseClick(Button(window, "cmdAction"), Qt::LeftButton);
            QVERIFY(Button(window, "cmdStop")->isVisible());
            fake.ticks.now = stops[k];
            emit window->timer1()->timeout();
            QTest::mouseClick(Button(window, "cmdStop"), Qt::LeftButton);
        }
        QCOMPARE(Sheet(window),
                 (QStringList{"5004", "4985", "5465", "100000", "99992", "2664", "202656"}));
        QVERIFY(Button(window, "cmdAgain")->isVisible());
        QVERIFY(!Button(window, "cmdAction")->isVisible());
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
