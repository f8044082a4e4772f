// What a screen reader meets in each window: every control's role and
// Japanese name as Qt's accessibility presents them, the score sheet's cells
// after a played try, the menus, and a clock that costs no event per tick.

#include "platform/periodic_timer.h"
#include "tests/events.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/ui_fixture.h"
#include "ui/clock_label.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"

#include <QAccessible>
#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QtTest>

namespace {

// Name changes by objectName, counted by a handler that Qt calls instead of
// the platform's bridge.
QMap<QString, int> gChanges;
void CountNameChanges(QAccessibleEvent* event) {
    if (event->type() == QAccessible::NameChanged)
        ++gChanges[event->object()->objectName()];
}

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The table columns of every window: the control's objectName is the row's tag.
void AccessibleColumns() {
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
}

void Row(const QString& control, QAccessible::Role role, const QString& name) {
    QTest::newRow(qPrintable(control)) << role << name;
}

// The row's control in `window` (or the window itself) speaks as the table says.
// Only buttons take the focus.
void VerifyRow(QWidget* window) {
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    const QString control = QString::fromUtf8(QTest::currentDataTag());
    QWidget* widget =
        window->objectName() == control ? window : window->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    QAccessibleInterface* iface = Accessible(widget);
    QVERIFY(iface && iface->isValid());
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(bool(iface->state().focusable), role == QAccessible::Button);
}

} // namespace

class TestAccessibility : public pm::test::WindowTest {
    Q_OBJECT

private slots:

    void opening_data() {
        AccessibleColumns();
        Row("frmOpening", QAccessible::Window, "Ｐｅｌｌｉｍｏｒａｎ！");
        Row("Image1", QAccessible::Graphic, "Pellimoran タイトル");
        Row("cmdStart", QAccessible::Button, "スタート");
        Row("cmdVersion", QAccessible::Button, "バージョン情報");
    }
    void opening() { VerifyRow(fake_->program.Start()); }

    // After one try of 5004 ms against 5000: its cells speak their headings
    // and values, the others their headings alone.
    void mainWindow_data() {
        AccessibleColumns();
        Row("frmMain", QAccessible::Window, "Ｐｅｌｌｉｍｏｒａｎ！");
        Row("Label2", QAccessible::StaticText, "目標タイム");
        Row("lblMokuhyou", QAccessible::StaticText, "5000");
        Row("Label4", QAccessible::StaticText, "ミリ秒");
        Row("lblTime", QAccessible::StaticText, "5004");
        Row("Label8", QAccessible::StaticText, "ミリ秒");
        Row("Label1", QAccessible::StaticText, "１回目");
        Row("Label5", QAccessible::StaticText, "２回目");
        Row("Label6", QAccessible::StaticText, "３回目");
        Row("Label7", QAccessible::StaticText, "合計");
        Row("Label12", QAccessible::StaticText, "タイム");
        Row("Label3", QAccessible::StaticText, "得点");
        Row("lblPastTime(1)", QAccessible::StaticText, "１回目 タイム 5004");
        Row("lblPastTime(2)", QAccessible::StaticText, "２回目 タイム");
        Row("lblPastTime(3)", QAccessible::StaticText, "３回目 タイム");
        Row("lblPoint(1)", QAccessible::StaticText, "１回目 得点 100000");
        Row("lblPoint(2)", QAccessible::StaticText, "２回目 得点");
        Row("lblPoint(3)", QAccessible::StaticText, "３回目 得点");
        Row("lblPoint(4)", QAccessible::StaticText, "合計 得点 100000");
        Row("cmdAction", QAccessible::Button, "スタート！");
        Row("cmdStop", QAccessible::Button, "ストップ");
        Row("cmdAgain", QAccessible::Button, "もう一度");
        // The sheet's lines are separators, without a name.
        for (int n = 1; n <= 11; ++n)
            Row(QStringLiteral("Line%1").arg(n), QAccessible::Separator, QString());
    }
    void mainWindow() {
        pm::FrmMain* w = fake_->program.ShowMain();
        pm::test::PlayTry(w, fake_->ticks, 1000, 6004);
        VerifyRow(w);
    }

