// The best-five window: layout, and what it reads from the store. Its life
// as a single-instance modeless window is tested with the program's.

#include "platform/fonts.h"
#include "tests/events.h"
#include "tests/ui/ink.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_ranking.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using pm::FrmRanking;

namespace {

// Drives the ranking window through the fixture's program object and compares its labels, program
// state and messages with literal values. Data reaches the window from the fake store when
// ShowRanking creates it, so a test that wants its own numbers must fill the store or the program
// state first. A call made while the window is open returns that window with its old numbers. Rank
// finds one number label by its place, counted from 0, and RankTexts gathers the five for
// comparison as a whole. The slots ending in _data supply rows to the test named before that
// suffix.
QLabel* Rank(QWidget* window, int i) {
    return window->findChild<QLabel*>(QStringLiteral("lblRank(%1)").arg(i));
}

// The texts come back in place order. All five labels must exist, since the pointer from Rank is
// used unchecked.
QStringList RankTexts(QWidget* window) {
    QStringList texts;
    for (int i = 0; i < 5; ++i)
        texts << Rank(window, i)->text();
    return texts;
}

} // namespace

class TestRankingWindow : public pm::test::WindowTest {
    Q_OBJECT

private slots:

    void window() {
        QWidget* w = fake_->program.ShowRanking(pm::ClockMode::Shown);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        pm::test::VerifyWindow(w, QStringLiteral("frmRanking"), QStringLiteral("ベスト５"),
                               QSize(408, 368));
    }

    // Each row's tag is the control's object name, which controls() uses for the lookup, so a row
    // cannot be renamed freely.
    void controls_data() {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("box"); // pixels: the design's twips / 15
        QTest::addColumn<qreal>("pointSize");
        QTest::addColumn<int>("alignment"); // 0: a button, laid out on its whole box

        // Kept as int to match the alignment column; controls() turns the value back into
        // Qt::Alignment.
        const int left = Qt::AlignLeft;
        const int right = Qt::AlignRight;
        auto label = [&](const char* name, const QString& text, QRect box, qreal pt, int align) {
            QTest::newRow(name) << QByteArray("QLabel") << text << box << pt << align;
        };
        label("Label6", "ベスト５", QRect(88, 8, 205, 64), 48, left);
        label("Label1", "１位", QRect(40, 80, 62, 37), 27.75, left);
        label("lblRank(0)", "280000", QRect(144, 80, 102, 37), 27.75, right);
        label("Label12", "点", QRect(304, 80, 37, 37), 27.75, left);
        label("Label2", "２位", QRect(56, 136, 27, 16), 12, left);
        label("lblRank(1)", "270000", QRect(200, 136, 44, 16), 12, right);
        label("Label13", "点", QRect(320, 136, 16, 16), 12, left);
        label("Label3", "３位", QRect(56, 176, 27, 16), 12, left);
        label("lblRank(2)", "260000", QRect(200, 176, 44, 16), 12, right);
        label("Label14", "点", QRect(320, 176, 16, 16), 12, left);
        label("Label4", "４位", QRect(56, 216, 27, 16), 12, left);
        // Wider than the boxes of places two and three but starting further left, so the right
        // edge stays put: 192 + 52 = 244, as 200 + 44 = 244.
        label("lblRank(3)", "250000", QRect(192, 216, 52, 16), 12, right);
        label("Label15", "点", QRect(320, 216, 16, 16), 12, left);
        label("Label5", "５位", QRect(56, 256, 27, 16), 12, left);
        label("lblRank(4)", "240000", QRect(192, 256, 52, 16), 12, right);
        label("Label16", "点", QRect(320, 256, 16, 16), 12, left);
        QTest::newRow("cmdOK") << QByteArray("QPushButton") << QStringLiteral("Ｏ．Ｋ！")
                               << QRect(120, 296, 161, 49) << qreal(9) << 0;
    }

    void controls() {
        QFETCH(QByteArray, className);
        QFETCH(QString, text);
        QFETCH(QRect, box);
        QFETCH(qreal, pointSize);
        QFETCH(int, alignment);

        QWidget* w = fake_->program.ShowRanking(pm::ClockMode::Shown);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        pm::test::VerifyControl(w, QString::fromUtf8(QTest::currentDataTag()), className, text, box,
                                pointSize, Qt::Alignment(alignment));
    }

