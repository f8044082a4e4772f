// Shows each window on a real (virtual) X display, saves what the screen
// holds as a PNG, and checks a few pixels that only correct drawing gives.

#include "platform/history_store.h"
#include "platform/periodic_timer.h"
#include "tests/events.h"
#include "tests/ui/history_seed.h"
#include "tests/ui/ink.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/sheet_lines.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_history.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <functional>
#include <random>

using pm::test::FakeProgram;

namespace {

// What the screen shows of a window, frame included, with the origin of its
// client area inside the picture. The picture is in device pixels: `scale`
// of them to a logical pixel (QT_SCALE_FACTOR); the window system places a
// window at whole device pixels.
struct Shot {
    QImage image;
    QPoint client; // device pixels
    double scale = 1;

    // Where a point of `child` falls in the picture.
    QPointF Device(const QWidget* window, const QWidget* child, QPoint p = QPoint()) const {
        return QPointF(client) + QPointF(child->mapTo(window, p)) * scale;
    }
    // A rectangle of `window` in client coordinates, inside the picture.
    QRect Of(const QWidget* window, const QWidget* child) const {
        return QRect(Device(window, child).toPoint(), child->size() * scale);
    }
    QColor At(const QWidget* window, const QWidget* child, QPoint p) const {
        return image.pixelColor(Device(window, child, p).toPoint());
    }
};

// "-x2" or "-x1.25" after the names of pictures taken at another density.
QString Suffix() {
    const double scale = qApp->devicePixelRatio();
    return scale == 1 ? QString() : QStringLiteral("-x%1").arg(scale);
}

Shot TakeShot(QWidget* window, const QString& name) {
    window->raise();
    window->activateWindow();
    window->repaint(); // painted and flushed before the screen is read
    QCoreApplication::processEvents();
    // The screen is read until the window is on it where it says it is: a
    // window manager maps, frames and places a window in its own time.
    const QImage drawn = window->grab().toImage();
    const QColor ground = pm::test::Commonest(drawn, drawn.rect());
    Shot shot;
    auto read = [&] {
        const QRect frame = window->frameGeometry();
        shot.image = window->screen()
                         ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
        shot.scale = window->devicePixelRatio();
        shot.client = (QPointF(window->geometry().topLeft()) * shot.scale).toPoint() -
                      (QPointF(frame.topLeft()) * shot.scale).toPoint();
        const QRect client(shot.client, window->size() * shot.scale);
        return pm::test::Commonest(shot.image, client) == ground;
    };
    if (!QTest::qWaitFor(read, pm::test::kWaitMs))
        qWarning("%s is not on the screen", qPrintable(window->objectName()));
    QDir().mkpath(QStringLiteral(PELLIMORAN_SCREENSHOT_DIR));
    shot.image.save(QStringLiteral(PELLIMORAN_SCREENSHOT_DIR "/%1%2.png").arg(name, Suffix()));
    return shot;
}

int CountPixels(const QImage& image, QRect area, const std::function<bool(QColor)>& wanted) {
    int count = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += wanted(image.pixelColor(x, y));
    return count;
}

template <typename T = QWidget> T* Child(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

// A player's first forty rounds at 5 s, a few at 2 s: early at first,
// closer and steadier later; every sixth with the clock hidden, further off.
// The same every run.
void SeedHistory() {
    QDir(QFileInfo(pm::HistoryStore::DefaultPath()).absolutePath()).removeRecursively();
    std::mt19937 random(20261213);
    const std::int64_t start = pm::test::UtcMs("2026-12-01T20:00:00.000Z");
    std::vector<pm::test::SeedRound> rounds;
    for (int round = 0; round < 46; ++round) {
        const bool hidden = round % 6 == 5;
        const double skill = (hidden ? 2.5 : 1.0) - round / 60.0;
        std::normal_distribution<double> error(-40 * skill, 25 + 90 * skill);
        pm::test::SeedRound& r = rounds.emplace_back();
        r.key = "shot-" + std::to_string(round);
        r.target = round % 8 == 7 ? 2000 : 5000;
        r.clockMode = hidden ? pm::ClockMode::Hidden : pm::ClockMode::Shown;
        for (int n = 1; n <= 3; ++n)
            r.errors.push_back(static_cast<std::int32_t>(std::lround(error(random))));
        r.end = pm::history::RoundOutcome::Finished;
        r.atMs = start + round * 1800000LL;
    }
    pm::test::SeedHistory(rounds);
}

} // namespace

// A fresh program for every picture, on the same seeded history, the
// windows opened as a player would: each function runs alone or in any order.
class ScreenshotWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void init() {
        // Before anything opens the history: a file replaced under an open
        // history would not be the one it reads.
        SeedHistory();
        fake_ = std::make_unique<FakeProgram>();
    }

    void cleanup() {
        pm::test::CloseAllWindows();
        fake_.reset();
    }

