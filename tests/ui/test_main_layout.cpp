// The main window as designed: its size and place, labels, buttons, lines
// and menus, and a clock that keeps every digit in the window.

#include "platform/fonts.h"
#include "platform/periodic_timer.h"
#include "tests/events.h"
#include "tests/ui/ink.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/sheet_lines.h"
#include "tests/ui/ui_fixture.h"
#include "ui/clock_label.h"
#include "ui/frm_main.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace pm;

class TestMainLayout : public test::MainWindowTest {
    Q_OBJECT

private slots:
    // The client area is 5460 x 5505 twips, under the menu bar, which adds
    // its own height and nothing to the width.
    void window() {
        const int menuBar = window_->menuBar()->sizeHint().height();
        QVERIFY(menuBar > 0);
        test::VerifyWindow(window_, QStringLiteral("frmMain"),
                           QStringLiteral("Ｐｅｌｌｉｍｏｒａｎ！"), QSize(364, 367 + menuBar));
        QCOMPARE(window_->centralWidget()->geometry(), QRect(0, menuBar, 364, 367));
        QCOMPARE(window_->font().family(), test::DesignFamily());
        QCOMPARE(window_->font().pointSizeF(), 9.0);
    }

    void labels_data() {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("box"); // design box in twips
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("right");
        auto row = [](const char* name, const char* className, const char* text, QRect box,
                      double pt, bool bold, bool right) {
            QTest::newRow(name) << QByteArray(className) << QString::fromUtf8(text) << box << pt
                                << bold << right;
        };
        const char* fit = "QLabel";
        row("Label2", fit, "目標タイム", {360, 240, 1425, 315}, 15.75, false, false);
        row("lblMokuhyou", fit, "5000", {2040, 120, 1545, 525}, 26.25, true, true);
        row("Label4", fit, "ミリ秒", {3840, 240, 690, 285}, 14.25, false, false);
        row("lblTime", "pm::ClockLabel", "0", {360, 1080, 2640, 960}, 48, false, true);
        row("Label8", fit, "ミリ秒", {3120, 1200, 1740, 720}, 36, false, false);
        row("Label1", fit, "１回目", {1200, 2880, 480, 180}, 9, false, false);
        row("Label5", fit, "２回目", {2280, 2880, 480, 180}, 9, false, false);
        row("Label6", fit, "３回目", {3360, 2880, 480, 180}, 9, false, false);
        row("Label7", fit, "合計", {4560, 2880, 360, 180}, 9, false, false);
        row("Label12", fit, "タイム", {240, 3240, 465, 180}, 9, false, false);
        row("lblPastTime(1)", fit, "", {1080, 3240, 780, 240}, 12, false, true);
        row("lblPastTime(2)", fit, "", {2085, 3240, 780, 240}, 12, false, true);
        row("lblPastTime(3)", fit, "", {3240, 3240, 780, 240}, 12, false, true);
        row("Label3", fit, "得点", {360, 3720, 360, 180}, 9, false, false);
        row("lblPoint(1)", fit, "", {1080, 3720, 660, 240}, 12, false, true);
        row("lblPoint(2)", fit, "", {2160, 3720, 660, 240}, 12, false, true);
        row("lblPoint(3)", fit, "", {3240, 3720, 780, 240}, 12, false, true);
        row("lblPoint(4)", fit, "", {4320, 3720, 780, 240}, 12, false, true);
    }
    void labels() {
        QFETCH(QByteArray, className);
        QFETCH(QString, text);
        QFETCH(QRect, box);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(bool, right);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const QRect px(box.left() / 15, box.top() / 15, box.width() / 15, box.height() / 15);
        test::VerifyControl(window_->centralWidget(), name, className, text, px, points,
                            right ? Qt::AlignRight : Qt::AlignLeft, bold);
        if (!text.isEmpty()) // the design sizes are those of the design texts, roughly
            QVERIFY2(label(name)->height() <= px.height() + 8,
                     qPrintable(QString::number(label(name)->height())));
    }