    // What the menu bar and the menus list: the items' texts without the
    // access-key ampersand.
    void menus_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("mnuFile") << "ファイル(F)";
        QTest::newRow("mnuStart") << "もう一度";
        QTest::newRow("mnuEnd") << "おわり";
        QTest::newRow("mnuView") << "表示(V)";
        QTest::newRow("mnuRanking") << "ランキング";
        QTest::newRow("mnuRankingHidden") << "ランキング（時計なし）";
        QTest::newRow("mnuHistory") << "成績";
        QTest::newRow("mnuSystem") << "設定(S)";
        QTest::newRow("mnuStopTime") << "目標タイムの設定";
        for (int n = 1; n <= 5; ++n)
            QTest::newRow(qPrintable(QStringLiteral("mnuByou(%1)").arg(n)))
                << QStringLiteral("%1秒").arg(QChar(u'０' + n));
        QTest::newRow("mnuHideClock") << "時計を隠す(H)";
        QTest::newRow("mnuHelp") << "ヘルプ(H)";
        QTest::newRow("mnuVersion") << "バージョン情報";
    }
    void menus() {
        QFETCH(QString, name);
        QWidget* w = fake_->program.ShowMain();
        const QString control = QString::fromUtf8(QTest::currentDataTag());
        // A menu is met as its item in the bar or in the menu above it.
        QAction* action = w->findChild<QAction*>(control);
        if (auto* menu = w->findChild<QMenu*>(control))
            action = menu->menuAction();
        QVERIFY2(action, qPrintable(control));
        QWidget* container = qobject_cast<QWidget*>(action->associatedObjects().value(0));
        QVERIFY(container);
        QAccessibleInterface* list = Accessible(container);
        QVERIFY(list);
        QAccessibleInterface* item = nullptr;
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->object() == action)
                item = list->child(i);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::MenuItem);
        QCOMPARE(item->text(QAccessible::Name), name);
    }

    void ranking_data() {
        AccessibleColumns();
        Row("frmRanking", QAccessible::Window, "ベスト５");
        Row("Label6", QAccessible::StaticText, "ベスト５");
        const char* const places[] = {"１位", "２位", "３位", "４位", "５位"};
        for (int i = 0; i < 5; ++i) {
            const QString place = QString::fromUtf8(places[i]);
            Row(QStringLiteral("Label%1").arg(i + 1), QAccessible::StaticText, place);
            Row(QStringLiteral("lblRank(%1)").arg(i), QAccessible::StaticText,
                QStringLiteral("%1 %2").arg(place).arg(280000 - 10000 * i));
            Row(QStringLiteral("Label%1").arg(i + 12), QAccessible::StaticText, "点");
        }
        Row("cmdOK", QAccessible::Button, "Ｏ．Ｋ！");
    }
    void ranking() { VerifyRow(fake_->program.ShowRanking(pm::ClockMode::Shown)); }

    void version_data() {
        AccessibleColumns();
        Row("frmVersion", QAccessible::Window, "バージョン情報");
        Row("Image1", QAccessible::Graphic, "Pellimoran タイトル");
        Row("Label1", QAccessible::StaticText, "Ｐｅｌｌｉｍｏｒａｎ");
        Row("Label2", QAccessible::StaticText, "Ｖｅｒ．１．０");
        Row("Label3", QAccessible::StaticText, "このプログラムは");
        Row("Label4", QAccessible::StaticText, "C++20 と Qt 6");
        Row("Label5", QAccessible::StaticText, "で、作られました");
        Row("Label6", QAccessible::StaticText, "(C) 2026 Pellimoran");
        Row("Label7", QAccessible::StaticText, "開発チーム");
        Row("cmdOK", QAccessible::Button, "Ｏ．Ｋ");
    }
    void version() { VerifyRow(fake_->program.ShowVersion()); }

    // A thousand ticks in one burst: the clock's name is what the screen
    // shows, and screen readers hear of it only as often as frames pass,
    // never once a tick. The stop tells them the sheet's new cells.
    void clockIsToldAtMostOnceAFrame() {
        // Qt sends accessibility events only where a bridge is on: under X
        // with AT-SPI (test_accessibility_atspi), where a bridge that never
        // comes on is a fault. Offscreen has no bridge at all, and the
        // offscreen entry leaves this function out.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("no accessibility bridge on this platform: run it under X with AT-SPI");
        QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, pm::test::kWaitMs),
                 "the accessibility bridge never came on under AT-SPI");
        pm::FrmMain* w = fake_->program.ShowMain();
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        auto* clock = w->findChild<pm::ClockLabel*>(QStringLiteral("lblTime"));
        QAccessibleInterface* iface = Accessible(clock);
        QVERIFY(iface);
        fake_->ticks.now = 0;
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdAction")), Qt::LeftButton);
        QCoreApplication::processEvents();

        gChanges.clear();
        const QAccessible::UpdateHandler previous =
            QAccessible::installUpdateHandler(CountNameChanges);
        QElapsedTimer burst;
        burst.start();
        for (int ms = 1; ms <= 1000; ++ms) {
            fake_->ticks.now = ms;
            emit w->timer1()->timeout();
        }
        PM_TRY_COMPARE(clock->text(), QStringLiteral(" 1000"));
        const qint64 burstNs = burst.nsecsElapsed();
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("1000"));
        const QMap<QString, int> whileTiming = gChanges;

        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdStop")), Qt::LeftButton);
        QAccessible::installUpdateHandler(previous);
        // A new text shows half a frame after the last at the soonest: at
        // most two in each frame the burst lasted, and the last one.
        const double frameNs = 1e9 / w->screen()->refreshRate();
        const int most = static_cast<int>(2 * static_cast<double>(burstNs) / frameNs) + 2;
        QVERIFY(whileTiming.value(QStringLiteral("lblTime")) >= 1);
        QVERIFY2(whileTiming.value(QStringLiteral("lblTime")) <= most,
                 qPrintable(QStringLiteral("%1 name changes in %2 ms, at most %3")
                                .arg(whileTiming.value(QStringLiteral("lblTime")))
                                .arg(burstNs / 1000000)
                                .arg(most)));
        QCOMPARE(whileTiming.size(), 1); // no other control
        QCOMPARE(gChanges.value(QStringLiteral("lblPastTime(1)")), 1);
        QCOMPARE(gChanges.value(QStringLiteral("lblPoint(1)")), 1);
        QCOMPARE(Accessible(w->findChild<QWidget*>(QStringLiteral("lblPoint(1)")))
                     ->text(QAccessible::Name),
                 QStringLiteral("１回目 得点 0")); // 1000 ms against 5000
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