    // The seeded rounds alone.
    void history() {
        pm::FrmHistory* w = pm::test::OpenHistory(fake_->program);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        const Shot shot = TakeShot(w, QStringLiteral("frmHistory"));

        // The bars of the errors, the red target line, the blue line of the
        // rounds.
        QWidget* errors = Child(w, "picErrors");
        const int blue = CountPixels(shot.image, shot.Of(w, errors),
                                     [](QColor c) { return c == QColor(0, 102, 204); });
        QVERIFY2(blue > 500, qPrintable(QString::number(blue)));
        const int red = CountPixels(shot.image, shot.Of(w, errors),
                                    [](QColor c) { return c == QColor(255, 0, 0); });
        QVERIFY2(red > 50, qPrintable(QString::number(red)));
        const int line = CountPixels(shot.image, shot.Of(w, Child(w, "picRounds")), [](QColor c) {
            return c.blue() > 150 && c.red() < 100 && c.green() < 150;
        });
        QVERIFY2(line > 200, qPrintable(QString::number(line)));

        // The tries with the clock hidden alone: fewer, and further off.
        w->setClock(pm::ClockMode::Hidden);
        const Shot hidden = TakeShot(w, QStringLiteral("frmHistory-hidden"));
        QVERIFY(hidden.image != shot.image);
        w->close();
    }

    void opening() {
        QWidget* w = fake_->program.Start();
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        const Shot shot = TakeShot(w, QStringLiteral("frmOpening"));

        // The title's orange face, drawn at natural size.
        auto* image1 = Child<QLabel>(w, "Image1");
        const int orange = CountPixels(shot.image, shot.Of(w, image1),
                                       [](QColor c) { return c == QColor(255, 139, 0); });
        QVERIFY2(orange > 500, qPrintable(QString::number(orange)));
        // Its transparent corner shows the window's own background.
        QCOMPARE(shot.At(w, image1, QPoint(2, 2)), w->palette().color(QPalette::Window));

        // Xvfb has no title bars: the icon as a title bar would get it.
        const QPixmap icon = w->windowIcon().pixmap(QSize(32, 32));
        QCOMPARE(icon.size(), QSize(32, 32) * shot.scale);
        icon.save(QStringLiteral(PELLIMORAN_SCREENSHOT_DIR "/icon%1.png").arg(Suffix()));
    }

    void mainWindow() {
        QWidget* w = StartMain();
        QVERIFY(w);
        const Shot shot = TakeShot(w, QStringLiteral("frmMain"));

        const int red = CountPixels(shot.image, shot.Of(w, Child(w, "lblMokuhyou")), [](QColor c) {
            return c.red() > 200 && c.green() < 60 && c.blue() < 60;
        });
        QVERIFY2(red > 50, qPrintable(QString::number(red)));

        // Every line of the score sheet whole on the screen, from end to end
        // (twips / 15, both ends included). The window system may place the
        // client area up to a device pixel off where Qt's rounding says.
        QWidget* client = static_cast<QMainWindow*>(w)->centralWidget();
        for (const auto& [name, x1, y1, x2, y2] : pm::test::kSheetLines) {
            const QPoint from(x1 / 15, y1 / 15), to(x2 / 15, y2 / 15);
            const QList<int> gaps =
                pm::test::LineGaps(shot.image, shot.Device(w, client), shot.scale, from, to, 1);
            QVERIFY2(gaps.isEmpty(), qPrintable(QStringLiteral("%1 %2,%3 to %4,%5: %6 missing")
                                                    .arg(QString::fromLatin1(name))
                                                    .arg(from.x())
                                                    .arg(from.y())
                                                    .arg(to.x())
                                                    .arg(to.y())
                                                    .arg(gaps.size())));
        }
    }

    // The largest number the clock can show, after a try left running:
    // every digit on the screen, inside the client area, and in its column
    // of the sheet.
    void clockAtTenDigits() {
        auto* w = StartMain();
        QVERIFY(w);
        pm::test::PlayTry(w, fake_->ticks, 0, 2147483647);
        QWidget* clock = Child(w, "lblTime");
        QCOMPARE(static_cast<QLabel*>(clock)->text(), QStringLiteral(" 2147483647"));
        const Shot shot = TakeShot(w, QStringLiteral("frmMain-clock"));

        // The clock's row across the whole client area.
        QWidget* client = w->centralWidget();
        const QRect row = shot.Of(w, client) &
                          QRect(shot.Of(w, clock).topLeft(),
                                QSize(shot.image.width(), qRound(clock->height() * shot.scale)));
        const QRect unit = shot.Of(w, Child(w, "Label8"));
        QRect ink;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x < unit.left(); ++x)
                if (pm::test::IsInk(shot.image.pixelColor(x, y)))
                    ink |= QRect(x, y, 1, 1);
        QVERIFY(!ink.isEmpty());
        QVERIFY(ink.left() > row.left()); // not cut at the client's left edge
        const QRect whole = pm::test::InkOfText(QStringLiteral("2147483647"), clock->font());
        QVERIFY2(qAbs(pm::test::Aspect(ink) / pm::test::Aspect(whole) - 1) < 0.04,
                 qPrintable(QStringLiteral("ink %1x%2, whole %3x%4")
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(whole.width())
                                .arg(whole.height())));

