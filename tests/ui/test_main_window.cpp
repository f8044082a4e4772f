// The main window: layout, menus, and rounds played by mouse and by keyboard,
// with an exact fake tick counter.

#include "platform/fonts.h"
#include "platform/periodic_timer.h"
#include "tests/ui/ink.h"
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

// Drives a live main window by clicks, key presses and menu actions, then checks what it shows and
// what reaches the fake program's store and messages. QTest runs init before each test row and
// cleanup after it, so no row inherits a running try or a changed ranking. Time moves only when a
// test sets the fake tick count. A try is therefore played by setting the count, pressing start,
// firing the timer through tickAt and pressing stop. The expected results are exact to the
// millisecond and are read back through the object names of the controls.
class TestMainWindow : public QObject {
    Q_OBJECT

private:
    // Owns the program under test together with its fake ticks, store and messages. It has to
    // outlive the windows, which cleanup closes before resetting it.
    std::unique_ptr<test::FakeProgram> fake_;
    // Borrowed from the program, not owned: set in init and nulled in cleanup before the program
    // is destroyed.
    FrmMain* window_ = nullptr;

    // Finds a control or action anywhere below the main window by object name and type. findChild
    // gives null for a wrong name or a wrong type, and qFatal then ends the whole test program
    // with the name in its output, so callers use the result without a check.
    template <typename T = QWidget> T* child(const QString& name) const {
        T* found = window_->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QLabel* label(const QString& name) const { return child<QLabel>(name); }
    QPushButton* button(const QString& name) const { return child<QPushButton>(name); }
    QAction* action(const QString& name) const { return child<QAction>(name); }

    // One timer event at the given tick count.
    void tickAt(std::int32_t ms) {
        // The count is set before the signal goes out, so a slot that reads the counter during the
        // emit sees this tick. The signal is emitted directly, without the event loop, so no real
        // time has to pass and a loop of ticks runs as one burst.
        fake_->ticks.now = ms;
        emit window_->timer1()->timeout();
    }
    // Names whichever of the three buttons are visible, joined by commas. Comparing the result
    // with a single name thus also proves that the other two are hidden: two visible buttons would
    // give "cmdAction,cmdStop", and none an empty string.
    QString visibleButton() const {
        QStringList names;
        for (const char* name : {"cmdAction", "cmdStop", "cmdAgain"})
            if (button(QString::fromLatin1(name))->isVisible())
                names << QString::fromLatin1(name);
        return names.join(u',');
    }
    // The score sheet as the player reads it, left to right.
    QStringList sheet() const {
        // Seven cells in a fixed order: the times of tries 1 to 3, their points, then the total,
        // which is lblPoint(4). A round's first try of 5004 ms gives "5004", "", "", "100000", "",
        // "", "100000".
        QStringList cells;
        for (int k = 1; k <= 3; ++k)
            cells << label(QStringLiteral("lblPastTime(%1)").arg(k))->text();
        for (int k = 1; k <= 4; ++k)
            cells << label(QStringLiteral("lblPoint(%1)").arg(k))->text();
        return cells;
    }
    // The clock puts a space before a measured time and the sheet does not (" 5004" against
    // "5004"), hence the trim. A mismatch fails the test, but QCOMPARE returns only from this
    // helper, so the calling test runs on to its next statement.
    void checkClockMatchesRecord(int k) {
        QCOMPARE(label(QStringLiteral("lblTime"))->text().trimmed(),
                 label(QStringLiteral("lblPastTime(%1)").arg(k))->text());
    }

private slots:
    // Runs before each test function, and before each row of those with data. Waiting for exposure
    // matters to the tests that count paints, since a window not yet on screen gets no paint
    // events.
    void init() {
        fake_ = std::make_unique<test::FakeProgram>();
        window_ = fake_->program.ShowMain();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }
    void cleanup() {
        // The order matters: the windows go first, while the program and the fakes they work with
        // still exist, then the borrowed pointer, then the program itself.
        test::CloseAllWindows();
        window_ = nullptr;
        fake_.reset();
    }

    void window() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Ｐｅｌｌｉｍｏｒａｎ！"));
        QCOMPARE(window_->objectName(), QStringLiteral("frmMain"));
        QCOMPARE(window_->centralWidget()->size(), QSize(364, 367));
        QCOMPARE(window_->minimumSize(), window_->maximumSize()); // not resizable
        QVERIFY(!window_->windowIcon().isNull());
        const Qt::WindowFlags flags = window_->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        const QPoint centre = window_->screen()->availableGeometry().center();
        // Compares the centres with an allowance of 4 pixels, horizontal and vertical distance
        // added together, so halving odd sizes or a small frame offset does not fail the test.
        QVERIFY((window_->geometry().center() - centre).manhattanLength() <= 4);
        QCOMPARE(window_->font().family(), JapaneseFamily());
        QCOMPARE(window_->font().pointSizeF(), 9.0);
    }

