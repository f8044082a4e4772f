// The hidden-clock mode in the windows: its menu item, the clock in view for
// half a second and the mark after it (on screen and for screen readers),
// the record at the stop, whole rounds by keyboard and mouse into the table
// of its own, that table's window, and the history's mode of every try with
// 成績's choice between the modes.

#include "platform/history_store.h"
#include "tests/events.h"
#include "tests/ui/history_seed.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/ui_fixture.h"
#include "ui/clock_label.h"
#include "ui/frm_history.h"
#include "ui/frm_main.h"
#include "ui/frm_ranking.h"
#include "ui/history_charts.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <numeric>

using namespace pm;
using history::AbandonReason;
using history::RoundOutcome;

namespace {

// Full-width question marks; the comparisons are exact, so ASCII ones would not match.
const QString kMark = QStringLiteral("？？？");

// Gives the accessible name, which is what a screen reader announces. The "(none)" tells a widget
// without an accessible interface from one whose name is empty.
QString Spoken(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QStringLiteral("(none)");
}

} // namespace

class TestHiddenClock : public test::MainWindowTest {
    Q_OBJECT

    QLabel* clock() const { return label(QStringLiteral("lblTime")); }
    // This is a toggle: a second call brings the clock back into view. Either way the round in
    // progress is given up and a new one begins, so tests call it between rounds.
    void hideClock() const { action(QStringLiteral("mnuHideClock"))->trigger(); }

    // Reads the history as the program leaves it on closing, so a round still open comes back as
    // abandoned with the reason Closed. Call it after the last try of a test.
    history::Records Stored() { return test::HistoryLeftBy(fake_); }

    void setUp() override {
        // Every test begins without a history (CTest gives the file a folder
        // of the test's own).
        QDir(QFileInfo(HistoryStore::DefaultPath()).absolutePath()).removeRecursively();
        test::MainWindowTest::setUp();
    }

private slots:
    void menuItemBelowTheTargetsBeginsARound() {
        QAction* item = action(QStringLiteral("mnuHideClock"));
        QCOMPARE(item->text(), QStringLiteral("時計を隠す(&H)"));
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked()); // off at every start
        const QList<QAction*> items = child<QMenu>(QStringLiteral("mnuSystem"))->actions();
        QCOMPARE(items.size(), 2);
        // A submenu appears in its parent's list as its menuAction, so that is what is compared
        // for the first place.
        QCOMPARE(items[0], child<QMenu>(QStringLiteral("mnuStopTime"))->menuAction());
        QCOMPARE(items[1], item);

