// A round on Wayland: the windows are clients of a real compositor (a
// headless weston, started by run_weston.sh) and a round is played by clicks;
// the clock's own surface shows what its label shows. Exits 77, which CTest
// counts as skipped, where Qt's Wayland plugin is not installed, and fails
// where it is and Qt is not on Wayland.

#include "platform/periodic_timer.h"
#include "tests/events.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/ui_fixture.h"
#include "ui/clock_label.h"
#include "ui/clock_surface.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

using namespace pm;

namespace {

// The main window of `fake`'s program, opened from the opening window.
FrmMain* OpenMain(test::FakeProgram& fake) {
    FrmOpening* opening = fake.program.Start();
    if (!QTest::qWaitForWindowExposed(opening, pm::test::kWaitMs))
        return nullptr;
    QTest::mouseClick(opening->findChild<QPushButton*>(QStringLiteral("cmdStart")), Qt::LeftButton);
    FrmMain* window = fake.program.main();
    return window && QTest::qWaitForWindowExposed(window, pm::test::kWaitMs) ? window : nullptr;
}

// Where a widget was pressed.
struct PressLog : QObject {
    QList<QPoint> at;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            at << static_cast<QMouseEvent*>(event)->position().toPoint();
        return QObject::eventFilter(watched, event);
    }
};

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

    // The clock's frames go to a surface of its own over the rows of the
    // label its ink reaches; whatever the clock shows (a frame, a stop's
    // record, a longer number, the hidden clock's mark, a new try), that
    // surface shows the label's pixels, the text the label holds, and the
    // rows it leaves to the window are background.
    void clockSurfaceShowsTheLabel_data() {
        QTest::addColumn<QList<int>>("ticks"); // after a start at 0
        QTest::addColumn<int>("stopAt");       // -1: still running
        QTest::addColumn<bool>("again");       // then もう一回 (the clock reset)
        QTest::addColumn<bool>("hidden");      // the clock hidden (時計を隠す)
        QTest::addColumn<QString>("shown");
        // The surface painted whole only by its own first exposure.
        QTest::newRow("first frame") << QList<int>{} << -1 << false << false << "1";
        QTest::newRow("running") << QList<int>{1000, 1234} << -1 << false << false << "1234";
        QTest::newRow("one digit changed")
            << QList<int>{1000, 1001} << -1 << false << false << "1001";
        QTest::newRow("stopped after the last frame")
            << QList<int>{1000, 1500} << 1777 << false << false << "1777";
        QTest::newRow("five digits, the label wider")
            << QList<int>{1000, 9999, 12345} << -1 << false << false << "12345";
        QTest::newRow("ten digits, drawn smaller")
            << QList<int>{1000, 1234567890} << -1 << false << false << "1234567890";
        QTest::newRow("reset for the next try")
            << QList<int>{1000, 4321} << 5000 << true << false << "0";
        QTest::newRow("counter gone back, a sign")
            << QList<int>{1000, -1234} << -1 << false << false << "-1234";
        QTest::newRow("hidden clock's mark")
            << QList<int>{1000, 2000} << -1 << false << true << "？？？";
    }
    void clockSurfaceShowsTheLabel() {
        QFETCH(QList<int>, ticks);
        QFETCH(int, stopAt);
        QFETCH(bool, again);
        QFETCH(bool, hidden);
        QFETCH(QString, shown);
        test::FakeProgram fake;
        FrmMain* window = OpenMain(fake);
        QVERIFY(window);
        const test::MainWindowDriver player(window, fake.ticks);
        auto* clock = window->findChild<ClockLabel*>(QStringLiteral("lblTime"));
        QVERIFY(clock);

        if (hidden)
            player.action(QStringLiteral("mnuHideClock"))->trigger();
        fake.ticks.now = 0;
        player.click("cmdAction");
        // The first frame makes the surface; it shows once the window has it.
        player.tickAt(1);
        PM_TRY_VERIFY(clock->surface() && clock->surface()->isExposed());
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
        // A window whose last frame the compositor has not answered for a
        // while (Qt's frame callback timeout, 100 ms: a busy compositor) is
        // not exposed, and Qt paints neither it nor the surface over it until
        // the answer comes and exposes each again, which paints it whole; the
        // frames and the label's new size wait for that.
        PM_TRY_VERIFY(surface->isExposed() && window->windowHandle()->isExposed());
        QVERIFY(player.clockSettled());
        const QRect band = clock->inkBand();
        QCOMPARE(surface->geometry(), band.translated(clock->mapTo(window, QPoint(0, 0))));
        // The surface first: painting the label for the picture paints it too.
        const QImage onSurface = Rgb(surface->picture());
        const QImage label = Rgb(clock->grab().toImage());
        // Both in device pixels: the band at the screen's whole scale.
        const int scale = qRound(label.devicePixelRatio());
        const QRect deviceBand(band.topLeft() * scale, band.size() * scale);
        QCOMPARE(onSurface, label.copy(deviceBand));
        // The rows the surface leaves to the window beneath are background.
        const QRgb background = label.pixel(0, 0);
        for (int y = 0; y < label.height(); ++y) {
            if (y >= deviceBand.top() && y <= deviceBand.bottom())
                continue;
            for (int x = 0; x < label.width(); ++x)
                QVERIFY2(label.pixel(x, y) == background,
                         qPrintable(QStringLiteral("ink at %1,%2 outside the band").arg(x).arg(y)));
        }
        // The band leaves rows out (the surface is smaller than the label).
        QVERIFY(band.height() < clock->height());
        test::CloseAllWindows();
    }

    // At a whole scale the clock's frames go to a surface of their own; at
    // a fractional one (125 %, 150 %) it would round to other device pixels
    // than the label beneath, and the clock paints in its window as on X11.
    void theSurfaceOnlyAtAWholeScale() {
        test::FakeProgram fake;
        FrmMain* window = OpenMain(fake);
        QVERIFY(window);
        const test::MainWindowDriver player(window, fake.ticks);
        auto* clock = window->findChild<ClockLabel*>(QStringLiteral("lblTime"));
        QVERIFY(clock);
        QTRY_VERIFY_WITH_TIMEOUT(window->windowHandle()->isExposed(), test::kWaitMs);
        fake.ticks.now = 0;
        player.click("cmdAction");
        for (int tick : {1, 1000, 1234}) {
            QVERIFY(player.clockSettled());
            player.tickAt(tick);
        }
        QVERIFY(player.clockSettled());
        QCOMPARE(clock->text().trimmed(), QStringLiteral("1234"));
        const qreal scale = clock->devicePixelRatioF();
        if (scale == std::floor(scale)) {
            QTRY_VERIFY_WITH_TIMEOUT(clock->surface() && clock->surface()->isExposed(),
                                     test::kWaitMs);
        } else {
            QVERIFY(!clock->surface());
        }
        test::CloseAllWindows();
    }

    // A click on the clock is a click on its label, at the same place.
    void clickOnTheClockGoesToTheLabel() {
        test::FakeProgram fake;
        FrmMain* window = OpenMain(fake);
        QVERIFY(window);
        const test::MainWindowDriver player(window, fake.ticks);
        auto* clock = window->findChild<ClockLabel*>(QStringLiteral("lblTime"));
        fake.ticks.now = 0;
        player.click("cmdAction");
        player.tickAt(1);
        PM_TRY_VERIFY(clock->surface() && clock->surface()->isExposed());

        PressLog presses;
        clock->installEventFilter(&presses);
        QTest::mouseClick(clock->surface(), Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(presses.at, (QList<QPoint>{clock->inkBand().topLeft() + QPoint(30, 10)}));
        test::CloseAllWindows();
    }
};