    void emptyStoreShowsDefaultsAndWritesNothing() {
        QWidget* w = fake_->program.ShowRanking(pm::ClockMode::Shown);
        QCOMPARE(RankTexts(w), (QStringList{"280000", "270000", "260000", "250000", "240000"}));
        QVERIFY(fake_->store.stored.empty());
        QVERIFY(fake_->store.staged.empty());
        QCOMPARE(fake_->store.commits, 0);
        QCOMPARE(fake_->program.state().rank[pm::ClockMode::Shown](0), 280000);
        QCOMPARE(fake_->program.state().rank[pm::ClockMode::Shown](4), 240000);
    }

    // A table this run could not store still shows; a store that cannot be
    // read says why, naming the table, and shows its defaults with it.
    void unsavedTotalsShowAndAnUnreadableStoreIsTold_data() {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("heading");
        QTest::newRow("ベスト５") << false
                                  << QStringList{"280000", "275000", "270000", "260000", "250000"}
                                  << "ベスト５を読み込めませんでした。";
        QTest::newRow("時計なしのベスト５")
            << true << QStringList{"275000", "150000", "120000", "90000", "60000"}
            << "時計なしのベスト５を読み込めませんでした。";
    }
    // The unsaved 275000 is merged by rank, not appended. With the clock shown it lands between
    // 280000 and 270000 and pushes the default 240000 off the end; with the clock hidden it takes
    // first place.
    void unsavedTotalsShowAndAnUnreadableStoreIsTold() {
        QFETCH(bool, hidden);
        QFETCH(QStringList, shown);
        QFETCH(QString, heading);
        // Both the unsaved total and the read failure must be set before ShowRanking, because the
        // table is loaded as the window opens.
        fake_->program.state()
            .unsavedTotals[hidden ? pm::ClockMode::Hidden : pm::ClockMode::Shown] = {275000};
        fake_->store.readFailure =
            pm::StoreFailure{pm::StoreFailure::Cause::FolderInPlace,
                             "/home/a/.config/Pellimoran/Pellimoran.ini", "Is a directory"};
        QWidget* w =
            fake_->program.ShowRanking(hidden ? pm::ClockMode::Hidden : pm::ClockMode::Shown);
        QCOMPARE(RankTexts(w), shown);
        // Comparing the whole list also proves that the failure is told once. The message gives
        // the cause in Japanese and the path, but not the system's own text "Is a directory".
        QCOMPARE(fake_->messages.shown,
                 std::vector<std::string>{heading.toStdString() +
                                          "\n理由: ファイルの場所にフォルダーがあります。\n"
                                          "ファイル: /home/a/.config/Pellimoran/Pellimoran.ini"});
        QVERIFY(w->isVisible());
    }

    // Stored texts are read as numbers: a leading space is dropped, halves round to the even
    // neighbour (2.5 to 2, 3.5 to 4), a value above 32 bits stops at 2147483647, and text without
    // a number counts as 0.
    void storedTexts_data() {
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("leading space") << 0 << " 285000"
                                       << "285000";
        QTest::newRow("negative") << 1 << "-5"
                                  << "-5";
        QTest::newRow("half down to even") << 2 << "2.5"
                                           << "2";
        QTest::newRow("half up to even") << 3 << "3.5"
                                         << "4";
        QTest::newRow("beyond 32 bits") << 4 << "99999999999"
                                        << "2147483647";
        QTest::newRow("no number") << 2 << "abc"
                                   << "0";
    }

    void storedTexts() {
        QFETCH(int, place);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        std::vector<std::string> table{"280000", "270000", "260000", "250000", "240000"};
        table[std::size_t(place)] = stored.toStdString();
        fake_->store.SetRanking(table);

        QWidget* w = fake_->program.ShowRanking(pm::ClockMode::Shown);
        QCOMPARE(Rank(w, place)->text(), shown);
        QCOMPARE(fake_->store.Ranking(), table); // read, never written
    }

    // Numbers of any length end at one right edge: 3690 twips for the first
    // place, 3660 for the others.
    void numbersFormOneRightAlignedColumn() {
        fake_->store.SetRanking({"7", " 1234567", "-98", "100000", "2147483647"});
        QWidget* w = fake_->program.ShowRanking(pm::ClockMode::Shown);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        const int rightEdges[5] = {246, 244, 244, 244, 244};
        QSet<int> widths;
        for (int i = 0; i < 5; ++i) {
            const QRect g = Rank(w, i)->geometry();
            QCOMPARE(g.x() + g.width(), rightEdges[i]);
            widths << g.width();
        }
        QCOMPARE(widths.size(), 5);
    }

