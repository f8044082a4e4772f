// Runs at the QT_SCALE_FACTOR that CTest sets (2, and players' 1.25, 1.5,
// 1.75 and 2.5): every window keeps its layout in logical pixels (the same as
// a run of this program at factor 1, which it starts itself), every designed
// line is drawn whole, the title picture smoothly; at factor 2 the icon is
// enlarged pixel by pixel.

#include "platform/periodic_timer.h"
#include "tests/events.h"
#include "tests/ui/ink.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/sheet_lines.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"

#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <set>

using pm::test::FakeProgram;

namespace {

constexpr char kDumpVariable[] = "PELLIMORAN_DUMP_LAYOUT";

// The program's windows, the main one after a try (its cells filled).
QWidget* Open(FakeProgram& fake, const QString& name) {
    if (name == QLatin1String("frmOpening"))
        return fake.program.Start();
    if (name == QLatin1String("frmRanking"))
        return fake.program.ShowRanking(pm::ClockMode::Shown);
    if (name == QLatin1String("frmVersion"))
        return fake.program.ShowVersion();
    pm::FrmMain* main = fake.program.ShowMain();
    pm::test::PlayTry(main, fake.ticks, 1000, 5987);
    return main;
}

const QStringList kWindows = {"frmOpening", "frmMain", "frmRanking", "frmVersion"};

// A window's size and every named control's place, in logical pixels.
QStringList Layout(const QWidget* window) {
    auto line = [](const QString& name, QRect r) {
        return QStringLiteral("%1 %2,%3 %4x%5")
            .arg(name)
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    };
    QStringList lines{line(window->objectName(), QRect(QPoint(), window->size()))};
    for (const QWidget* child : window->findChildren<const QWidget*>())
        if (!child->objectName().isEmpty() && !child->isWindow()) // menus pop up elsewhere
            lines << line(child->objectName(), child->geometry());
    return lines;
}

// The layouts that the same windows have at factor 1, from a second run.
QMap<QString, QStringList> LayoutsAtFactorOne() {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    env.insert(QString::fromLatin1(kDumpVariable), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.start(QCoreApplication::applicationFilePath(), {});
    QMap<QString, QStringList> layouts;
    if (!run.waitForFinished(-1) || run.exitCode() != 0)
        return layouts;
    const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n');
    QString window;
    for (const QString& line : lines) {
        if (kWindows.contains(line.section(u' ', 0, 0)))
            window = line.section(u' ', 0, 0);
        if (!line.isEmpty())
            layouts[window] << line;
    }
    return layouts;
}

int DumpLayouts(int argc, char** argv) {
    QApplication app(argc, argv);
    FakeProgram fake;
    for (const QString& name : kWindows)
        for (const QString& line : Layout(Open(fake, name)))
            std::printf("%s\n", qPrintable(line));
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

} // namespace

class TestHighDpi : public pm::test::WindowTest {
    Q_OBJECT

private slots:
    void initTestCase() {
        // CTest sets the factor; the screen is drawn at it.
        bool set = false;
        const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
        QVERIFY(set);
        QCOMPARE(qApp->devicePixelRatio(), factor);
        reference_ = LayoutsAtFactorOne();
        QCOMPARE(reference_.keys(),
                 (QStringList{"frmMain", "frmOpening", "frmRanking", "frmVersion"}));
    }

    void layout_data() {
        QTest::addColumn<QString>("window");
        for (const QString& name : kWindows)
            QTest::newRow(qPrintable(name)) << name;
    }
    void layout() {
        QFETCH(QString, window);
        QWidget* w = Open(*fake_, window);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        QCOMPARE(w->devicePixelRatio(), qApp->devicePixelRatio());
        QCOMPARE(Layout(w), reference_.value(window));
        const QPixmap picture = w->grab();
        QCOMPARE(picture.devicePixelRatio(), qApp->devicePixelRatio());
        QCOMPARE(picture.size(), w->size() * qApp->devicePixelRatio());
    }

    // Every designed line, from end to end (both included), in logical
    // pixels of the widget it is drawn on: the score sheet's (twips / 15)
    // and the border of the version window's title picture.
    void designedLinesAreWhole_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        auto sheet = [](const char* name, int x1, int y1, int x2, int y2) {
            QTest::newRow(name) << "frmMain"
                                << "client" << QPoint(x1 / 15, y1 / 15) << QPoint(x2 / 15, y2 / 15);
        };
        for (const auto& [name, x1, y1, x2, y2] : pm::test::kSheetLines)
            sheet(name, x1, y1, x2, y2);
        // Image1: 8, 8, 367 x 51.
        auto border = [](const char* side, QPoint from, QPoint to) {
            QTest::newRow(side) << "frmVersion"
                                << "frmVersion" << from << to;
        };
        border("Image1 top", QPoint(8, 8), QPoint(374, 8));
        border("Image1 bottom", QPoint(8, 58), QPoint(374, 58));
        border("Image1 left", QPoint(8, 8), QPoint(8, 58));
        border("Image1 right", QPoint(374, 8), QPoint(374, 58));
    }
    // The sheet's numbers at their widest in a round (a try on the target's
    // millisecond scores 100000, a six-digit time, a total of 300000) stay
    // between the lines of their column, whatever the scale makes of their
    // digits' widths.
    void sheetNumbersStayInTheirColumns() {
        auto* w = fake_->program.ShowMain();
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        pm::test::PlayTry(w, fake_->ticks, 0, 5000);
        pm::test::PlayTry(w, fake_->ticks, 0, 111425);
        pm::test::PlayTry(w, fake_->ticks, 0, 5000);
        // The lines left and right of each column, x in pixels.
        const int lines[] = {56, 128, 200, 272, 352};
        for (int k = 1; k <= 4; ++k)
            for (const QString& row :
                 {QStringLiteral("lblPastTime(%1)"), QStringLiteral("lblPoint(%1)")}) {
                const auto* cell = w->findChild<QLabel*>(row.arg(k));
                if (!cell)
                    continue; // the total has no time
                QVERIFY2(cell->geometry().left() > lines[k - 1] &&
                             cell->geometry().right() < lines[k],
                         qPrintable(QStringLiteral("%1 \"%2\" at %3 to %4")
                                        .arg(cell->objectName(), cell->text())
                                        .arg(cell->geometry().left())
                                        .arg(cell->geometry().right())));
            }
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblPoint(1)"))->text(),
                 QStringLiteral("100000"));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblPastTime(2)"))->text(),
                 QStringLiteral("111425"));
    }

    void designedLinesAreWhole() {
        QFETCH(QString, window);
        QFETCH(QString, widget);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QWidget* w = Open(*fake_, window);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        const QWidget* on = widget == window ? w : w->findChild<QWidget*>(widget);
        QVERIFY(on);
        const QImage picture = w->grab().toImage();
        const double scale = picture.devicePixelRatio();
        const QList<int> gaps = pm::test::LineGaps(
            picture, QPointF(on->mapTo(w, QPoint(0, 0))) * scale, scale, from, to);
        QVERIFY2(gaps.isEmpty(),
                 qPrintable(QStringLiteral("%1 device pixels missing, the first at %2")
                                .arg(gaps.size())
                                .arg(gaps.value(0))));
    }

    // Asked for 32 or 64 logical pixels, the icon gives 64 or 128 device
    // pixels, each source pixel a uniform square.
    void iconIsEnlargedPixelByPixel_data() {
        QTest::addColumn<int>("logical");
        QTest::newRow("32") << 32;
        QTest::newRow("64") << 64;
    }
    void iconIsEnlargedPixelByPixel() {
        QFETCH(int, logical);
        const QImage source =
            QImage(QStringLiteral(":/pellimoran/icon.png")).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(source.size(), QSize(32, 32));
        QWidget* w = Open(*fake_, QStringLiteral("frmVersion"));
        const QImage icon = w->windowIcon()
                                .pixmap(QSize(logical, logical))
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
        const int scale = logical * 2 / 32;
        QCOMPARE(icon.size(), source.size() * scale);
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (icon.pixel(x, y) != source.pixel(x / scale, y / scale))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
    }

    // Smooth scaling blends the picture's colours; drawn pixel by pixel it
    // would show only its own colours, the window's and the border's.
    void titleIsSmooth_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("frmOpening") << "frmOpening";
        QTest::newRow("frmVersion") << "frmVersion";
    }
    void titleIsSmooth() {
        QFETCH(QString, window);
        QWidget* w = Open(*fake_, window);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        auto* image1 = w->findChild<QLabel*>(QStringLiteral("Image1"));
        QVERIFY(image1);
        std::set<QRgb> plain{w->palette().color(QPalette::Window).rgb(),
                             w->palette().color(QPalette::WindowText).rgb()};
        const QImage source = image1->pixmap().toImage();
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                plain.insert(source.pixelColor(x, y).rgb());

        const QImage shot = image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), image1->size() * qApp->devicePixelRatio());
        int blended = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                blended += !plain.count(shot.pixel(x, y));
        QVERIFY2(blended > 500, qPrintable(QString::number(blended)));
    }

private:
    QMap<QString, QStringList> reference_;
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kDumpVariable))
        return DumpLayouts(argc, argv);
    QApplication app(argc, argv);
    TestHighDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_high_dpi.moc"