// Whether a Wayland platform plugin of Qt's is installed, where Qt looks
// for its plugins.
bool WaylandPluginInstalled() {
    QStringList folders =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : folders)
        if (!QDir(folder + QStringLiteral("/platforms"))
                 .entryList({QStringLiteral("*qwayland*")}, QDir::Files, QDir::Unsorted)
                 .isEmpty())
            return true;
    return false;
}

int main(int argc, char** argv) {
    // Asked for Wayland, Qt falls back to offscreen where its plugin cannot
    // run: a skip only where the plugin is not installed.
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QStringLiteral("wayland")) {
        if (!WaylandPluginInstalled()) {
            std::printf("skipped: Qt's Wayland platform plugin is not installed (in %s)\n",
                        qPrintable(QLibraryInfo::path(QLibraryInfo::PluginsPath)));
            return 77;
        }
        std::printf("Qt runs on %s, not on Wayland, though its Wayland plugin is installed\n",
                    qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    TestWaylandRound test;
    const int status = QTest::qExec(&test, argc, argv);
    // Qt 6.4's Wayland client has hung in its teardown here (once in about
    // sixty runs on a loaded machine: ~QWaylandDisplay waiting for its event
    // thread, left waiting in wl_display_read_events). The outcome is known
    // once the results are written: the program ends there, the platform
    // left as it is, after LeakSanitizer's check where it runs.
    std::fflush(nullptr);
#ifdef __SANITIZE_ADDRESS__
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

#include "test_wayland_round.moc"
