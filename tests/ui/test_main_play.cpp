// Rounds played in the main window by mouse and by keyboard, with an exact
// fake tick counter: the sheet, the clock, the buttons, the menus and the
// messages at a round end.

#include "platform/fonts.h"
#include "platform/periodic_timer.h"
#include "tests/events.h"
#include "tests/ui/ink.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/ui_fixture.h"
#include "ui/clock_label.h"
#include "ui/frm_main.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace pm;

class TestMainPlay : public test::MainWindowTest {
    Q_OBJECT

private slots:
    void wholeRoundByClicks() {
        QCOMPARE(window_->timer1()->interval(), 0);
        const std::int32_t starts[] = {1000, 20000, 40000};
        const std::int32_t stops[] = {6004, 24985, 45465};
        const QStringList sheets[] = {
            {"5004", "", "", "100000", "", "", "100000"},
            {"5004", "4985", "", "100000", "99992", "", "199992"},
            {"5004", "4985", "5465", "100000", "99992", "2664", "202656"},
        };
        for (int k = 0; k < 3; ++k) {
            fake_->ticks.now = starts[k];
            QTest::mouseClick(button(QStringLiteral("cmdAction")), Qt::LeftButton);
            QCOMPARE(visibleButton(), QStringLiteral("cmdStop"));
            QCOMPARE(window_->timer1()->interval(), 1);
            QVERIFY(!action(QStringLiteral("mnuStart"))->isEnabled());
            tickAt(starts[k] + 1);
            tickAt(stops[k]);
            QTest::mouseClick(button(QStringLiteral("cmdStop")), Qt::LeftButton);
            QCOMPARE(sheet(), sheets[k]);
            checkClockMatchesRecord(k + 1);
            QCOMPARE(window_->timer1()->interval(), 0);
            QCOMPARE(label(QStringLiteral("lblMokuhyou"))->text(), QStringLiteral("5000"));
        }
        QCOMPARE(visibleButton(), QStringLiteral("cmdAgain"));
        QVERIFY(action(QStringLiteral("mnuStart"))->isEnabled());
        QVERIFY(fake_->messages.shown.empty()); // 202656 takes no place
        QCOMPARE(fake_->store.Ranking().at(0), std::string(" 280000"));

        QTest::mouseClick(button(QStringLiteral("cmdAgain")), Qt::LeftButton);
        QCOMPARE(sheet(), QStringList(7, QString()));
        QCOMPARE(label(QStringLiteral("lblTime"))->text(), QStringLiteral("0"));
        QCOMPARE(visibleButton(), QStringLiteral("cmdAction"));
    }

    void placeMessageShowsTheFinishedSheet() {
        // The place message opens inside the stop: the sheet behind it
        // already shows the third try and the total, the table is already
        // saved, with the store free, and the stop button still shows; the
        // window turns to the round's end once the message is closed.
        QStringList sheetAtMessage;
        QString clockAtMessage;
        std::vector<std::string> storedAtMessage;
        bool lockedAtMessage = true;
        QString buttonAtMessage;
        bool onceMoreAtMessage = true;
        fake_->messages.onShow = [&] {
            sheetAtMessage = sheet();
            clockAtMessage = label(QStringLiteral("lblTime"))->text();
            storedAtMessage = fake_->store.Ranking();
            lockedAtMessage = fake_->store.locked;
            buttonAtMessage = visibleButton();
            onceMoreAtMessage = action(QStringLiteral("mnuStart"))->isEnabled();
        };
        for (int k = 0; k < 3; ++k)
            playTry(10000 * k, 10000 * k + 5000);
        QCOMPARE(fake_->messages.shown, std::vector<std::string>{"1位です！"});
        QCOMPARE(sheetAtMessage,
                 (QStringList{"5000", "5000", "5000", "100000", "100000", "100000", "300000"}));
        QCOMPARE(clockAtMessage, QStringLiteral(" 5000"));
        QCOMPARE(storedAtMessage,
                 (std::vector<std::string>{" 300000", " 280000", " 270000", " 260000", " 250000"}));
        QVERIFY(!lockedAtMessage);
        QCOMPARE(buttonAtMessage, QStringLiteral("cmdStop"));
        QVERIFY(!onceMoreAtMessage);
        QCOMPARE(visibleButton(), QStringLiteral("cmdAgain"));
        QVERIFY(action(QStringLiteral("mnuStart"))->isEnabled());
        QVERIFY(button(QStringLiteral("cmdAgain"))->hasFocus());
    }