    void labels_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("box"); // design box in twips
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("right");
        // The row name doubles as the control's object name, which labels() reads back through
        // currentDataTag. A new label therefore needs only a new row here. The box is left, top,
        // width and height.
        auto row = [](const char* name, const char* text, QRect box, double pt, bool bold,
                      bool right) {
            QTest::newRow(name) << QString::fromUtf8(text) << box << pt << bold << right;
        };
        row("Label2", "目標タイム", {360, 240, 1425, 315}, 15.75, false, false);
        row("lblMokuhyou", "5000", {2040, 120, 1545, 525}, 26.25, true, true);
        row("Label4", "ミリ秒", {3840, 240, 690, 285}, 14.25, false, false);
        row("lblTime", "0", {360, 1080, 2640, 960}, 48, false, true);
        row("Label8", "ミリ秒", {3120, 1200, 1740, 720}, 36, false, false);
        row("Label1", "１回目", {1200, 2880, 480, 180}, 9, false, false);
        row("Label5", "２回目", {2280, 2880, 480, 180}, 9, false, false);
        row("Label6", "３回目", {3360, 2880, 480, 180}, 9, false, false);
        row("Label7", "合計", {4560, 2880, 360, 180}, 9, false, false);
        row("Label12", "タイム", {240, 3240, 465, 180}, 9, false, false);
        row("lblPastTime(1)", "", {1080, 3240, 780, 240}, 12, false, true);
        row("lblPastTime(2)", "", {2085, 3240, 780, 240}, 12, false, true);
        row("lblPastTime(3)", "", {3240, 3240, 780, 240}, 12, false, true);
        row("Label3", "得点", {360, 3720, 360, 180}, 9, false, false);
        row("lblPoint(1)", "", {1080, 3720, 660, 240}, 12, false, true);
        row("lblPoint(2)", "", {2160, 3720, 660, 240}, 12, false, true);
        row("lblPoint(3)", "", {3240, 3720, 780, 240}, 12, false, true);
        row("lblPoint(4)", "", {4320, 3720, 780, 240}, 12, false, true);
    }
    void labels() {
        QFETCH(QString, text);
        QFETCH(QRect, box);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(bool, right);
        QLabel* l = label(QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(l->text(), text);
        QCOMPARE(l->font().family(), JapaneseFamily());
        QCOMPARE(l->font().pointSizeF(), points);
        QCOMPARE(l->font().bold(), bold);
        // alignment() also carries the vertical flags, so the right flag is masked out instead of
        // comparing the whole value.
        QCOMPARE(bool(l->alignment() & Qt::AlignRight), right);
        // Fitted to its text, anchored on the side it aligns to.
        const QRect px(box.left() / 15, box.top() / 15, box.width() / 15, box.height() / 15);
        QCOMPARE(l->size(), l->sizeHint());
        QCOMPARE(l->y(), px.top());
        // Twips become pixels at 15 to 1. QRect::right() is left + width - 1, so lblMokuhyou with
        // left 2040 and width 1545 gives 136 and 103, and its last pixel column is 238. A
        // right-aligned label must end there whatever its text width, while the others are held at
        // their left edge.
        if (right)
            QCOMPARE(l->geometry().right(), px.right());
        else
            QCOMPARE(l->x(), px.left());
        if (!text.isEmpty()) // the design sizes are those of the design texts, roughly
            QVERIFY2(l->height() <= px.height() + 8, qPrintable(QString::number(l->height())));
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
        QPushButton* b = button(QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(b->text(), text);
        // The three buttons lie on top of each other, which works because one is shown at a time;
        // swapping them leaves the pointer and the eye in the same place.
        QCOMPARE(b->geometry(), QRect(104, 288, 145, 65)); // one shared place
        QCOMPARE(b->isVisible(), visible);
        // Enter still works on these buttons, as keyboardOnlyRound shows, but through neither of
        // these two flags. Turning one on could also change how the button is drawn and sized.
        QVERIFY(!b->isDefault());
        QVERIFY(!b->autoDefault());
        QCOMPARE(b->font().pointSizeF(), 9.0);
    }

    void focusStartsOnTheStartButton() {
        // Without this wait focusWidget() may still be null, because keyboard focus exists only in
        // the active window.
        QVERIFY(QTest::qWaitForWindowActive(window_));
        QCOMPARE(QApplication::focusWidget(), button(QStringLiteral("cmdAction")));
    }

    void lines_data() {
        QTest::addColumn<QRect>("px");
        auto row = [](const char* name, int x1, int y1, int x2, int y2) {
            // A QRect made from two points includes both ends, so a line whose ends share a
            // coordinate comes out one pixel thick. Line6 runs from (8, 184) to (352, 184) and is
            // 345 wide and 1 high.
            QTest::newRow(name) << QRect(QPoint(x1 / 15, y1 / 15), QPoint(x2 / 15, y2 / 15));
        };
        row("Line6", 120, 2760, 5280, 2760);
        row("Line1", 120, 3120, 5280, 3120);
        row("Line2", 120, 3600, 5280, 3600);
        row("Line3", 120, 4080, 5280, 4080);
        row("Line4", 120, 2760, 120, 4080);
        row("Line7", 840, 2760, 840, 4080);
        row("Line8", 1920, 2760, 1920, 4080);
        row("Line9", 3000, 2760, 3000, 4080);
        row("Line10", 4080, 2760, 4080, 4080);
        row("Line5", 5280, 2760, 5280, 4080);
        row("Line11", 4200, 3360, 5160, 3360);
    }
    void lines() {
        QFETCH(QRect, px);
        auto* line = child<QFrame>(QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(line->geometry(), px);
        // Checks the table rather than the window: a row with a slanted or thick line would be a
        // typing error in the data.
        QVERIFY(px.width() == 1 || px.height() == 1);
        QCOMPARE(line->frameShadow(), QFrame::Plain);
        QCOMPARE(line->lineWidth(), 1);
    }

    void menus_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("mnuFile") << "mnuFile"
                                 << "ファイル(&F)" << QStringList{"もう一度", "おわり"};
        QTest::newRow("mnuView") << "mnuView"
                                 << "表示(&V)" << QStringList{"ランキング"};
        // A submenu stands in its parent's action list under its own title, so the one item here
        // is the title of mnuStopTime in the next row.
        QTest::newRow("mnuSystem") << "mnuSystem"
                                   << "設定(&S)" << QStringList{"目標タイムの設定"};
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
        // A separator would add an empty text to the list, so the comparison also shows that the
        // menus contain none.
        for (QAction* a : m->actions())
            texts << a->text();
        QCOMPARE(texts, items);
    }

    void menuBarOrderAndInitialChecks() {
        QStringList titles;
        for (QAction* a : window_->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"ファイル(&F)", "表示(&V)", "設定(&S)", "ヘルプ(&H)"}));
        QVERIFY(action(QStringLiteral("mnuStart"))->isEnabled());
        for (int n = 1; n <= 5; ++n) {
            QAction* byou = action(QStringLiteral("mnuByou(%1)").arg(n));
            QVERIFY(byou->isCheckable());
            // The check mark has to agree with the 5000 that lblMokuhyou shows at the start: item
            // n stands for n seconds, and 5 is the initial choice.
            QCOMPARE(byou->isChecked(), n == 5);
        }
    }

    void wholeRoundByClicks() {
        // Interval 0 means the timer is stopped and 1 that it runs; the tests use this to tell
        // whether a try is being timed.
        QCOMPARE(window_->timer1()->interval(), 0);
        // The starts are not zero, so a clock that showed the raw tick count would fail. The times
        // are the differences: 6004 - 1000 = 5004, 24985 - 20000 = 4985 and 45465 - 40000 = 5465.
        const std::int32_t starts[] = {1000, 20000, 40000};
        const std::int32_t stops[] = {6004, 24985, 45465};
        // The sheet expected after each stop. Being 4 ms off the target still earns the full
        // 100000, 15 ms off earns 99992 and 465 ms off only 2664; the last cell adds them up to
        // 202656.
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
            // "Once more" is locked from the first start until the third stop, so a round cannot
            // be restarted halfway through from the menu.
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
        // The first place is unchanged, and the leading space belongs to the stored text.
        QCOMPARE(fake_->store.Ranking().at(0), std::string(" 280000"));

        QTest::mouseClick(button(QStringLiteral("cmdAgain")), Qt::LeftButton);
        // Seven null strings compare equal to the empty texts of the labels, so this means a blank
        // sheet.
        QCOMPARE(sheet(), QStringList(7, QString()));
        QCOMPARE(label(QStringLiteral("lblTime"))->text(), QStringLiteral("0"));
        QCOMPARE(visibleButton(), QStringLiteral("cmdAction"));
    }

    void placeMessageShowsTheFinishedSheet() {
        // The place message opens inside the stop: the sheet behind it
        // already shows the third try and the total, and the table is
        // already saved, with the store free.
        QStringList sheetAtMessage;
        QString clockAtMessage;
        std::vector<std::string> storedAtMessage;
        // Starts as true so that the check at the end fails if the message never opens and the
        // hook never runs.
        bool lockedAtMessage = true;
        // The hook only records what it sees, and the comparisons wait until the round is over. A
        // QCOMPARE in here would leave just the lambda, not the test.
        fake_->messages.onShow = [&] {
            sheetAtMessage = sheet();
            clockAtMessage = label(QStringLiteral("lblTime"))->text();
            storedAtMessage = fake_->store.Ranking();
            lockedAtMessage = fake_->store.locked;
        };
        // Three tries of exactly 5000 ms, 10000 ticks apart, earn the highest total seen in these
        // tests, 300000, which beats the 280000 in first place.
        for (int k = 0; k < 3; ++k) {
            fake_->ticks.now = 10000 * k;
            QTest::mouseClick(button(QStringLiteral("cmdAction")), Qt::LeftButton);
            tickAt(10000 * k + 5000);
            QTest::mouseClick(button(QStringLiteral("cmdStop")), Qt::LeftButton);
        }
        QCOMPARE(fake_->messages.shown, std::vector<std::string>{"1位です！"});
        QCOMPARE(sheetAtMessage,
                 (QStringList{"5000", "5000", "5000", "100000", "100000", "100000", "300000"}));
        QCOMPARE(clockAtMessage, QStringLiteral(" 5000"));
        // The new total goes in at the top and the table stays at five entries.
        QCOMPARE(storedAtMessage,
                 (std::vector<std::string>{" 300000", " 280000", " 270000", " 260000", " 250000"}));
        QVERIFY(!lockedAtMessage);
    }

    // A round end whose table cannot be saved, or not even read: the place
    // comes only from a table that was read, then the failure and why.
    void roundEndThatCannotStoreTellsWhy_data() {
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QStringList>("shown");
        const QString failed = QStringLiteral("ベスト５を保存できませんでした。\n"
                                              "理由: ディスクに空きがありません。\n"
                                              "ファイル: /c/Pellimoran/Pellimoran.ini");
        // With a failed save the table has been read, so the place is known and announced before
        // the failure. With a failed read there is nothing to rank against, so only the failure is
        // told.
        QTest::newRow("save fails") << false << QStringList{QStringLiteral("1位です！"), failed};
        QTest::newRow("read fails") << true << QStringList{failed};
    }
    void roundEndThatCannotStoreTellsWhy() {
        QFETCH(bool, readFails);
        QFETCH(QStringList, shown);
        // The player's text is built from the cause and the file path. The English system text
        // given here does not appear in the expected messages.
        const StoreFailure full{StoreFailure::Cause::NoSpace, "/c/Pellimoran/Pellimoran.ini",
                                "No space left on device"};
        (readFails ? fake_->store.readFailure : fake_->store.failure) = full;
        for (int k = 0; k < 3; ++k) {
            fake_->ticks.now = 10000 * k;
            QTest::mouseClick(button(QStringLiteral("cmdAction")), Qt::LeftButton);
            tickAt(10000 * k + 5000);
            QTest::mouseClick(button(QStringLiteral("cmdStop")), Qt::LeftButton);
        }
        QStringList told;
        for (const std::string& text : fake_->messages.shown)
            told << QString::fromStdString(text);
        QCOMPARE(told, shown);
        QCOMPARE(visibleButton(), QStringLiteral("cmdAgain"));
        // The total is kept in the program's state in both cases, so a failed store does not lose
        // the result.
        QCOMPARE(fake_->program.state().unsavedTotals, std::vector<std::int32_t>{300000});
    }

    void targetChosenWhileTiming() {
        fake_->ticks.now = 1000;
        QTest::mouseClick(button(QStringLiteral("cmdAction")), Qt::LeftButton);
        tickAt(1300);
        // Choosing a target in the middle of a try resets the display and brings the start button
        // back, but does not stop the timer. The window then looks idle while the old try still
        // ticks, which the next checks pin down.
        action(QStringLiteral("mnuByou(2)"))->trigger();
        QCOMPARE(label(QStringLiteral("lblMokuhyou"))->text(), QStringLiteral("2000"));
        QCOMPARE(label(QStringLiteral("lblTime"))->text(), QStringLiteral("0"));
        QCOMPARE(visibleButton(), QStringLiteral("cmdAction"));
        QCOMPARE(window_->timer1()->interval(), 1); // still running
        QVERIFY(!action(QStringLiteral("mnuStart"))->isEnabled());
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(action(QStringLiteral("mnuByou(%1)").arg(n))->isChecked(), n == 2);

        tickAt(1700); // the abandoned try's clock goes on
        // A tick's text reaches the label with the next frame, not at once. Setting the round's
        // current text directly makes the check independent of frame timing; the value is 1700 -
        // 1000 = 700, still counted from the old start.
        window_->findChild<ClockLabel*>(QStringLiteral("lblTime"))
            ->setTextNow(window_->round().display().lblTime);
        QCOMPARE(label(QStringLiteral("lblTime"))->text(), QStringLiteral(" 700"));

        fake_->ticks.now = 5000; // the next start counts from 0 as try 1
        QTest::mouseClick(button(QStringLiteral("cmdAction")), Qt::LeftButton);
        tickAt(7000);
        QTest::mouseClick(button(QStringLiteral("cmdStop")), Qt::LeftButton);
        // 7000 - 5000 = 2000 hits the new target exactly. Had the abandoned start at 1000 still
        // counted, the time would read 6000, and had that try been recorded, this one would stand
        // in the second column.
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
        // The windows are closed but the program object lives on in fake_, so its state and store
        // can still be examined below.
        QVERIFY(test::OpenWindows().isEmpty());
        QCOMPARE(fake_->program.state().totalPoint, 0); // ended without scoring
        QVERIFY(fake_->store.stored.empty());
    }

    // The focus follows the button on show, so one key alone plays a round:
    // Space, Enter or the keypad's Enter.
    void keyboardOnlyRound_data() { test::ButtonKeyRows(); }
    void keyboardOnlyRound() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(QTest::qWaitForWindowActive(window_));
        for (int k = 0; k < 3; ++k) {
            // The count is set before the key press, because pressing start takes the current tick
            // as the zero of the try.
            fake_->ticks.now = 10000 * k;
            test::PressOnFocus(key, modifiers);
            QCOMPARE(QApplication::focusWidget(), button(QStringLiteral("cmdStop")));
            QCOMPARE(window_->timer1()->interval(), 1);
            tickAt(10000 * k + 5000);
            test::PressOnFocus(key, modifiers);
            // After the first two tries the focus returns to the start button; the third stop ends
            // the round and moves it to "once more". The same key pressed there opens a new round,
            // seven presses in all.
            QCOMPARE(QApplication::focusWidget(),
                     button(QString::fromLatin1(k < 2 ? "cmdAction" : "cmdAgain")));
        }
        QCOMPARE(sheet(),
                 (QStringList{"5000", "5000", "5000", "100000", "100000", "100000", "300000"}));
        QCOMPARE(fake_->messages.shown, std::vector<std::string>{"1位です！"});
        test::PressOnFocus(key, modifiers);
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
        QVERIFY(QTest::qWaitForWindowActive(window_));
        fake_->ticks.now = 0;
        // Only the press is sent, so the key counts as held. The focus has already moved to the
        // stop button when the repeats arrive, which is why they are sent to the focus widget and
        // not to the start button.
        QTest::keyPress(button(QStringLiteral("cmdAction")), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button(QStringLiteral("cmdStop")));
        for (int i = 0; i < 3; ++i) {
            // The last argument is the auto-repeat flag, which tells these events from fresh
            // presses. Without it each would be a new press of the stop button and would end the
            // try.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(QApplication::focusWidget(), &repeat);
        }
        // The release also lands on the stop button, which did not get the first press, and must
        // not trigger it either.
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(visibleButton(), QStringLiteral("cmdStop"));
        QCOMPARE(window_->timer1()->interval(), 1);
    }

    void menuOpensSingleInstanceWindows() {
        action(QStringLiteral("mnuRanking"))->trigger();
        FrmRanking* ranking = fake_->program.ranking();
        QVERIFY(ranking && ranking->isVisible());
        // Choosing the item again while the window is open must give back the same object and not
        // a second window.
        action(QStringLiteral("mnuRanking"))->trigger();
        QCOMPARE(fake_->program.ranking(), ranking);

        action(QStringLiteral("mnuVersion"))->trigger();
        FrmVersion* version = fake_->program.version();
        QVERIFY(version && version->isVisible());
        action(QStringLiteral("mnuVersion"))->trigger();
        QCOMPARE(fake_->program.version(), version);
        QCOMPARE(test::OpenWindows(), (QStringList{"frmMain", "frmRanking", "frmVersion"}));
    }

    // The clock is painted at most once a frame, but never shows a stale tick.
    void clockShowsTheLatestTickAfterABurst() {
        auto* clock = window_->findChild<ClockLabel*>(QStringLiteral("lblTime"));
        fake_->ticks.now = 0;
        QTest::mouseClick(button(QStringLiteral("cmdAction")), Qt::LeftButton);
        // Lets the paint caused by the start happen now, so it is not counted with the burst.
        QCoreApplication::processEvents();
        const int paintsBefore = clock->paintCount();
        // The loop does not return to the event loop, so the ticks pile up with no frame in
        // between, and only the latest text may come out.
        for (int ms = 1; ms <= 1000; ++ms)
            tickAt(ms);
        // Runs the event loop until the text arrives, since the label may still be waiting for its
        // frame.
        QTRY_COMPARE(clock->text(), QStringLiteral(" 1000"));
        QTest::qWait(50); // any frame still pending has had its turn
        QCOMPARE(clock->text(), QStringLiteral(" 1000"));
        // A thousand ticks in one frame: a few paints (resizes add some), not
        // one a tick.
        QVERIFY2(clock->paintCount() - paintsBefore <= 10,
                 qPrintable(QString::number(clock->paintCount() - paintsBefore)));
        QTest::mouseClick(button(QStringLiteral("cmdStop")), Qt::LeftButton);
        checkClockMatchesRecord(1);
    }

    void clockAfterEveryStopEqualsTheRecord() {
        auto* clock = window_->findChild<ClockLabel*>(QStringLiteral("lblTime"));
        for (int k = 1; k <= 3; ++k) {
            fake_->ticks.now = 100000 * k;
            QTest::mouseClick(button(QStringLiteral("cmdAction")), Qt::LeftButton);
            QCoreApplication::processEvents();   // the first paint of the try
            // The try starts at 100000 * k and the last tick comes 4990 + 37 * k later: 5027, 5064
            // and 5101 ms. The stop follows without a pass through the event loop, so it must put
            // the final time on the clock itself and not leave it to the waiting frame.
            for (int ms = 1; ms <= 37 * k; ++ms) // a frame is pending when the stop comes
                tickAt(100000 * k + 4990 + ms);
            QTest::mouseClick(button(QStringLiteral("cmdStop")), Qt::LeftButton);
            checkClockMatchesRecord(k);
            QCOMPARE(clock->text(), QStringLiteral(" %1").arg(4990 + 37 * k));
        }
    }

    // A try left running reaches numbers longer than the clock's design box:
    // every digit stays in the window, the clock keeps its right edge and
    // stays clear of the unit beside it, and after the stop it reads what
    // the sheet says.
    void clockShowsEveryDigit_data() {
        QTest::addColumn<int>("ms");
        QTest::newRow("5 digits") << 12345;
        QTest::newRow("6 digits") << 111425;
        QTest::newRow("7 digits") << 1234567;
        // The largest value the 32-bit tick count can hold, and so the longest number the clock
        // can be given from a start at 0.
        QTest::newRow("10 digits") << 2147483647;
    }
    void clockShowsEveryDigit() {
        QFETCH(int, ms);
        auto* clock = window_->findChild<ClockLabel*>(QStringLiteral("lblTime"));
        QWidget* client = window_->centralWidget();
        fake_->ticks.now = 0;
        QTest::mouseClick(button(QStringLiteral("cmdAction")), Qt::LeftButton);
        tickAt(ms);
        QTest::mouseClick(button(QStringLiteral("cmdStop")), Qt::LeftButton);
        const QString digits = QString::number(ms);
        QCOMPARE(label(QStringLiteral("lblPastTime(1)"))->text(), digits);
        QCOMPARE(clock->text(), u' ' + digits);

        const QRect box = clock->geometry();
        QVERIFY2(client->rect().contains(box), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(box.x())
                                                              .arg(box.y())
                                                              .arg(box.width())
                                                              .arg(box.height())));
        // The design box begins at 360 twips and is 2640 wide, so it ends at 3000, or pixel 200;
        // the last column inside is 199. However many digits there are, the clock grows to the
        // left from here.
        QCOMPARE(box.right(), 3000 / 15 - 1);
        QCOMPARE(box.top(), 1080 / 15);
        QVERIFY(!box.intersects(label(QStringLiteral("Label8"))->geometry()));

        // The clock alone, as the window draws it.
        for (QWidget* other : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != clock)
                other->hide();
        // The grab draws the client area with its visible children. The other controls were hidden
        // first, so any ink in the picture belongs to the clock.
        const QImage shot = client->grab().toImage();
        const QRect ink = test::InkBounds(shot, shot.rect());
        // An empty rectangle would make the edge and proportion checks below meaningless.
        QVERIFY(!ink.isEmpty());
        // Nothing cut off at an edge of the client area...
        QVERIFY(ink.left() > 0 && ink.right() < shot.width() - 1);
        QVERIFY(box.contains(ink));
        // ...and the whole number: its ink has the proportions of the number
        // drawn whole, which a lost digit would narrow by a tenth or more.
        const QRect whole = test::InkOfText(digits, JapaneseFont(48));
        // The clock may draw long numbers smaller than 48 points, so sizes cannot be compared
        // directly, but width over height stays nearly the same at any size. The 4 percent allowed
        // covers rounding and hinting and is well below the tenth that one digit in ten would take
        // away.
        QVERIFY2(qAbs(test::Aspect(ink) / test::Aspect(whole) - 1) < 0.04,
                 qPrintable(QStringLiteral("ink %1x%2, whole %3x%4")
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(whole.width())
                                .arg(whole.height())));
        // Still large, and standing on the clock's baseline.
        QVERIFY(ink.height() >= whole.height() / 2);
        // Digits have no descenders, so the row just below their ink is the baseline, which lies
        // one font ascent below the top of the label. Two pixels are allowed for rounding.
        QVERIFY(qAbs(ink.bottom() + 1 - (box.top() + clock->fontMetrics().ascent())) <= 2);
    }
};

// Supplies main(), which creates the application object and runs the private slots. The include
// after it brings in the moc output, needed because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
