// Every window on a dark theme's palette, light text on dark grounds: each
// text the player reads stands out from what it is drawn on, and so do the
// charts' axes, bars and line. The target's red is the design's own colour,
// kept on any ground.

#include "tests/events.h"
#include "tests/ui/history_seed.h"
#include "tests/ui/ink.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_history.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"
#include "ui/history_charts.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QMenuBar>
#include <QTableWidget>
#include <QtTest>

using pm::history::RoundOutcome;
using pm::test::Contrast;
using pm::test::FakeProgram;
using pm::test::SeedRound;
using pm::test::UtcMs;

namespace {

// What a dark desktop theme gives an application.
QPalette DarkPalette() {
    // Roles not listed here are left unset.
    QPalette p;
    // The grounds have lightness 53 and 42, well under the limit of 80 that the tests check before
    // they measure anything.
    const QColor window(53, 53, 53), base(42, 42, 42), text(238, 238, 238);
    // Both groups get the same colours, so the result does not depend on whether the window under
    // test has the focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, QColor(66, 66, 66));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    // Only the text roles differ when disabled. The checks below filter on visibility, not on
    // being enabled, so a visible disabled label or button is measured too.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

// Rounds at two targets, early and late, so that every chart has bars and
// a line.
const std::vector<SeedRound> kRounds = {
    {"a", 1000, {-30, 10, 50}, RoundOutcome::Finished, 2, UtcMs("2026-01-01T00:00:01.000Z")},
    {"b", 3000, {-5, -15, 20}, RoundOutcome::Finished, 1, UtcMs("2026-01-02T00:00:01.000Z")},
    {"c", 3000, {120, -80, 60}, RoundOutcome::Finished, 3, UtcMs("2026-01-03T00:00:01.000Z")},
};

QWidget* Open(FakeProgram& fake, const QString& name) {
    if (name == QLatin1String("frmOpening"))
        return fake.program.Start();
    if (name == QLatin1String("frmRanking"))
        return fake.program.ShowRanking(pm::ClockMode::Shown);
    if (name == QLatin1String("frmRankingHidden"))
        return fake.program.ShowRanking(pm::ClockMode::Hidden);
    if (name == QLatin1String("frmVersion"))
        return fake.program.ShowVersion();
    if (name == QLatin1String("frmHistory"))
        return pm::test::OpenHistory(fake.program);
    pm::FrmMain* main = fake.program.ShowMain();
    pm::test::PlayTry(main, fake.ticks, 1000, 5987);
    return main;
}

// How far the strongest ink of `area` of `picture` stands out from the
// colour most of it has.
double InkContrast(const QImage& picture, QRect area) {
    // The ground is taken from the pixels, not from the palette, so a widget with a fill of its
    // own is measured against that fill. This needs an area where the ground outnumbers any single
    // ink colour. The strongest ink counts because the smoothed edges of letters blend into the
    // ground and would read as too weak.
    return pm::test::StrongestContrast(picture, area, pm::test::Commonest(picture, area));
}

} // namespace

class TestDarkPalette : public pm::test::WindowTest {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setPalette(DarkPalette());
        // Each run starts with no history: what an earlier run seeded is
        // not read by this one.
        const pm::history::Records before = pm::HistoryStore().Load();
        QVERIFY(before.tries.empty() && before.rounds.empty());
        pm::test::SeedHistory(kRounds);
    }