    // A round end whose table cannot be saved, or not even read: the place
    // comes only from a table that was read, then the failure and why, both
    // naming the clock mode's table. A table replaced but not read back is
    // told as saved but unchecked, and its total is not kept for the next
    // round end; a total kept waits for its own mode's table alone.
    void roundEndThatCannotStoreTellsWhy_data() {
        QTest::addColumn<ClockMode>("mode");
        QTest::addColumn<QString>("step"); // which step of the store fails
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<std::vector<std::int32_t>>("unsaved");
        const QString why = QStringLiteral("\n理由: ディスクに空きがありません。\n"
                                           "ファイル: /c/Pellimoran/Pellimoran.ini");
        const QString failed = QStringLiteral("ベスト５を保存できませんでした。") + why;
        const QString unchecked =
            QStringLiteral("ベスト５を保存しましたが、正しく保存できたかを確かめ"
                           "られませんでした。") +
            why;
        QTest::newRow("save fails")
            << ClockMode::Shown << "save" << QStringList{QStringLiteral("1位です！"), failed}
            << std::vector<std::int32_t>{300000};
        QTest::newRow("read fails") << ClockMode::Shown << "read" << QStringList{failed}
                                    << std::vector<std::int32_t>{300000};
        QTest::newRow("read-back fails")
            << ClockMode::Shown << "read-back"
            << QStringList{QStringLiteral("1位です！"), unchecked} << std::vector<std::int32_t>{};
        QTest::newRow("clock hidden, save fails")
            << ClockMode::Hidden << "save"
            << QStringList{QStringLiteral("時計なし 1位です！"),
                           QStringLiteral("時計なしの") + failed}
            << std::vector<std::int32_t>{300000};
        QTest::newRow("clock hidden, read fails")
            << ClockMode::Hidden << "read" << QStringList{QStringLiteral("時計なしの") + failed}
            << std::vector<std::int32_t>{300000};
        QTest::newRow("clock hidden, read-back fails")
            << ClockMode::Hidden << "read-back"
            << QStringList{QStringLiteral("時計なし 1位です！"),
                           QStringLiteral("時計なしの") + unchecked}
            << std::vector<std::int32_t>{};
    }

    void roundEndThatCannotStoreTellsWhy() {
        QFETCH(ClockMode, mode);
        QFETCH(QString, step);
        QFETCH(QStringList, shown);
        QFETCH(std::vector<std::int32_t>, unsaved);
        const StoreFailure full{StoreFailure::Cause::NoSpace, "/c/Pellimoran/Pellimoran.ini",
                                "No space left on device"};
        (step == "read"        ? fake_->store.readFailure
         : step == "read-back" ? fake_->store.unverified
                               : fake_->store.failure) = full;
        if (mode == ClockMode::Hidden)
            action(QStringLiteral("mnuHideClock"))->trigger();
        for (int k = 0; k < 3; ++k)
            playTry(10000 * k, 10000 * k + 5000);
        QStringList told;
        for (const std::string& text : fake_->messages.shown)
            told << QString::fromStdString(text);
        QCOMPARE(told, shown);
        QCOMPARE(visibleButton(), QStringLiteral("cmdAgain"));
        const ClockMode other = mode == ClockMode::Hidden ? ClockMode::Shown : ClockMode::Hidden;
        QCOMPARE(fake_->program.state().unsavedTotals[mode], unsaved);
        QVERIFY(fake_->program.state().unsavedTotals[other].empty());
    }