        // On the sheet, nothing of the time between the row title and the
        // line that starts the time's column.
        const QRect cell = shot.Of(w, Child(w, "lblPastTime(1)"));
        const int lineX = qRound(shot.Device(w, client, QPoint(56, 0)).x());
        int between = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = shot.Of(w, Child(w, "Label12")).right() + 1; x < lineX; ++x)
                between += pm::test::IsInk(shot.image.pixelColor(x, y));
        QCOMPARE(between, 0);
        QCOMPARE(shot.image.pixelColor(lineX, cell.center().y()),
                 w->palette().color(QPalette::WindowText));
    }

    // A try with the clock hidden, after the longest: the mark in the
    // clock's place and font.
    void hiddenTry() {
        auto* w = StartMain();
        QVERIFY(w);
        pm::test::PlayTry(w, fake_->ticks, 0, 2147483647);
        auto* hide = w->findChild<QAction*>(QStringLiteral("mnuHideClock"));
        hide->trigger();
        fake_->ticks.now = 0;
        QTest::mouseClick(Child<QPushButton>(w, "cmdAction"), Qt::LeftButton);
        fake_->ticks.now = 3210;
        emit w->timer1()->timeout();
        auto* clock = Child<QLabel>(w, "lblTime");
        PM_TRY_COMPARE(clock->text(), QStringLiteral("？？？"));
        const Shot shot = TakeShot(w, QStringLiteral("frmMain-hidden"));

        // The mark drawn whole at the clock's size, left of the unit.
        const QRect ink = pm::test::InkBounds(shot.image, shot.Of(w, clock));
        const QRect whole = pm::test::InkOfText(clock->text(), clock->font());
        QVERIFY(!ink.isEmpty());
        QVERIFY2(qAbs(ink.width() - whole.width() * shot.scale) <= 2 * shot.scale &&
                     qAbs(ink.height() - whole.height() * shot.scale) <= 2 * shot.scale,
                 qPrintable(QStringLiteral("ink %1x%2, whole %3x%4")
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(whole.width())
                                .arg(whole.height())));
        QVERIFY(ink.right() < shot.Of(w, Child(w, "Label8")).left());

        fake_->ticks.now = 5003;
        emit w->timer1()->timeout();
        QTest::mouseClick(Child<QPushButton>(w, "cmdStop"), Qt::LeftButton);
        QCOMPARE(clock->text(), QStringLiteral(" 5003"));
    }

    void hiddenRanking() {
        QWidget* w = fake_->program.ShowRanking(pm::ClockMode::Hidden);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        const Shot shot = TakeShot(w, QStringLiteral("frmRankingHidden"));
        const int red = CountPixels(shot.image, shot.Of(w, Child(w, "lblMode")), [](QColor c) {
            return c.red() > 200 && c.green() < 60 && c.blue() < 60;
        });
        QVERIFY2(red > 30, qPrintable(QString::number(red)));
    }

    void ranking() {
        QWidget* w = fake_->program.ShowRanking(pm::ClockMode::Shown);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        const Shot shot = TakeShot(w, QStringLiteral("frmRanking"));

        const int dark = CountPixels(shot.image, shot.Of(w, Child(w, "lblRank(0)")), [](QColor c) {
            return c.red() < 80 && c.green() < 80 && c.blue() < 80;
        });
        QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
    }

    void version() {
        QWidget* w = fake_->program.ShowVersion();
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        const Shot shot = TakeShot(w, QStringLiteral("frmVersion"));

        // Stretched, the face is still orange; the border is in the text colour.
        auto* image1 = Child<QLabel>(w, "Image1");
        const int orange = CountPixels(shot.image, shot.Of(w, image1), [](QColor c) {
            return qAbs(c.red() - 255) < 20 && qAbs(c.green() - 139) < 20 && c.blue() < 30;
        });
        QVERIFY2(orange > 500, qPrintable(QString::number(orange)));
        QCOMPARE(shot.At(w, image1, QPoint(0, 25)), w->palette().color(QPalette::WindowText));
    }

private:
    std::unique_ptr<FakeProgram> fake_;

    // The game window, reached from the opening window by スタート.
    pm::FrmMain* StartMain() {
        QWidget* opening = fake_->program.Start();
        if (!QTest::qWaitForWindowExposed(opening, pm::test::kWaitMs))
            return nullptr;
        pm::test::ClickButton(opening, "cmdStart");
        pm::FrmMain* w = fake_->program.main();
        return w && QTest::qWaitForWindowExposed(w, pm::test::kWaitMs) ? w : nullptr;
    }
};

QTEST_MAIN(ScreenshotWindows)
#include "screenshot_windows.moc"
