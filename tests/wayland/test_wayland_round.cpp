// A round on Wayland: the windows are clients of a real compositor (a
// headless weston, started by run_weston.sh) and a round is played by clicks;
// the clock's own surface shows what its label shows. Exits 77, which CTest
// counts as skipped, when Qt is not on Wayland.

#include "platform/periodic_timer.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/ui_fixture.h"
#include "ui/clock_label.h"
#include "ui/clock_surface.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdio>

using namespace pm;

namespace {

// The main window of `fake`'s program, opened from the opening window.
FrmMain* OpenMain(test::FakeProgram& fake) {
    FrmOpening* opening = fake.program.Start();
    if (!QTest::qWaitForWindowExposed(opening))
        return nullptr;
    QTest::mouseClick(opening->findChild<QPushButton*>(QStringLiteral("cmdStart")), Qt::LeftButton);
    FrmMain* window = fake.program.main();
    return window && QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

} // namespace

class TestWaylandRound : public QObject {
    Q_OBJECT

private slots:
    void roundByClicks() {
        test::FakeProgram fake;
        FrmMain* window = OpenMain(fake);
        QVERIFY(window);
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

    // The clock's frames go to a surface of its own over the label; whatever
    // the clock shows (a frame, a stop's record, a longer number, a new try),
    // that surface shows the label's pixels, the text the label holds.
    void clockSurfaceShowsTheLabel_data() {
        QTest::addColumn<QList<int>>("ticks"); // after a start at 0
        QTest::addColumn<int>("stopAt");       // -1: still running
        QTest::addColumn<bool>("again");       // then もう一回 (the clock reset)
        QTest::addColumn<QString>("shown");
        QTest::newRow("running") << QList<int>{1000, 1234} << -1 << false << "1234";
        QTest::newRow("one digit changed") << QList<int>{1000, 1001} << -1 << false << "1001";
        QTest::newRow("stopped after the last frame")
            << QList<int>{1000, 1500} << 1777 << false << "1777";
        QTest::newRow("five digits, the label wider")
            << QList<int>{1000, 9999, 12345} << -1 << false << "12345";
        QTest::newRow("ten digits, drawn smaller")
            << QList<int>{1000, 1234567890} << -1 << false << "1234567890";
        QTest::newRow("reset for the next try") << QList<int>{1000, 4321} << 5000 << true << "0";
    }
    void clockSurfaceShowsTheLabel() {
        QFETCH(QList<int>, ticks);
        QFETCH(int, stopAt);
        QFETCH(bool, again);
        QFETCH(QString, shown);
        test::FakeProgram fake;
        FrmMain* window = OpenMain(fake);
        QVERIFY(window);
        const test::MainWindowDriver player(window, fake.ticks);
        auto* clock = window->findChild<ClockLabel*>(QStringLiteral("lblTime"));
        QVERIFY(clock);

        fake.ticks.now = 0;
        player.click("cmdAction");
        // The first frame makes the surface; it shows once the window has it.
        player.tickAt(1);
        QTRY_VERIFY(clock->surface() && clock->surface()->isExposed());
        for (int tick : ticks) {
            QVERIFY(player.clockSettled()); // each tick a frame of its own
            player.tickAt(tick);
        }
        if (stopAt >= 0) {
            fake.ticks.now = stopAt;
            player.click("cmdStop");
        }
        if (again)
            player.click("cmdAgain");
        QVERIFY(player.clockSettled());
        QCOMPARE(clock->text().trimmed(), shown);

        ClockSurface* surface = clock->surface();
        QVERIFY(surface->isVisible());
        QCOMPARE(surface->geometry(), QRect(clock->mapTo(window, QPoint(0, 0)), clock->size()));
        // The surface first: painting the label for the picture paints it too.
        const QImage onSurface = Rgb(surface->picture());
        QCOMPARE(onSurface, Rgb(clock->grab().toImage()));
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