    // ファイル → もう一度: usable only outside a round, where it starts a new
    // one, as the button does.
    void fileMenuAgainStartsANewRound() {
        QAction* again = action(QStringLiteral("mnuStart"));
        playTry(0, 5004);
        QVERIFY(!again->isEnabled());
        playTry(10000, 15004);
        playTry(20000, 25004);
        QVERIFY(again->isEnabled());
        again->trigger();
        QCOMPARE(sheet(), QStringList(7, QString()));
        QCOMPARE(label(QStringLiteral("lblTime"))->text(), QStringLiteral("0"));
        QCOMPARE(visibleButton(), QStringLiteral("cmdAction"));
        playTry(30000, 35000); // the new round's first try
        QCOMPARE(sheet(), (QStringList{"5000", "", "", "100000", "", "", "100000"}));
        QVERIFY(!again->isEnabled());
    }

    // A chosen target lives as long as the run: the store gets only the
    // best five, and the next run on the same store starts at 5 s.
    void theTargetIsNeverStored() {
        action(QStringLiteral("mnuByou(2)"))->trigger();
        for (int k = 0; k < 3; ++k)
            playTry(10000 * k, 10000 * k + 2000);
        QCOMPARE(label(QStringLiteral("lblMokuhyou"))->text(), QStringLiteral("2000"));
        for (const auto& [key, text] : fake_->store.stored)
            QCOMPARE(QString::fromStdString(std::get<1>(key)), QStringLiteral("Ranking"));
        QCOMPARE(fake_->store.stored.size(), 5u);

        test::CloseAllWindows();
        ProgramWindows next{
            OutsideWorld{fake_->ticks, fake_->store, PeriodicTimer::Source::QtTimer},
            fake_->messages};
        FrmMain* w = next.ShowMain();
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblMokuhyou"))->text(),
                 QStringLiteral("5000"));
        QVERIFY(w->findChild<QAction*>(QStringLiteral("mnuByou(5)"))->isChecked());
        test::CloseAllWindows();
    }

    void targetChosenWhileTiming() {
        fake_->ticks.now = 1000;
        QTest::mouseClick(button(QStringLiteral("cmdAction")), Qt::LeftButton);
        tickAt(1300);
        action(QStringLiteral("mnuByou(2)"))->trigger();
        QCOMPARE(label(QStringLiteral("lblMokuhyou"))->text(), QStringLiteral("2000"));
        QCOMPARE(label(QStringLiteral("lblTime"))->text(), QStringLiteral("0"));
        QCOMPARE(visibleButton(), QStringLiteral("cmdAction"));
        QCOMPARE(window_->timer1()->interval(), 1); // still running
        QVERIFY(!action(QStringLiteral("mnuStart"))->isEnabled());
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(action(QStringLiteral("mnuByou(%1)").arg(n))->isChecked(), n == 2);

        tickAt(1700); // the abandoned try's clock goes on
        PM_TRY_COMPARE(label(QStringLiteral("lblTime"))->text(), QStringLiteral(" 700"));

        fake_->ticks.now = 5000; // the next start counts from 0 as try 1
        QTest::mouseClick(button(QStringLiteral("cmdAction")), Qt::LeftButton);
        tickAt(7000);
        QTest::mouseClick(button(QStringLiteral("cmdStop")), Qt::LeftButton);
        QCOMPARE(sheet(), (QStringList{"2000", "", "", "100000", "", "", "100000"}));

        // Choosing the checked target again still resets the round.
        action(QStringLiteral("mnuByou(2)"))->trigger();
        QCOMPARE(sheet(), QStringList(7, QString()));
        QVERIFY(action(QStringLiteral("mnuByou(2)"))->isChecked());
    }

    void farewellDuringATry() {
        fake_->ticks.now = 0;
        QTest::mouseClick(button(QStringLiteral("cmdAction")), Qt::LeftButton);
        tickAt(2500);
        action(QStringLiteral("mnuEnd"))->trigger();
        QCOMPARE(fake_->messages.shown, std::vector<std::string>{"お疲れさまでした。"});
        QVERIFY(test::OpenWindows().isEmpty());
        QCOMPARE(fake_->program.state().totalPoint, 0); // ended without scoring
        QVERIFY(fake_->store.stored.empty());
    }

    // The focus follows the button on show, so one key alone plays a round:
    // Space, Enter or the keypad's Enter; and so does the mouse. With the
    // clock in view or hidden (a mark from half a second on), the round goes
    // to its mode's table, and the other table stays as it was.
    void roundByOneKeyOrTheMouse_data() {
        QTest::addColumn<ClockMode>("mode");
        QTest::addColumn<int>("key"); // 0: the mouse
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("clockMidTry"); // 800 ms into a try
        QTest::addColumn<std::string>("told");
        QTest::addColumn<std::vector<std::string>>("table"); // the mode's, afterwards
        struct Input {
            const char* name;
            int key, modifiers;
        };
        const Input inputs[] = {{"Space", Qt::Key_Space, Qt::NoModifier},
                                {"Enter", Qt::Key_Return, Qt::NoModifier},
                                {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                                {"mouse", 0, 0}};
        for (const Input& in : inputs) {
            QTest::addRow("%s, clock in view", in.name)
                << ClockMode::Shown << in.key << in.modifiers << QStringLiteral(" 800")
                << std::string("2位です！")
                << std::vector<std::string>{" 280000", " 272000", " 270000", " 260000", " 250000"};
            QTest::addRow("%s, clock hidden", in.name)
                << ClockMode::Hidden << in.key << in.modifiers << QStringLiteral("？？？")
                << std::string("時計なし 1位です！")
                << std::vector<std::string>{" 272000", " 150000", " 120000", " 90000", " 60000"};
        }
    }

    void roundByOneKeyOrTheMouse() {
        QFETCH(ClockMode, mode);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, clockMidTry);
        QFETCH(std::string, told);
        QFETCH(std::vector<std::string>, table);
        const bool hidden = mode == ClockMode::Hidden;
        const std::vector<std::string> otherTable = {"1", "2", "3", "4", "5"};
        fake_->store.SetRanking(otherTable, hidden ? "Ranking" : "RankingHidden");
        QVERIFY(QTest::qWaitForWindowActive(window_, pm::test::kWaitMs));
        if (hidden)
            action(QStringLiteral("mnuHideClock"))->trigger();
        const auto press = [&](const char* buttonName) {
            if (key)
                test::PressOnFocus(key, modifiers);
            else
                click(buttonName);
        };
        const std::int32_t stops[] = {5000, 5100, 4700}; // 100000 + 99000 + 73000
        for (int k = 0; k < 3; ++k) {
            fake_->ticks.now = 10000 * k;
            press("cmdAction");
            QCOMPARE(visibleButton(), QStringLiteral("cmdStop"));
            QCOMPARE(QApplication::focusWidget(), button(QStringLiteral("cmdStop")));
            QCOMPARE(window_->timer1()->interval(), 1);
            tickAt(10000 * k + 800);
            PM_TRY_COMPARE(label(QStringLiteral("lblTime"))->text(), clockMidTry);
            tickAt(10000 * k + stops[k]);
            press("cmdStop");
            checkClockMatchesRecord(k + 1);
            QCOMPARE(QApplication::focusWidget(),
                     button(QString::fromLatin1(k < 2 ? "cmdAction" : "cmdAgain")));
        }
        QCOMPARE(sheet(),
                 (QStringList{"5000", "5100", "4700", "100000", "99000", "73000", "272000"}));
        QCOMPARE(fake_->messages.shown, std::vector<std::string>{told});
        QCOMPARE(fake_->store.Ranking(hidden ? "RankingHidden" : "Ranking"), table);
        QCOMPARE(fake_->store.Ranking(hidden ? "Ranking" : "RankingHidden"), otherTable);
        QCOMPARE(visibleButton(), QStringLiteral("cmdAgain"));
        press("cmdAgain");
        QCOMPARE(QApplication::focusWidget(), button(QStringLiteral("cmdAction")));
        QCOMPARE(sheet(), QStringList(7, QString()));
        for (const char* name : {"cmdAction", "cmdStop", "cmdAgain"}) {
            QVERIFY(!button(QString::fromLatin1(name))->isDefault());
            QVERIFY(!button(QString::fromLatin1(name))->autoDefault());
        }
    }

    // A key held down repeats: the repeats press nothing, so holding Enter
    // on the start button does not stop the try it started.
    void heldEnterStartsOnly() {
        QVERIFY(QTest::qWaitForWindowActive(window_, pm::test::kWaitMs));
        fake_->ticks.now = 0;
        QTest::keyPress(button(QStringLiteral("cmdAction")), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button(QStringLiteral("cmdStop")));
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(QApplication::focusWidget(), &repeat);
        }
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(visibleButton(), QStringLiteral("cmdStop"));
        QCOMPARE(window_->timer1()->interval(), 1);
    }

    // The clock is painted at most once a frame, but never shows a stale tick.
    void clockShowsTheLatestTickAfterABurst() {
        auto* clock = window_->findChild<ClockLabel*>(QStringLiteral("lblTime"));
        fake_->ticks.now = 0;
        QTest::mouseClick(button(QStringLiteral("cmdAction")), Qt::LeftButton);
        QCoreApplication::processEvents();
        const int paintsBefore = clock->paintCount();
        QElapsedTimer burst;
        burst.start();
        for (int ms = 1; ms <= 1000; ++ms)
            tickAt(ms);
        PM_TRY_COMPARE(clock->text(), QStringLiteral(" 1000"));
        // No frame is waiting any more (its timer has stopped): none can
        // bring an older number back.
        PM_TRY_VERIFY(!clock->findChild<QTimer*>(QStringLiteral("frameTimer"))->isActive());
        const qint64 burstNs = burst.nsecsElapsed();
        QCOMPARE(clock->text(), QStringLiteral(" 1000"));
        // A thousand ticks in a burst: a few paints, not one a tick. A new
        // text shows half a frame after the last at the soonest: at most two
        // in each frame the burst lasted, and the last one; each is a paint,
        // and the clock grows three times (to 2, 3 and 4 digits), a paint
        // more each.
        const qreal hz = clock->screen()->refreshRate() > 0 ? clock->screen()->refreshRate() : 60;
        const int most = static_cast<int>(2 * static_cast<double>(burstNs) * hz / 1e9) + 2 + 3;
        const int paints = clock->paintCount() - paintsBefore;
        QVERIFY2(paints <= most, qPrintable(QStringLiteral("%1 paints in %2 ms, at most %3")
                                                .arg(paints)
                                                .arg(burstNs / 1000000)
                                                .arg(most)));
        QTest::mouseClick(button(QStringLiteral("cmdStop")), Qt::LeftButton);
        checkClockMatchesRecord(1);
    }

    void clockAfterEveryStopEqualsTheRecord() {
        auto* clock = window_->findChild<ClockLabel*>(QStringLiteral("lblTime"));
        for (int k = 1; k <= 3; ++k) {
            fake_->ticks.now = 100000 * k;
            QTest::mouseClick(button(QStringLiteral("cmdAction")), Qt::LeftButton);
            QCoreApplication::processEvents();   // the first paint of the try
            for (int ms = 1; ms <= 37 * k; ++ms) // a frame is pending when the stop comes
                tickAt(100000 * k + 4990 + ms);
            QTest::mouseClick(button(QStringLiteral("cmdStop")), Qt::LeftButton);
            checkClockMatchesRecord(k);
            QCOMPARE(clock->text(), QStringLiteral(" %1").arg(4990 + 37 * k));
        }
    }
};

QTEST_MAIN(TestMainPlay)
#include "test_main_play.moc"