    void textsStandOut_data() {
        QTest::addColumn<QString>("window");
        for (const char* name : {"frmOpening", "frmMain", "frmRanking", "frmRankingHidden",
                                 "frmVersion", "frmHistory"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void textsStandOut() {
        QFETCH(QString, window);
        QWidget* w = Open(*fake_, window);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        QVERIFY(w->palette().color(QPalette::Window).lightness() < 80); // the theme is dark

        int read = 0;
        auto expectReadable = [&](QWidget* widget, const QImage& picture, QRect area,
                                  const QString& what) {
            const double contrast = InkContrast(picture, area);
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 %2: contrast %3")
                                                     .arg(widget->objectName(), what)
                                                     .arg(contrast, 0, 'f', 2)));
            ++read;
        };
        for (QLabel* label : w->findChildren<QLabel*>()) {
            // The target's red is the design's.
            if (!label->isVisible() || label->text().trimmed().isEmpty() ||
                label->objectName() == QLatin1String("lblMokuhyou"))
                continue;
            const QImage picture = label->grab().toImage();
            expectReadable(label, picture, picture.rect(), label->text());
        }
        for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            const QImage picture = button->grab().toImage();
            expectReadable(button, picture, picture.rect(), button->text());
        }
        if (auto* menus = w->findChild<QMenuBar*>()) {
            const QImage picture = menus->grab().toImage();
            const double scale = picture.devicePixelRatio();
            for (QAction* menu : menus->actions()) {
                const QRect r = menus->actionGeometry(menu);
                expectReadable(menus, picture, QRect(r.topLeft() * scale, r.size() * scale),
                               menu->text());
            }
        }
        for (QTableWidget* table : w->findChildren<QTableWidget*>()) {
            const QImage cells = table->viewport()->grab().toImage();
            const double scale = cells.devicePixelRatio();
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (QTableWidgetItem* item = table->item(r, c);
                        item && !item->text().isEmpty()) {
                        const QRect cell = table->visualItemRect(item);
                        expectReadable(table, cells,
                                       QRect(cell.topLeft() * scale, cell.size() * scale),
                                       item->text());
                    }
            QHeaderView* heading = table->horizontalHeader();
            const QImage titles = heading->viewport()->grab().toImage();
            for (int c = 0; c < table->columnCount(); ++c) {
                const QRect title(QPoint(heading->sectionViewportPosition(c), 0) * scale,
                                  QSize(heading->sectionSize(c), heading->height()) * scale);
                expectReadable(heading, titles, title, table->horizontalHeaderItem(c)->text());
            }
        }
        QVERIFY(read > 0);
    }

    // The axes, every pixel of them, and the bars and the line, each over
    // a good part of the plot, stand out from the plot's ground as lines
    // and shapes should (3 to 1).
    void chartsStandOut() {
        auto* w = static_cast<pm::FrmHistory*>(Open(*fake_, QStringLiteral("frmHistory")));
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        auto* errors = w->findChild<pm::ErrorHistogramView*>(QStringLiteral("picErrors"));
        auto* rounds = w->findChild<pm::RoundLineView*>(QStringLiteral("picRounds"));
        QVERIFY(errors && rounds);
        const std::pair<QWidget*, QRect> charts[] = {{errors, errors->plotArea()},
                                                     {rounds, rounds->plotArea()}};
        for (const auto& [chart, plot] : charts) {
            const QImage picture = chart->grab().toImage();
            QCOMPARE(picture.devicePixelRatio(), 1.0);
            const QColor ground = pm::test::Commonest(picture, plot);
            QVERIFY(ground.lightness() < 80);
            for (int x = plot.left(); x <= plot.right(); ++x)
                QVERIFY2(Contrast(picture.pixelColor(x, plot.bottom()), ground) >= 3,
                         qPrintable(QStringLiteral("%1: the bottom axis at %2")
                                        .arg(chart->objectName())
                                        .arg(x)));
            for (int y = plot.top(); y <= plot.bottom(); ++y)
                QVERIFY2(
                    Contrast(picture.pixelColor(plot.left(), y), ground) >= 3,
                    qPrintable(
                        QStringLiteral("%1: the left axis at %2").arg(chart->objectName()).arg(y)));
            // Inside the axes, off the two grid lines and the red target.
            int marked = 0;
            for (int y = plot.top() + 1; y < plot.bottom(); ++y)
                for (int x = plot.left() + 1; x <= plot.right(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    if (y != plot.center().y() && c != QColor(255, 0, 0) &&
                        Contrast(c, ground) >= 3)
                        ++marked;
                }
            QVERIFY2(marked >= 100, qPrintable(QStringLiteral("%1: %2 pixels of bars or line")
                                                   .arg(chart->objectName())
                                                   .arg(marked)));
        }
    }
};

QTEST_MAIN(TestDarkPalette)
#include "test_dark_palette.moc"