    // The longest numbers a table can hold, edited in by hand (the widest
    // of all is the most negative), keep the column's right edge and
    // baseline in every place, stay clear of the place title, and show
    // whole.
    void longestNumberStaysBesideItsTitle_data() {
        // Ten rows: both ends of the 32-bit range in each of the five places. The tag counts
        // places from 1, the column from 0.
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("stored");
        for (int place = 0; place < 5; ++place)
            for (const char* stored : {"2147483647", "-2147483648"})
                QTest::addRow("place %d, %s", place + 1, stored) << place << stored;
    }

    void longestNumberStaysBesideItsTitle() {
        QFETCH(int, place);
        QFETCH(QString, stored);
        std::vector<std::string> table{"280000", "270000", "260000", "250000", "240000"};
        table[std::size_t(place)] = stored.toStdString();
        fake_->store.SetRanking(table);
        QWidget* w = fake_->program.ShowRanking(pm::ClockMode::Shown);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        QLabel* number = Rank(w, place);
        QCOMPARE(number->text(), stored);
        const QRect g = number->geometry();
        const QRect title =
            w->findChild<QLabel*>(QStringLiteral("Label%1").arg(place + 1))->geometry();
        QVERIFY2(
            g.left() > title.right(),
            qPrintable(
                QStringLiteral("number from %1, title to %2").arg(g.left()).arg(title.right())));
        QCOMPARE(g.x() + g.width(), place == 0 ? 246 : 244);
        QVERIFY(g.width() >= number->fontMetrics().horizontalAdvance(number->text()));
        const QFont design = pm::test::DesignFont(place == 0 ? 27.75 : 12);
        QCOMPARE(g.top() + number->fontMetrics().ascent(),
                 title.top() + QFontMetrics(design).ascent());
        // Its ink, as the window draws it between the title and "点", is
        // the whole number's: no digit or sign cut off at either side.
        const QRect unit =
            w->findChild<QLabel*>(QStringLiteral("Label%1").arg(place + 12))->geometry();
        const QImage shot =
            w->grab(QRect(QPoint(title.right() + 1, g.top()), QPoint(unit.left() - 1, g.bottom())))
                .toImage();
        const QRect ink = pm::test::InkBounds(shot, shot.rect());
        const qreal scale = shot.devicePixelRatio(); // drawn on a denser screen too
        QFont font = number->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        const QRect whole = pm::test::InkOfText(stored, font);
        const int slack = qCeil(scale);
        QVERIFY2(qAbs(ink.width() - whole.width()) <= slack &&
                     qAbs(ink.height() - whole.height()) <= slack,
                 qPrintable(QStringLiteral("ink %1x%2, whole %3x%4")
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(whole.width())
                                .arg(whole.height())));
    }

    void reopenWhileOpenKeepsWindowAndNumbers() {
        FrmRanking* first = fake_->program.ShowRanking(pm::ClockMode::Shown);
        fake_->store.SetRanking({"1", "2", "3", "4", "5"});
        FrmRanking* second = fake_->program.ShowRanking(pm::ClockMode::Shown);
        QCOMPARE(second, first);
        QCOMPARE(RankTexts(second),
                 (QStringList{"280000", "270000", "260000", "250000", "240000"}));
        QCOMPARE(fake_->program.state().rank[pm::ClockMode::Shown](0), 280000); // not loaded again
    }

    void closedAndReopenedShowsNewTable() {
        QPointer<FrmRanking> first = fake_->program.ShowRanking(pm::ClockMode::Shown);
        fake_->store.SetRanking({"1", "2", "3", "4", "5"});
        first->close();
        pm::test::ProcessDeferredDeletes();
        QVERIFY(first.isNull());
        FrmRanking* second = fake_->program.ShowRanking(pm::ClockMode::Shown);
        QCOMPARE(RankTexts(second), (QStringList{"1", "2", "3", "4", "5"}));
    }
};

// Supplies main() with the application object that widgets need. The moc output included below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestRankingWindow)
#include "test_ranking_window.moc"