        action(QStringLiteral("mnuByou(2)"))->trigger();
        playTry(0, 2100);
        QCOMPARE(sheet()[0], QStringLiteral("2100"));
        hideClock();
        QVERIFY(item->isChecked());
        // The seven cells are three times, three scores and the total. All are blank again,
        // although a try of 2100 had just been entered.
        QCOMPARE(sheet(), QStringList(7, QString()));
        QCOMPARE(clock()->text(), QStringLiteral("0"));
        QCOMPARE(label(QStringLiteral("lblMokuhyou"))->text(), QStringLiteral("2000"));
        // Only the round is reset; the chosen target of 2 s stays.
        QVERIFY(action(QStringLiteral("mnuByou(2)"))->isChecked());
        playTry(0, 2000);
        QCOMPARE(sheet()[0], QStringLiteral("2000"));
        hideClock(); // off again: a new round too
        QVERIFY(!item->isChecked());
        QCOMPARE(sheet(), QStringList(7, QString()));
    }

    // The rows 499 and 500 pin the boundary: the time is last in view at 499 ms and the mark is
    // there from 500 ms on. A time on the clock carries a leading space.
    void clockHidesAfterHalfASecond_data() {
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1 ms") << 1 << " 1";
        QTest::newRow("499 ms") << 499 << " 499";
        QTest::newRow("500 ms") << 500 << "？？？";
        QTest::newRow("4 s") << 4000 << "？？？";
        QTest::newRow("20 s") << 20000 << "？？？";
    }

    void clockHidesAfterHalfASecond() {
        QFETCH(int, elapsed);
        QFETCH(QString, shown);
        hideClock();
        const QRect visibleBox = clock()->geometry();
        const QFont visibleFont = clock()->font();
        fake_->ticks.now = 3000;
        click("cmdAction");
        tickAt(3000 + elapsed);
        PM_TRY_COMPARE(clock()->text(), shown);
        QCOMPARE(Spoken(clock()), shown.trimmed());
        // The mark stands in the clock's place, in its font.
        QCOMPARE(clock()->font(), visibleFont);
        QCOMPARE(clock()->geometry().right(), visibleBox.right());
        QCOMPARE(clock()->geometry().top(), visibleBox.top());
        QVERIFY(window_->rect().contains(clock()->geometry()));
    }

    void stopShowsTheRecord() {
        hideClock();
        fake_->ticks.now = 1000;
        click("cmdAction");
        tickAt(1200);
        PM_TRY_COMPARE(clock()->text(), QStringLiteral(" 200"));
        tickAt(1700);
        PM_TRY_COMPARE(clock()->text(), kMark);
        QVERIFY(clockSettled());
        const int paints = window_->findChild<ClockLabel*>(QStringLiteral("lblTime"))->paintCount();
        for (int ms = 1800; ms <= 6000; ms += 17) // frames of a steady mark paint nothing
            tickAt(ms);
        QVERIFY(clockSettled());
        QCOMPARE(window_->findChild<ClockLabel*>(QStringLiteral("lblTime"))->paintCount(), paints);
        tickAt(6004);
        click("cmdStop");
        QCOMPARE(clock()->text(), QStringLiteral(" 5004"));
        QCOMPARE(Spoken(clock()), QStringLiteral("5004"));
        checkClockMatchesRecord(1);
        QCOMPARE(sheet(), (QStringList{"5004", "", "", "100000", "", "", "100000"}));
    }

    // A whole hidden round by each key and by the mouse: rows of the table
    // of rounds by one key or the mouse, by the clock mode (test_main_play.cpp).

    void designedRoundAfterAHiddenOneGoesToRanking() {
        hideClock();
        for (int k = 0; k < 3; ++k)
            playTry(0, 5000);
        // Turns the mode off after the finished hidden round, so that the next three tries count
        // for the ordinary table.
        hideClock();
        for (int k = 0; k < 3; ++k) {
            // A finished round is followed by cmdAgain, but the toggle has itself begun a new
            // round, so the button is clicked only if it is showing.
            if (button(QStringLiteral("cmdAgain"))->isVisible())
                click("cmdAgain");
            playTry(0, 5010);
        }
        QCOMPARE(fake_->messages.shown,
                 (std::vector<std::string>{"時計なし 1位です！", "1位です！"}));
        // Each try is 10 ms late and loses 1 point, which makes 3 x 99999 = 299997. The hidden
        // round of 300000 is higher and must not appear here.
        QCOMPARE(fake_->store.Ranking().at(0), std::string(" 299997"));
        QCOMPARE(fake_->store.Ranking("RankingHidden").at(0), std::string(" 300000"));
    }

    // A hidden round end that cannot be saved: rows of the failing round
    // ends' table, by the clock mode (test_main_play.cpp).

    void hiddenTableWindow() {
        QAction* item = action(QStringLiteral("mnuRankingHidden"));
        QCOMPARE(item->text(), QStringLiteral("ランキング（時計なし）"));
        item->trigger();
        FrmRanking* w = fake_->program.ranking(pm::ClockMode::Hidden);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        test::VerifyWindow(w, QStringLiteral("frmRankingHidden"),
                           QStringLiteral("ベスト５（時計なし）"), QSize(408, 368));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblMode"))->text(),
                 QStringLiteral("時計なし"));
        const QString defaults[] = {"150000", "120000", "90000", "60000", "30000"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblRank(%1)").arg(i))->text(),
                     defaults[i]);
        for (QWidget* c : w->findChildren<QWidget*>())
            QVERIFY2(w->rect().contains(c->geometry()), qPrintable(c->objectName()));

        // The designed window beside it, with its own table.
        action(QStringLiteral("mnuRanking"))->trigger();
        QCOMPARE(test::OpenWindows(), (QStringList{"frmMain", "frmRanking", "frmRankingHidden"}));
        QCOMPARE(fake_->program.ranking(pm::ClockMode::Shown)
                     ->findChild<QLabel*>(QStringLiteral("lblRank(0)"))
                     ->text(),
                 QStringLiteral("280000"));
        QVERIFY(!fake_->program.ranking(pm::ClockMode::Shown)
                     ->findChild<QLabel*>(QStringLiteral("lblMode")));

        // A hidden round shows on the next opening.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        test::ProcessDeferredDeletes();
        hideClock();
        for (int k = 0; k < 3; ++k)
            playTry(0, 5000);
        action(QStringLiteral("mnuRankingHidden"))->trigger();
        QCOMPARE(fake_->program.ranking(pm::ClockMode::Hidden)
                     ->findChild<QLabel*>(QStringLiteral("lblRank(0)"))
                     ->text(),
                 QStringLiteral("300000"));
    }

    // Plays four rounds, six tries in all, and switches the mode between them. A round keeps the
    // mode it was played in, even when it ends because the mode is changed.
    void historyRecordsTheMode() {
        playTry(0, 5001);           // in view, then left:
        hideClock();                // abandoned, in view
        for (int k = 0; k < 3; ++k) // a hidden round
            playTry(0, 4990 + k);
        // Begins another round without touching the mode, so the next try is hidden as well.
        click("cmdAgain");
        playTry(0, 5000);                          // hidden, then left:
        hideClock();                               // abandoned, hidden
        playTry(0, 5002);                          // in view, open at the end
        const history::Records records = Stored(); // closed: abandoned
        QCOMPARE(records.tries.size(), 6u);
        // In order of play: one try in view, three of the finished hidden round, one of the hidden
        // round given up, and one in view.
        const bool triesHidden[] = {false, true, true, true, true, false};
        for (std::size_t i = 0; i < 6; ++i)
            QCOMPARE(records.tries[i].clockMode == ClockMode::Hidden, triesHidden[i]);
        QCOMPARE(records.rounds.size(), 4u);
        const bool roundsHidden[] = {false, true, true, false};
        for (std::size_t i = 0; i < 4; ++i)
            QCOMPARE(records.rounds[i].clockMode == ClockMode::Hidden, roundsHidden[i]);
        QCOMPARE(records.rounds[0].abandonReason, AbandonReason::ClockChanged);
        QCOMPARE(records.rounds[1].outcome, RoundOutcome::Finished);
        // The tries are 10, 9 and 8 ms early, so the total is within a few points of 300000 and
        // beats the hidden table's first place of 150000.
        QCOMPARE(records.rounds[1].place, 1);
        QCOMPARE(records.rounds[2].abandonReason, AbandonReason::ClockChanged);
        QCOMPARE(records.rounds[3].abandonReason, AbandonReason::Closed);
    }

    // 成績 with a history of both modes: 3 s rounds in view, a 3 s round and
    // a 1 s try hidden. Round totals by the game's rules: 100000 + 99973 +
    // 100000 in view; 96625 + 99000 + 99875 hidden.
    void historyWindowShowsTheModesApart_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("target"); // 0: すべて
        QTest::addColumn<QString>("tries");
        QTest::addColumn<QString>("tendency");
        QTest::addColumn<QString>("best");
        QTest::addColumn<int>("histogramTries");
        QTest::addColumn<int>("roundPoints");
        QTest::addColumn<QString>("threeSecondTries"); // the table's 3 s row
        // In view the errors are 0, 30 and 0 ms, on average 10 late; the 30 ms cost 27 points,
        // which gives 299973.
        QTest::newRow("時計あり") << 0 << 0 << "3 回"
                                  << "遅め 10.0 ミリ秒"
                                  << "299973 点" << 3 << 1 << "3";
        // Hidden: (-150 - 100 - 50 - 100) / 4 = -100. Four tries count but one round point,
        // because the 1 s round was not finished. The scores add up to 295500.
        QTest::newRow("時計なし") << 1 << 0 << "4 回"
                                  << "早め 100.0 ミリ秒"
                                  << "295500 点" << 4 << 1 << "3";
        // Both modes together: (30 - 400) / 7 = -52.86, shown as 52.9 early. The best round is the
        // higher of the two, not a sum.
        QTest::newRow("すべて") << 2 << 0 << "7 回"
                                << "早め 52.9 ミリ秒"
                                << "299973 点" << 7 << 2 << "6";
        // With the 1 s target there is a try but no finished round, hence the dash and 0 points on
        // the line. The table still says 3 for 3 s: it follows the choice of clock, not that of
        // target.
        QTest::newRow("時計なし, １秒") << 1 << 1 << "1 回"
                                        << "早め 100.0 ミリ秒"
                                        << "―" << 1 << 0 << "3";
    }

    void historyWindowShowsTheModesApart() {
        QFETCH(int, option);
        QFETCH(int, target);
        QFETCH(QString, tries);
        QFETCH(QString, tendency);
        QFETCH(QString, best);
        QFETCH(int, histogramTries);
        QFETCH(int, roundPoints);
        QFETCH(QString, threeSecondTries);
        // 10 ms late on average in view; -150, -100, -50 hidden.
        const std::int64_t at = test::UtcMs("2026-12-13T10:00:01.000Z");
        test::SeedHistory({
            {"seen", 3000, {0, 30, 0}, RoundOutcome::Finished, 1, at, ClockMode::Shown},
            {"hidden",
             3000,
             {-150, -100, -50},
             RoundOutcome::Finished,
             1,
             at + 3000,
             ClockMode::Hidden},
            {"hidden 1 s", 1000, {-100}, std::nullopt, std::nullopt, at + 6000, ClockMode::Hidden},
        });
        FrmHistory* w = test::OpenHistory(fake_->program);
        QVERIFY(w);
        QCOMPARE(w->clock(), history::ClockChoice{}); // すべて first
        if (target)
            w->setTarget(1000 * target);
        // From another choice first, so that the click changes something.
        w->setClock(option == 2 ? pm::ClockMode::Shown : history::ClockChoice{});
        auto* choice = w->findChild<QRadioButton*>(QStringLiteral("optClock(%1)").arg(option));
        QVERIFY(choice);
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));
        const history::ClockChoice expected[] = {pm::ClockMode::Shown, pm::ClockMode::Hidden,
                                                 history::ClockChoice{}};
        QCOMPARE(w->clock(), expected[option]);
        auto text = [w](const char* name) {
            return w->findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        QCOMPARE(text("lblTries"), tries);
        QCOMPARE(text("lblTendency"), tendency);
        QVERIFY2(text("lblBestRound").startsWith(best), qPrintable(text("lblBestRound")));
        const history::Histogram& h =
            w->findChild<ErrorHistogramView*>(QStringLiteral("picErrors"))->histogram();
        QCOMPARE(h.below + h.beyond + std::accumulate(h.bins.begin(), h.bins.end(), 0),
                 histogramTries);
        QCOMPARE(static_cast<int>(
                     w->findChild<RoundLineView*>(QStringLiteral("picRounds"))->points().size()),
                 roundPoints);
        auto* grid = w->findChild<QTableWidget*>(QStringLiteral("grdTargets"));
        QCOMPARE(grid->item(2, 0)->text(), threeSecondTries);
    }

    void historyWindowChoicesSitSideBySide() {
        FrmHistory* w = fake_->program.ShowHistory();
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        auto* targets = w->findChild<QWidget*>(QStringLiteral("fraTarget"));
        auto* clocks = w->findChild<QWidget*>(QStringLiteral("fraClock"));
        QVERIFY(clocks);
        QCOMPARE(clocks->geometry().top(), targets->geometry().top());
        QVERIFY(clocks->geometry().left() > targets->geometry().right());
        QVERIFY(w->rect().contains(clocks->geometry()));
        const QString texts[] = {"時計あり", "時計なし", "すべて"};
        for (int i = 0; i < 3; ++i) {
            auto* option = w->findChild<QRadioButton*>(QStringLiteral("optClock(%1)").arg(i));
            QCOMPARE(option->text(), texts[i]);
            QVERIFY2(clocks->rect().contains(option->geometry()), qPrintable(texts[i]));
            QCOMPARE(option->isChecked(), i == 2);
        }
        for (int i = 0; i < 6; ++i) {
            auto* option = w->findChild<QRadioButton*>(QStringLiteral("optTarget(%1)").arg(i));
            QVERIFY2(targets->rect().contains(option->geometry()), qPrintable(option->text()));
            if (i > 0) {
                auto* before =
                    w->findChild<QRadioButton*>(QStringLiteral("optTarget(%1)").arg(i - 1));
                QVERIFY(option->geometry().left() > before->geometry().right());
            }
        }
    }
};

QTEST_MAIN(TestHiddenClock)
#include "test_hidden_clock.moc"