    void targetIsRed() {
        const QColor red =
            label(QStringLiteral("lblMokuhyou"))->palette().color(QPalette::WindowText);
        QCOMPARE(red, QColor(255, 0, 0));
    }

    void buttons_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visible");
        QTest::newRow("cmdAction") << QStringLiteral("スタート！") << true;
        QTest::newRow("cmdStop") << QStringLiteral("ストップ") << false;
        QTest::newRow("cmdAgain") << QStringLiteral("もう一度") << false;
    }

    void buttons() {
        QFETCH(QString, text);
        QFETCH(bool, visible);
        // Hidden buttons are found and measured too, so the place is checked for all three while
        // only cmdAction shows.
        QPushButton* b = button(QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(b->text(), text);
        QCOMPARE(b->geometry(), QRect(104, 288, 145, 65)); // one shared place
        // A child counts as visible only when its window is shown as well, so this needs the
        // window on screen.
        QCOMPARE(b->isVisible(), visible);
        QVERIFY(!b->isDefault());
        QVERIFY(!b->autoDefault());
        QCOMPARE(b->font().pointSizeF(), 9.0);
    }

    void focusStartsOnTheStartButton() {
        QVERIFY(QTest::qWaitForWindowActive(window_, pm::test::kWaitMs));
        QCOMPARE(QApplication::focusWidget(), button(QStringLiteral("cmdAction")));
    }

    void lines_data() {
        QTest::addColumn<QRect>("px");
        QTest::addColumn<bool>("across"); // the design's line runs across: y1 = y2
        auto row = [](const char* name, int x1, int y1, int x2, int y2) {
            QTest::newRow(name) << QRect(QPoint(x1 / 15, y1 / 15), QPoint(x2 / 15, y2 / 15))
                                << (y1 == y2);
        };
        for (const auto& [name, x1, y1, x2, y2] : test::kSheetLines)
            row(name, x1, y1, x2, y2);
    }

    void lines() {
        QFETCH(QRect, px);
        QFETCH(bool, across);
        auto* line = child<QFrame>(QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(line->geometry(), px);
        QCOMPARE(line->frameShape(), across ? QFrame::HLine : QFrame::VLine);
        QCOMPARE(line->frameShadow(), QFrame::Plain);
        QCOMPARE(line->lineWidth(), 1);
        // Drawn dark, every pixel of it.
        const QImage shot = line->grab().toImage();
        // Counts the pixels that are not ink. One gap or light pixel is enough to fail, so a frame
        // with a light shadow side would not pass.
        int blank = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                blank += !test::IsInk(shot.pixelColor(x, y));
        QCOMPARE(blank, 0);
    }

    void menus_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("mnuFile") << "mnuFile"
                                 << "ファイル(&F)" << QStringList{"もう一度", "おわり"};
        QTest::newRow("mnuView") << "mnuView"
                                 << "表示(&V)"
                                 << QStringList{"ランキング", "ランキング（時計なし）", "成績"};
        QTest::newRow("mnuSystem")
            << "mnuSystem"
            << "設定(&S)" << QStringList{"目標タイムの設定", "時計を隠す(&H)"};
        // The title repeats mnuSystem's first item, since a submenu is listed in its parent under
        // its own title. Changing one text means changing both rows.
        QTest::newRow("mnuStopTime")
            << "mnuStopTime"
            << "目標タイムの設定" << QStringList{"１秒", "２秒", "３秒", "４秒", "５秒"};
        QTest::newRow("mnuHelp") << "mnuHelp"
                                 << "ヘルプ(&H)" << QStringList{"バージョン情報"};
    }

    void menus() {
        QFETCH(QString, menu);
        QFETCH(QString, title);
        QFETCH(QStringList, items);
        QMenu* m = child<QMenu>(menu);
        QCOMPARE(m->title(), title);
        QStringList texts;
        // A separator is an action too, with an empty text, so adding one to a menu would break
        // the comparison.
        for (QAction* a : m->actions())
            texts << a->text();
        QCOMPARE(texts, items);
    }

    void menuBarOrderAndInitialChecks() {
        QStringList titles;
        for (QAction* a : window_->menuBar()->actions())
            titles << a->text();
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(titles, (QStringList{"ファイル(&F)", "表示(&V)", "設定(&S)", "ヘルプ(&H)"}));
        QVERIFY(action(QStringLiteral("mnuStart"))->isEnabled());
        for (int n = 1; n <= 5; ++n) {
            QAction* byou = action(QStringLiteral("mnuByou(%1)").arg(n));
            QVERIFY(byou->isCheckable());
            // Only the fifth choice starts checked, in step with the 5000 milliseconds that
            // lblMokuhyou shows at the start.
            QCOMPARE(byou->isChecked(), n == 5);
        }
    }

    // A try left running reaches numbers longer than the clock's design box:
    // every digit stays in the window, the clock keeps its right edge and
    // stays clear of the unit beside it, and after the stop it reads what
    // the sheet says. The sheet's time stays in its column.
    void clockShowsEveryDigit_data() {
        QTest::addColumn<int>("ms");
        QTest::newRow("5 digits") << 12345;
        QTest::newRow("6 digits") << 111425;
        QTest::newRow("7 digits") << 1234567;
        // The largest 32-bit int, so no longer number can arrive through this column.
        QTest::newRow("10 digits") << 2147483647;
    }

    void clockShowsEveryDigit() {
        QFETCH(int, ms);
        auto* clock = window_->findChild<ClockLabel*>(QStringLiteral("lblTime"));
        QWidget* client = window_->centralWidget();
        playTry(0, ms);
        const QString digits = QString::number(ms);
        QCOMPARE(label(QStringLiteral("lblPastTime(1)"))->text(), digits);
        QCOMPARE(clock->text(), u' ' + digits);

        const QRect box = clock->geometry();
        QVERIFY2(client->rect().contains(box), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(box.x())
                                                              .arg(box.y())
                                                              .arg(box.width())
                                                              .arg(box.height())));
        QCOMPARE(box.right(), 3000 / 15 - 1);
        QCOMPARE(box.top(), 1080 / 15);
        QVERIFY(!box.intersects(label(QStringLiteral("Label8"))->geometry()));

        // The sheet's time keeps its column's right edge and baseline, and
        // stays right of the column's line, clear of the row title.
        QLabel* past = label(QStringLiteral("lblPastTime(1)"));
        const QRect cell = past->geometry();
        QCOMPARE(cell.right(), (1080 + 780) / 15 - 1);
        QVERIFY2(cell.left() > 840 / 15, qPrintable(QString::number(cell.left())));
        QVERIFY(!cell.intersects(label(QStringLiteral("Label12"))->geometry()));
        QVERIFY(cell.width() >= past->fontMetrics().horizontalAdvance(digits));
        QCOMPARE(cell.top() + past->fontMetrics().ascent(),
                 3240 / 15 + QFontMetrics(test::DesignFont(12)).ascent());
        if (ms < 1000000) // room enough at the design's size
            QCOMPARE(past->font().pointSizeF(), 12.0);

        // The clock alone, as the window draws it.
        for (QWidget* other : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != clock)
                other->hide();
        const QImage shot = client->grab().toImage();
        const QRect ink = test::InkBounds(shot, shot.rect());
        QVERIFY(!ink.isEmpty());
        // Nothing cut off at an edge of the client area...
        QVERIFY(ink.left() > 0 && ink.right() < shot.width() - 1);
        QVERIFY(box.contains(ink));
        // ...and the whole number: its ink has the proportions of the number
        // drawn whole, which a lost digit would narrow by a tenth or more.
        const QRect whole = test::InkOfText(digits, test::DesignFont(48));
        QVERIFY2(qAbs(test::Aspect(ink) / test::Aspect(whole) - 1) < 0.04,
                 qPrintable(QStringLiteral("ink %1x%2, whole %3x%4")
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(whole.width())
                                .arg(whole.height())));
        // Still large, and standing on the clock's baseline.
        QVERIFY(ink.height() >= whole.height() / 2);
        QVERIFY(qAbs(ink.bottom() + 1 - (box.top() + clock->fontMetrics().ascent())) <= 2);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMainLayout)
#include "test_main_layout.moc"
