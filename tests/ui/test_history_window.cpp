// The history window against a seeded history: figures, target choice,
// pictures, export, clearing and accessible names; and the game's side:
// every stop and round end recorded, abandoned rounds, and a history that
// cannot be kept never standing in the game's way.

#include "core/history_csv.h"
#include "core/history_stats.h"
#include "platform/history_store.h"
#include "services/message_gate.h"
#include "tests/csv_header.h"
#include "tests/events.h"
#include "tests/files.h"
#include "tests/platform/small_disk.h"
#include "tests/ui/history_seed.h"
#include "tests/ui/ink.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_history.h"
#include "ui/frm_main.h"
#include "ui/history_charts.h"
#include "ui/messages.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <ctime>
#include <numeric>

using pm::FrmHistory;
using pm::HistoryStore;
using pm::history::AbandonReason;
using pm::history::RoundOutcome;
using pm::test::SeedRound;
using pm::test::UtcMs;

namespace {

// Two finished rounds at 1 s and 3 s, and a 3 s round abandoned after a try.
// Points by the game's rules: a: 99973, 99999, 99875 (299847); b: 100000,
// 99992, 99992 (299984); c: 99000.
const std::vector<SeedRound> kMixed = {
    {"a", 1000, {-30, 10, 50}, RoundOutcome::Finished, 2, UtcMs("2026-01-01T00:00:01.000Z")},
    {"b", 3000, {-5, -15, 20}, RoundOutcome::Finished, 1, UtcMs("2026-01-02T00:00:01.000Z")},
    {"c", 3000, {-100}, RoundOutcome::Abandoned, std::nullopt, UtcMs("2026-01-03T00:00:01.000Z")},
};

void Seed(const std::vector<SeedRound>& rounds) { pm::test::SeedHistory(rounds); }

// The local times below are Tokyo's, nine hours ahead of UTC all year: the
// program runs in that zone whatever the machine's.
const bool kInTokyo = [] {
    qputenv("TZ", "JST-9");
    tzset();
    return true;
}();

struct FakeDialogs : pm::HistoryDialogs {
    QString path;
    bool confirm = false;
    int asked = 0;
    QString AskCsvPath(QWidget*, const QString&) override {
        ++asked;
        return path;
    }
    bool ConfirmClear(QWidget*) override {
        ++asked;
        return confirm;
    }
};

bool IsJapanese(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x3000)
            return true;
    return false;
}

} // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<pm::test::FakeProgram> fake_;
    pm::test::MainWindowDriver game_;
    QTemporaryDir temp_;

    pm::ProgramWindows& program() { return fake_->program; }

    enum class Moves {
        PlacedRound,
        UnplacedRound,
        TargetMidRound,
        TargetBeforeAStop,
        EndMidRound,
        ClosedMidRound,
        ProgramGoesMidRound
    };
    static QString Describe(const pm::history::RoundRecord& r) {
        const char* outcome = r.outcome == RoundOutcome::Finished    ? "finished"
                              : r.outcome == RoundOutcome::Abandoned ? "abandoned"
                                                                     : "open";
        const char* reason = !r.abandonReason                                   ? "-"
                             : *r.abandonReason == AbandonReason::TargetChanged ? "target"
                             : *r.abandonReason == AbandonReason::Ended         ? "end"
                                                                                : "closed";
        return QStringLiteral("%1, %2, %3, %4")
            .arg(QString::fromLatin1(outcome), QString::fromLatin1(reason),
                 r.place ? QString::number(*r.place) : QStringLiteral("-"))
            .arg(r.total);
    }
    static QString Folder() { return QFileInfo(HistoryStore::DefaultPath()).absolutePath(); }

    FrmHistory* Open() { return pm::test::OpenHistory(program()); }
    static QString Text(QWidget* w, const char* name) {
        auto* label = w->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("(none)");
    }
    static QStringList Row(FrmHistory* w, int row) {
        auto* grid = w->findChild<QTableWidget*>(QStringLiteral("grdTargets"));
        QStringList texts;
        for (int c = 0; c < grid->columnCount(); ++c)
            texts << grid->item(row, c)->text();
        return texts;
    }
    // The history the window follows, and how many tries it has taken.
    const pm::history::Digest& Followed() {
        static const pm::history::Digest kNone;
        const pm::history::Digest* digest = program().history().digest();
        return digest ? *digest : kNone;
    }
    int Taken() { return pm::history::Summarise(Followed(), std::nullopt).tries; }
    // The game window, opened at first use, and a player at it.
    pm::test::MainWindowDriver& Game() {
        if (!program().main())
            game_.attach(program().ShowMain(), fake_->ticks);
        return game_;
    }
    pm::FrmMain* Main() { return Game().window(); }
    // One try, from `start` to `stop` on the fake clock; after a round's
    // end, in a new round.
    void Play(std::int32_t start, std::int32_t stop) {
        if (Game().visibleButton() == QLatin1String("cmdAgain"))
            Game().click("cmdAgain");
        Game().playTry(start, stop);
    }
    void PlayRound(std::int32_t target) {
        for (int i = 0; i < 3; ++i)
            Play(0, target + 1);
    }
    pm::history::Records Stored() { return pm::test::HistoryLeftBy(fake_); }

    // A timed try can end without a stop: a new target, 時計を隠す, or the
    // game window closed. What waited for its stop comes then: a history
    // message, and the figures of an open 成績 window. With or without a
    // try stopped before it in the round.
    enum class Leave { Target, Clock, Close };
    static void LeaveData() {
        QTest::addColumn<int>("leave");
        QTest::addColumn<bool>("stoppedBefore");
        QTest::newRow("new target, after a stop") << int(Leave::Target) << true;
        QTest::newRow("new target, first try") << int(Leave::Target) << false;
        QTest::newRow("時計を隠す, after a stop") << int(Leave::Clock) << true;
        QTest::newRow("時計を隠す, first try") << int(Leave::Clock) << false;
        QTest::newRow("window closed, after a stop") << int(Leave::Close) << true;
    }
    // Stops whose records come back while the next try is timed: one try of
    // a round, or a whole round and the first try of the next.
    void StopsThenATimedTry(bool stoppedBefore) {
        if (stoppedBefore) {
            Play(100, 5104);
        } else {
            PlayRound(5000);
            Game().click("cmdAgain");
        }
        fake_->ticks.now = 0;
        Game().click("cmdAction");
        QVERIFY(program().session().TryTimed());
    }
    void LeaveTheTry(Leave leave) {
        switch (leave) {
        case Leave::Target:
            Game().action(QStringLiteral("mnuByou(2)"))->trigger();
            break;
        case Leave::Clock:
            Game().action(QStringLiteral("mnuHideClock"))->trigger();
            break;
        case Leave::Close:
            Main()->close();
            break;
        }
    }
    // Overwrites every page of the history file but the first, as a failing
    // disk might, while the game holds the file open. Another connection
    // writes to it first and checkpoints it, so that the game's connection
    // reads the file afresh at its next write rather than from its cache.
    static void SpoilTheOpenFile() {
        const QString path = HistoryStore::DefaultPath();
        // Gone however this ends, a failed check included.
        const auto forget =
            qScopeGuard([] { QSqlDatabase::removeDatabase(QStringLiteral("spoiler")); });
        {
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("spoiler"));
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery query(other);
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE spoiler (x)")));
            QVERIFY(query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
            query.finish();
            other.close();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        QVERIFY(size >= 3 * 4096);
        QVERIFY(file.seek(4096));
        QCOMPARE(file.write(QByteArray(size - 4096, '\xa5')), size - 4096);
    }

    int HistoryMessages() const {
        int count = 0;
        for (const std::string& text : fake_->messages.shown)
            count += QString::fromStdString(text).startsWith(
                QStringLiteral("成績の記録を読み書きできませんでした。"));
        return count;
    }

private slots:
    void initTestCase() { QVERIFY(temp_.isValid()); }

    void init() {
        QDir(Folder()).removeRecursively();
        QFile::remove(Folder()); // a blocker left by a test
        fake_ = std::make_unique<pm::test::FakeProgram>();
    }

    void cleanup() {
        pm::test::CloseAllWindows();
        fake_.reset();
    }

    void window() {
        Seed(kMixed);
        FrmHistory* w = Open();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        pm::test::VerifyWindow(w, QStringLiteral("frmHistory"), QStringLiteral("成績"),
                               QSize(740, 650));
        QCOMPARE(w->font().family(), pm::test::DesignFamily());
        QCOMPARE(pm::test::OpenWindows(), QStringList{"frmHistory"});
        // Every control inside the window.
        for (QWidget* child : w->findChildren<QWidget*>())
            if (child->isVisible() && child->parentWidget() == w)
                QVERIFY2(w->rect().contains(child->geometry()), qPrintable(child->objectName()));
    }

    void menuItemOpensIt() {
        QAction* item = Game().action(QStringLiteral("mnuHistory"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("成績"));
        item->trigger();
        QVERIFY(program().historyWindow());
        QVERIFY(program().historyWindow()->isVisible());
    }

    void nothingIsOpenedBeforeItIsNeeded() {
        Main();
        QVERIFY(!QFileInfo::exists(HistoryStore::DefaultPath()));
        Play(0, 5003);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(HistoryStore::DefaultPath()), pm::test::kWaitMs);
    }

    void figuresForAllTargets() {
        Seed(kMixed);
        FrmHistory* w = Open();
        QVERIFY(w);
        QCOMPARE(Text(w, "lblTries"), QStringLiteral("7 回"));
        QCOMPARE(Text(w, "lblRounds"), QStringLiteral("2 (途中でやめたもの 1)"));
        QCOMPARE(Text(w, "lblMeanDistance"), QStringLiteral("32.9 ミリ秒"));
        QCOMPARE(Text(w, "lblMedianDistance"), QStringLiteral("20.0 ミリ秒"));
        QCOMPARE(Text(w, "lblTendency"), QStringLiteral("早め 10.0 ミリ秒"));
        QCOMPARE(Text(w, "lblSpread"), QStringLiteral("43.8 ミリ秒"));
        QCOMPARE(Text(w, "lblClosest"), QStringLiteral("5 ミリ秒 早め (2026/01/02 09:00)"));
        QCOMPARE(Text(w, "lblBestRound"), QStringLiteral("299984 点 (2026/01/02 09:00)"));

        QCOMPARE(Row(w, 0), (QStringList{"3", "30.0", "遅め 10.0", "299847"}));
        QCOMPARE(Row(w, 1), (QStringList{"0", "―", "―", "―"}));
        QCOMPARE(Row(w, 2), (QStringList{"4", "35.0", "早め 25.0", "299984"}));
        QCOMPARE(Row(w, 4), (QStringList{"0", "―", "―", "―"}));

        auto* errors = w->findChild<pm::ErrorHistogramView*>(QStringLiteral("picErrors"));
        // Bars of 25 ms out to 388..412 either side: 33 of them, -5 and 10
        // in the middle one.
        const pm::history::Histogram& h = errors->histogram();
        QCOMPARE(h.binWidthMs, 25);
        QCOMPARE(h.bins.size(), 33u);
        QCOMPARE(h.below + h.beyond, 0);
        QCOMPARE(std::accumulate(h.bins.begin(), h.bins.end(), 0), 7);
        QCOMPARE(h.bins[16], 2);
        auto* rounds = w->findChild<pm::RoundLineView*>(QStringLiteral("picRounds"));
        QCOMPARE(rounds->points().size(), 2u);
        QCOMPARE(rounds->points()[0].meanDistanceMs, 30.0);
    }

    // A try left running for an hour is counted apart: the figures stay
    // those of the attempts, its end bar counts it.
    void aTryLeftRunningIsCountedApart() {
        std::vector<SeedRound> rounds = kMixed;
        rounds.push_back(
            {"d", 1000, {3599000}, std::nullopt, std::nullopt, UtcMs("2026-01-04T01:00:00.000Z")});
        Seed(rounds);
        FrmHistory* w = Open();
        QVERIFY(w);
        QCOMPARE(Text(w, "lblTries"), QStringLiteral("8 回"));
        QCOMPARE(Text(w, "lblOutOfRange"), QStringLiteral("1 回 (平均などに数えません)"));
        QCOMPARE(Text(w, "lblMeanDistance"), QStringLiteral("32.9 ミリ秒"));
        QCOMPARE(Text(w, "lblSpread"), QStringLiteral("43.8 ミリ秒"));
        QCOMPARE(Row(w, 0), (QStringList{"4", "30.0", "遅め 10.0", "299847"}));
        auto* errors = w->findChild<pm::ErrorHistogramView*>(QStringLiteral("picErrors"));
        QCOMPARE(errors->histogram().beyond, 1);
        QVERIFY(!w->findChild<QLabel*>(QStringLiteral("lblOutOfRange"))->toolTip().isEmpty());
    }

    // A slip stops the clock 150 ms after its start: on every target it is
    // nearer than 5 s, so it counts like any other try, and the rule beside
    // 範囲外, as its tooltips and a screen reader give it, says so.
    void aSlipCountsOnEveryTarget() {
        std::vector<SeedRound> slips;
        for (std::int32_t target = 1000; target <= 5000; target += 1000)
            slips.push_back({"slip " + std::to_string(target),
                             target,
                             {150 - target},
                             std::nullopt,
                             std::nullopt,
                             UtcMs("2026-03-01T00:00:00.000Z") + target});
        Seed(slips);
        FrmHistory* w = Open();
        QVERIFY(w);
        QCOMPARE(Text(w, "lblTries"), QStringLiteral("5 回"));
        QCOMPARE(Text(w, "lblOutOfRange"), QStringLiteral("0 回"));
        QCOMPARE(Text(w, "lblMeanDistance"), QStringLiteral("2850.0 ミリ秒"));
        QCOMPARE(Text(w, "lblTendency"), QStringLiteral("早め 2850.0 ミリ秒"));
        QCOMPARE(Row(w, 0), (QStringList{"1", "850.0", "早め 850.0", "―"}));
        QCOMPARE(Row(w, 2), (QStringList{"1", "2850.0", "早め 2850.0", "―"}));
        QCOMPARE(Row(w, 4), (QStringList{"1", "4850.0", "早め 4850.0", "―"}));

        const QString rule = QStringLiteral(
            "目標タイムから５秒以上ずれた回は範囲外として数え、平均のずれ・中央値・傾向・ばらつき・"
            "いちばん近かった回・表の平均のずれと傾向・ラウンドごとのグラフには入れません。"
            "回数 (表の回数も)・ずれの分布の両端・ラウンドの得点 (最高のラウンドと表の最高点も) "
            "には入ります。ずれが５秒より小さい回は、スタート直後に押しまちがえて止めた回でも、"
            "ほかの回と同じに数えます。");
        auto* title = w->findChild<QLabel*>(QStringLiteral("lblTitle(1)"));
        auto* count = w->findChild<QLabel*>(QStringLiteral("lblOutOfRange"));
        QCOMPARE(title->text(), QStringLiteral("範囲外 (５秒以上)"));
        QCOMPARE(title->toolTip(), rule);
        QCOMPARE(count->toolTip(), rule);
        QCOMPARE(QAccessible::queryAccessibleInterface(count)->text(QAccessible::Description),
                 rule);
    }

    // A history of nothing but out-of-range tries (a 5 s round stopped at
    // once three times, a 1 s try left running an hour): every try and round
    // counted, no figure worked out of distances, the round's points kept,
    // the tries on the histogram's end bars and no point on the line.
    void nothingButOutOfRangeTries() {
        Seed({{"slips",
               5000,
               {-5000, -5000, -5000},
               RoundOutcome::Finished,
               std::nullopt,
               UtcMs("2026-02-01T00:00:01.000Z")},
              {"left",
               1000,
               {3599000},
               RoundOutcome::Abandoned,
               std::nullopt,
               UtcMs("2026-02-01T01:00:00.000Z")}});
        FrmHistory* w = Open();
        QVERIFY(w);
        QCOMPARE(Text(w, "lblTries"), QStringLiteral("4 回"));
        QCOMPARE(Text(w, "lblOutOfRange"), QStringLiteral("4 回 (平均などに数えません)"));
        QCOMPARE(Text(w, "lblRounds"), QStringLiteral("1 (途中でやめたもの 1)"));
        for (const char* figure :
             {"lblMeanDistance", "lblMedianDistance", "lblTendency", "lblSpread", "lblClosest"})
            QCOMPARE(Text(w, figure), QStringLiteral("―"));
        QCOMPARE(Text(w, "lblBestRound"), QStringLiteral("0 点 (2026/02/01 09:00)"));
        QCOMPARE(Text(w, "lblStatus"), QString()); // a history, not an empty one

        QCOMPARE(Row(w, 0), (QStringList{"1", "―", "―", "―"}));
        QCOMPARE(Row(w, 4), (QStringList{"3", "―", "―", "0"}));
        auto* grid = w->findChild<QTableWidget*>(QStringLiteral("grdTargets"));
        QCOMPARE(grid->item(4, 0)->toolTip(), QStringLiteral("うち範囲外 3 回"));

        auto* errors = w->findChild<pm::ErrorHistogramView*>(QStringLiteral("picErrors"));
        QCOMPARE(errors->histogram().below, 3);
        QCOMPARE(errors->histogram().beyond, 1);
        QCOMPARE(
            std::accumulate(errors->histogram().bins.begin(), errors->histogram().bins.end(), 0),
            0);
        QCOMPARE(errors->accessibleDescription(),
                 QStringLiteral("413 ミリ秒以上早い: 3 回、413 ミリ秒以上遅い: 1 回"));
        auto* rounds = w->findChild<pm::RoundLineView*>(QStringLiteral("picRounds"));
        QVERIFY(rounds->points().empty());
        QCOMPARE(rounds->accessibleDescription(), QStringLiteral("記録がありません"));
    }

    // The largest figures a history can give, every one whole: no label,
    // cell, heading or scale cuts a number, in the font it is drawn in.
    void everyNumberIsWhole() {
        FrmHistory* w = Open();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        constexpr std::int32_t kMost = 2147483647;
        const std::int64_t at = UtcMs("2026-12-28T23:58:00.000Z");
        pm::history::Figures f;
        f.summary = {kMost,
                     kMost,
                     kMost,
                     kMost,
                     4999.0,
                     4999.0,
                     -4999.0,
                     4999.0,
                     pm::history::TryRecord{at, 5000, 1, -4999, 0, 1, 1, pm::ClockMode::Shown},
                     pm::history::RoundRecord{1, 5000, 300000, RoundOutcome::Finished, 1,
                                              std::nullopt, at, pm::ClockMode::Shown}};
        for (std::int32_t target = 1000; target <= 5000; target += 1000)
            f.targets.push_back({target, kMost, 0, 4999.0, -4999.0, 300000});
        f.errors = {25, 16, kMost, std::vector<std::int32_t>(33, kMost), kMost};
        f.rounds.assign(30, {1, at, 4999.0, 300000});
        w->showFigures(f);

        for (QLabel* label : w->findChildren<QLabel*>()) {
            const int room = label->contentsRect().width();
            const int needs = QFontMetrics(label->font()).horizontalAdvance(label->text());
            if (!label->wordWrap())
                QVERIFY2(needs <= room, qPrintable(QStringLiteral("%1 \"%2\": %3 > %4")
                                                       .arg(label->objectName(), label->text())
                                                       .arg(needs)
                                                       .arg(room)));
        }
        auto* grid = w->findChild<QTableWidget*>(QStringLiteral("grdTargets"));
        // Qt's item views draw a cell's text inside a margin each side.
        const int margin =
            grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        const QFontMetrics cells(grid->font());
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c) {
                const QString text = grid->item(r, c)->text();
                QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^(早め )?[0-9.]+$"))),
                         qPrintable(text));
                const int needs = cells.horizontalAdvance(text) + 2 * margin;
                const int room = grid->visualItemRect(grid->item(r, c)).width();
                QVERIFY2(needs <= room, qPrintable(QStringLiteral("%1,%2 \"%3\": %4 > %5")
                                                       .arg(r)
                                                       .arg(c)
                                                       .arg(text)
                                                       .arg(needs)
                                                       .arg(room)));
            }
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("2147483647"));
        QCOMPARE(grid->item(4, 2)->text(), QStringLiteral("早め 4999.0"));
        // Every heading whole, and the table inside the window.
        QHeaderView* heading = grid->horizontalHeader();
        for (int c = 0; c < 4; ++c)
            QVERIFY(heading->sectionSizeHint(c) <= heading->sectionSize(c));
        QVERIFY(w->rect().contains(grid->geometry()));
        QVERIFY(!grid->horizontalScrollBar()->isVisible() ||
                grid->horizontalScrollBar()->maximum() == 0);
        // The scales' top labels: a count in ten digits, a distance in four.
        auto* errors = w->findChild<pm::ErrorHistogramView*>(QStringLiteral("picErrors"));
        QVERIFY(QFontMetrics(errors->font()).horizontalAdvance(QStringLiteral("5000000000")) <
                errors->plotArea().left());
        auto* rounds = w->findChild<pm::RoundLineView*>(QStringLiteral("picRounds"));
        QVERIFY(QFontMetrics(rounds->font()).horizontalAdvance(QStringLiteral("5000")) <
                rounds->plotArea().left());
    }

    // The charts' axes, left and bottom, whole from end to end at the
    // screen's scale: empty, and over bars and a line that reach them.
    void chartAxesAreWhole_data() {
        QTest::addColumn<bool>("seeded");
        QTest::newRow("empty") << false;
        QTest::newRow("seeded") << true;
    }
    void chartAxesAreWhole() {
        QFETCH(bool, seeded);
        if (seeded)
            Seed(kMixed);
        FrmHistory* w = Open();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        const QList<QWidget*> charts = {
            w->findChild<pm::ErrorHistogramView*>(QStringLiteral("picErrors")),
            w->findChild<pm::RoundLineView*>(QStringLiteral("picRounds"))};
        for (QWidget* chart : charts) {
            QVERIFY(chart);
            const QRect plot = chart->objectName() == QLatin1String("picErrors")
                                   ? static_cast<pm::ErrorHistogramView*>(chart)->plotArea()
                                   : static_cast<pm::RoundLineView*>(chart)->plotArea();
            const QImage picture = chart->grab().toImage();
            const double scale = picture.devicePixelRatio();
            const std::pair<QPoint, QPoint> axes[] = {{plot.bottomLeft(), plot.bottomRight()},
                                                      {plot.bottomLeft(), plot.topLeft()}};
            for (const auto& [from, to] : axes) {
                const QList<int> gaps = pm::test::LineGaps(picture, QPointF(), scale, from, to);
                QVERIFY2(gaps.isEmpty(), qPrintable(QStringLiteral("%1: %2 device pixels missing")
                                                        .arg(chart->objectName())
                                                        .arg(gaps.size())));
            }
        }
    }

    // Each chart covers every pixel it is given, whatever was there (it
    // paints them all itself), on a style's translucent ground too: Qt 6.8's
    // Windows 11 style has Base white at 70 % over a window of F3F3F3, which
    // shows as FBFBFB. Painted over black and over magenta, empty and not,
    // the two pictures are the same, and the plot's ground is that grey.
    void chartsCoverWhatWasThere_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<bool>("seeded");
        for (const char* chart : {"picErrors", "picRounds"}) {
            QTest::addRow("%s empty", chart) << QString::fromLatin1(chart) << false;
            QTest::addRow("%s seeded", chart) << QString::fromLatin1(chart) << true;
        }
    }
    void chartsCoverWhatWasThere() {
        QFETCH(QString, chart);
        QFETCH(bool, seeded);
        if (seeded)
            Seed(kMixed);
        FrmHistory* w = Open();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        auto* view = w->findChild<QWidget*>(chart);
        QVERIFY(view);
        QPalette translucent = view->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            translucent.setColor(group, QPalette::Base, QColor(0xFF, 0xFF, 0xFF, 0xB3));
            translucent.setColor(group, QPalette::Window, QColor(0xF3, 0xF3, 0xF3));
        }
        view->setPalette(translucent);

        auto paintOver = [view](QColor before) {
            QImage picture(view->size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(before);
            view->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            return picture;
        };
        const QImage overBlack = paintOver(Qt::black);
        const QImage overMagenta = paintOver(Qt::magenta);
        int differing = 0;
        for (int y = 0; y < overBlack.height(); ++y)
            for (int x = 0; x < overBlack.width(); ++x)
                differing += overBlack.pixel(x, y) != overMagenta.pixel(x, y);
        QCOMPARE(differing, 0);
        const QRect plot = chart == QLatin1String("picErrors")
                               ? static_cast<pm::ErrorHistogramView*>(view)->plotArea()
                               : static_cast<pm::RoundLineView*>(view)->plotArea();
        const QColor ground = pm::test::Commonest(overBlack, plot.adjusted(1, 1, -1, -1));
        QCOMPARE(ground.alpha(), 255);
        for (int channel : {ground.red(), ground.green(), ground.blue()})
            QVERIFY2(std::abs(channel - 0xFB) <= 1, qPrintable(ground.name()));
    }

    void targetChoice_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("tries");
        QTest::addColumn<QString>("tendency");
        QTest::addColumn<QString>("best");
        QTest::addColumn<int>("roundPoints");
        QTest::newRow("すべて") << 0 << "7 回"
                                << "早め 10.0 ミリ秒"
                                << "299984 点" << 2;
        QTest::newRow("１秒") << 1 << "3 回"
                              << "遅め 10.0 ミリ秒"
                              << "299847 点" << 1;
        QTest::newRow("２秒") << 2 << "0 回"
                              << "―"
                              << "―" << 0;
        QTest::newRow("３秒") << 3 << "4 回"
                              << "早め 25.0 ミリ秒"
                              << "299984 点" << 1;
    }

    void targetChoice() {
        QFETCH(int, option);
        QFETCH(QString, tries);
        QFETCH(QString, tendency);
        QFETCH(QString, best);
        QFETCH(int, roundPoints);
        Seed(kMixed);
        FrmHistory* w = Open();
        QVERIFY(w);
        // From another choice first, so that the click changes something.
        w->setTarget(option == 0 ? std::optional(5000) : std::nullopt);
        auto* choice = w->findChild<QRadioButton*>(QStringLiteral("optTarget(%1)").arg(option));
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));
        QCOMPARE(w->target(), option == 0 ? pm::history::TargetChoice()
                                          : pm::history::TargetChoice(1000 * option));
        QCOMPARE(Text(w, "lblTries"), tries);
        QCOMPARE(Text(w, "lblTendency"), tendency);
        QVERIFY2(Text(w, "lblBestRound").startsWith(best), qPrintable(Text(w, "lblBestRound")));
        auto* rounds = w->findChild<pm::RoundLineView*>(QStringLiteral("picRounds"));
        QCOMPARE(static_cast<int>(rounds->points().size()), roundPoints);
        // The table always shows every target.
        QCOMPARE(Row(w, 0)[0], QStringLiteral("3"));
    }

    void emptyHistory() {
        FrmHistory* w = Open();
        QVERIFY(w);
        QCOMPARE(Text(w, "lblTries"), QStringLiteral("0 回"));
        QCOMPARE(Text(w, "lblMeanDistance"), QStringLiteral("―"));
        QCOMPARE(Text(w, "lblStatus"), QStringLiteral("記録はまだありません。"));
        auto* errors = w->findChild<pm::ErrorHistogramView*>(QStringLiteral("picErrors"));
        QCOMPARE(errors->accessibleDescription(), QStringLiteral("記録がありません"));
    }

    // Every stop and round end reaches the open window; the round's place
    // comes with it.
    void followsTheGameWhileOpen() {
        Seed(kMixed);
        FrmHistory* w = Open();
        QVERIFY(w);
        QSignalSpy refreshed(w, &FrmHistory::refreshed);
        Play(100, 5100 + 4);
        QTRY_COMPARE_WITH_TIMEOUT(Text(w, "lblTries"), QStringLiteral("8 回"), pm::test::kWaitMs);
        Play(0, 5000 - 8);
        Play(0, 5000 + 2);
        QTRY_COMPARE_WITH_TIMEOUT(Text(w, "lblRounds"), QStringLiteral("3 (途中でやめたもの 1)"),
                                  pm::test::kWaitMs);
        QCOMPARE(Text(w, "lblTries"), QStringLiteral("10 回"));
        QCOMPARE(fake_->messages.shown, std::vector<std::string>{"1位です！"});
        const pm::history::RoundRecord& last = Followed().recent.rounds.back();
        QCOMPARE(last.outcome, RoundOutcome::Finished);
        QCOMPARE(last.place, 1);
        QCOMPARE(last.total, 100000 + 99999 + 100000);
        QCOMPARE(last.targetMs, 5000);
        QCOMPARE(Row(w, 4), (QStringList{"3", "4.7", "早め 0.7", "299999"}));
        QVERIFY(refreshed.count() >= 4);
    }

    // While a try is timed the window takes what arrives but works nothing
    // out; the stop shows it.
    void waitsForTheStopWhileATryIsTimed() {
        FrmHistory* w = Open();
        QVERIFY(w);
        Game().playTry(0, 5010);
        // The next try starts before the history has written the first.
        Game().click("cmdAction");
        QSignalSpy refreshed(w, &FrmHistory::refreshed);
        QTRY_COMPARE_WITH_TIMEOUT(Taken(), 1, pm::test::kWaitMs); // the window has taken the try
        QCOMPARE(refreshed.count(), 0);
        QCOMPARE(Text(w, "lblTries"), QStringLiteral("0 回"));
        Game().tickAt(5000 + 5010);
        Game().click("cmdStop");
        QTRY_COMPARE_WITH_TIMEOUT(Text(w, "lblTries"), QStringLiteral("2 回"), pm::test::kWaitMs);
    }

    // Opened while a try is timed, the window reads the history but works
    // nothing out before the stop.
    void openedDuringATimedTryFillsInAtTheStop() {
        Seed(kMixed);
        Main();
        fake_->ticks.now = 0;
        Game().click("cmdAction");
        FrmHistory* w = program().ShowHistory();
        QSignalSpy refreshed(w, &FrmHistory::refreshed);
        QTRY_VERIFY_WITH_TIMEOUT(w->isLoaded(), pm::test::kWaitMs);
        QCOMPARE(Taken(), 7);
        QCOMPARE(refreshed.count(), 0);
        QCOMPARE(Text(w, "lblTries"), QStringLiteral("―")); // nothing worked out yet
        Game().tickAt(5004);
        Game().click("cmdStop");
        // At the stop itself: the try just stopped comes back from the
        // history's thread only when the event loop runs again.
        QCOMPARE(Text(w, "lblTries"), QStringLiteral("7 回"));
        QTRY_COMPARE_WITH_TIMEOUT(Text(w, "lblTries"), QStringLiteral("8 回"), pm::test::kWaitMs);
    }

    // Errors beyond ±412 ms go to the outer bars; the line shows the last
    // 30 finished rounds, oldest first.
    void gatheredEndsAndTheLastThirtyRounds() {
        const std::int64_t first = UtcMs("2026-02-01T10:00:00.000Z");
        constexpr std::int64_t kDay = 86400000;
        std::vector<SeedRound> rounds;
        const auto add = [&rounds](std::string key, std::vector<std::int32_t> errors,
                                   std::int64_t at) {
            rounds.push_back({std::move(key), 5000, std::move(errors), RoundOutcome::Finished,
                              std::nullopt, at});
        };
        add("far early", {-5000, -413, -412}, first);
        add("far late", {412, 413, 5000}, first + kDay);
        for (int k = 3; k <= 32; ++k) // a day apart
            add("k" + std::to_string(k), {k, -k, k}, first + (k - 1) * kDay);
        Seed(rounds);
        FrmHistory* w = Open();
        QVERIFY(w);
        const QString bars = QAccessible::queryAccessibleInterface(
                                 w->findChild<QWidget*>(QStringLiteral("picErrors")))
                                 ->text(QAccessible::Description);
        QVERIFY2(
            bars.startsWith(QStringLiteral("413 ミリ秒以上早い: 2 回、-412〜-388 ミリ秒: 1 回、")),
            qPrintable(bars));
        QVERIFY2(bars.endsWith(QStringLiteral("、388〜412 ミリ秒: 1 回、413 ミリ秒以上遅い: 2 回")),
                 qPrintable(bars));
        QStringList means;
        for (int k = 3; k <= 32; ++k)
            means << QStringLiteral("%1.0").arg(k);
        QCOMPARE(QAccessible::queryAccessibleInterface(
                     w->findChild<QWidget*>(QStringLiteral("picRounds")))
                     ->text(QAccessible::Description),
                 QStringLiteral("最近 30 ラウンドの平均のずれ、古い順に: ") +
                     means.join(QStringLiteral("、")) + QStringLiteral(" ミリ秒"));
    }

    void exportWritesEveryTry() {
        Seed(kMixed);
        FrmHistory* w = Open();
        QVERIFY(w);
        auto dialogs = std::make_unique<FakeDialogs>();
        FakeDialogs* fake = dialogs.get();
        fake->path = temp_.path() + "/成績.csv";
        QFile::remove(fake->path);
        w->setDialogs(std::move(dialogs));

        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdExport")), Qt::LeftButton);
        QCOMPARE(fake->asked, 1);
        QTRY_VERIFY_WITH_TIMEOUT(Text(w, "lblStatus").startsWith(QStringLiteral("書き出しました")),
                                 pm::test::kWaitMs);
        QFile file(fake->path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 1 + 7 + 1); // header, tries, nothing after the last line end
        QCOMPARE(lines[0], "\xEF\xBB\xBF" + QByteArray(pm::test::kDocumentedCsvHeader) + '\r');
        QCOMPARE(lines[1], QByteArray("2026-01-01T00:00:01.000Z,1000,970,-30,99973,1,1,あり\r"));
        QCOMPARE(lines[7], QByteArray("2026-01-03T00:00:01.000Z,3000,2900,-100,99000,3,1,あり\r"));

        // Cancelled: nothing is written, also once the history's thread has
        // done all it was given (it does before the program ends).
        fake->path.clear();
        QVERIFY(QFile::remove(temp_.path() + "/成績.csv"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdExport")), Qt::LeftButton);
        QCOMPARE(fake->asked, 2);
        QVERIFY(Text(w, "lblStatus").startsWith(QStringLiteral("書き出しました")));
        Stored();
        QVERIFY(!QFileInfo::exists(temp_.path() + "/成績.csv"));
    }

    void exportFailureIsTold() {
        Seed(kMixed);
        FrmHistory* w = Open();
        QVERIFY(w);
        auto dialogs = std::make_unique<FakeDialogs>();
        dialogs->path = temp_.path() + "/no/such/folder/成績.csv";
        w->setDialogs(std::move(dialogs));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdExport")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(fake_->messages.shown.size(), 1u, pm::test::kWaitMs);
        QVERIFY(QString::fromStdString(fake_->messages.shown[0]).contains("書き出せませんでした"));
        QCOMPARE(Text(w, "lblStatus"), QStringLiteral("書き出せませんでした。"));
    }

    // The history's disk is full: a try played waits in memory, and an
    // export to another disk says first that the file lacks it.
    void anExportLackingTriesSaysSo() {
        pm::SmallDisk disk(Folder(), "1m");
        if (!disk.mounted())
            QSKIP("this system does not let the test mount a tmpfs");
        Seed(kMixed);
        FrmHistory* w = Open(); // the file open, its shared files there
        QVERIFY(w);
        disk.fill(0);
        Play(0, 5003);
        QTRY_COMPARE_WITH_TIMEOUT(
            Text(w, "lblStatus"),
            QStringLiteral("記録を読み書きできません: ディスクに空きがありません。"),
            pm::test::kWaitMs);

        auto dialogs = std::make_unique<FakeDialogs>();
        dialogs->path = temp_.path() + "/成績.csv";
        QFile::remove(dialogs->path);
        const QString path = dialogs->path;
        w->setDialogs(std::move(dialogs));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdExport")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(
            Text(w, "lblStatus"),
            QStringLiteral("記録に書き込めていない 1 回を除いて書き出しました: ") +
                QDir::toNativeSeparators(path),
            pm::test::kWaitMs);
        QCOMPARE(pm::ReadAll(path).count("\r\n"), 1 + 7);
    }

    // The status line says why the history cannot be read.
    void aFailureIsToldOnTheStatusLine() {
        QVERIFY(pm::FileWhereTheFolderShouldBe(Folder()));
        FrmHistory* w = program().ShowHistory();
        QTRY_COMPARE_WITH_TIMEOUT(
            Text(w, "lblStatus"),
            QStringLiteral("記録を読み書きできません: フォルダーの場所にファイルがあります。"),
            pm::test::kWaitMs);
    }

    // "はい" clears the history, "いいえ" keeps every try; the best five
    // are another matter either way.
    void clearingAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("はい") << true;
        QTest::newRow("いいえ") << false;
    }
    void clearingAsksFirst() {
        QFETCH(bool, yes);
        Seed(kMixed);
        fake_->store.SetRanking({"300000", "290000", "280000", "270000", "260000"});
        FrmHistory* w = Open();
        QVERIFY(w);
        auto dialogs = std::make_unique<FakeDialogs>();
        FakeDialogs* fake = dialogs.get();
        fake->confirm = yes;
        w->setDialogs(std::move(dialogs));

        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdClear")), Qt::LeftButton);
        QCOMPARE(fake->asked, 1);
        if (yes) {
            QTRY_COMPARE_WITH_TIMEOUT(Text(w, "lblTries"), QStringLiteral("0 回"),
                                      pm::test::kWaitMs);
            QCOMPARE(Text(w, "lblStatus"), QStringLiteral("記録を消しました。"));
            QCOMPARE(Row(w, 0), (QStringList{"0", "―", "―", "―"}));
        } else {
            QCOMPARE(Text(w, "lblTries"), QStringLiteral("7 回"));
        }
        QCOMPARE(fake_->store.Ranking(),
                 (std::vector<std::string>{"300000", "290000", "280000", "270000", "260000"}));
        // The program ends once the history's thread has done what it was given.
        QCOMPARE(Stored().tries.size(), yes ? 0u : 7u);
    }

    void accessibleNames_data() {
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        auto row = [](const char* control, QAccessible::Role role, const QString& name) {
            QTest::newRow(control) << role << name;
        };
        row("frmHistory", QAccessible::Window, "成績");
        row("fraTarget", QAccessible::Grouping, "目標タイム");
        row("optTarget(0)", QAccessible::RadioButton, "すべて");
        row("optTarget(3)", QAccessible::RadioButton, "３秒");
        row("lblTries", QAccessible::StaticText, "回数 7 回");
        row("lblTendency", QAccessible::StaticText, "傾向 早め 10.0 ミリ秒");
        row("grdTargets", QAccessible::Table, "目標タイムごとの成績");
        row("picErrors", QAccessible::Chart, "ずれの分布のグラフ");
        row("picRounds", QAccessible::Chart, "ラウンドごとの平均のずれのグラフ");
        row("cmdExport", QAccessible::Button, "CSV に書き出す");
        row("cmdClear", QAccessible::Button, "記録を消す");
        row("cmdClose", QAccessible::Button, "閉じる");
    }

    void accessibleNames() {
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        Seed(kMixed);
        FrmHistory* w = Open();
        QVERIFY(w);
        const QString control = QString::fromUtf8(QTest::currentDataTag());
        QWidget* widget = control == w->objectName() ? w : w->findChild<QWidget*>(control);
        QVERIFY2(widget, qPrintable(control));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface && iface->isValid());
        QCOMPARE(iface->role(), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    // Each picture's figures, as a screen reader gets them.
    void picturesHaveTextEquivalents() {
        Seed(kMixed);
        FrmHistory* w = Open();
        QVERIFY(w);
        auto* errors = QAccessible::queryAccessibleInterface(
            w->findChild<QWidget*>(QStringLiteral("picErrors")));
        QCOMPARE(errors->text(QAccessible::Description),
                 QStringLiteral("-112〜-88 ミリ秒: 1 回、-37〜-13 ミリ秒: 2 回、"
                                "-12〜12 ミリ秒: 2 回、13〜37 ミリ秒: 1 回、38〜62 ミリ秒: 1 回"));
        auto* rounds = QAccessible::queryAccessibleInterface(
            w->findChild<QWidget*>(QStringLiteral("picRounds")));
        QCOMPARE(rounds->text(QAccessible::Description),
                 QStringLiteral("最近 2 ラウンドの平均のずれ、古い順に: 30.0、13.3 ミリ秒"));
    }

    // Every control a screen reader meets has a Japanese name.
    void everyControlIsNamedInJapanese() {
        Seed(kMixed);
        FrmHistory* w = Open();
        QVERIFY(w);
        int named = 0;
        for (QWidget* child : w->findChildren<QWidget*>()) {
            const bool control =
                qobject_cast<QAbstractButton*>(child) || qobject_cast<QGroupBox*>(child) ||
                qobject_cast<QTableWidget*>(child) ||
                qobject_cast<pm::ErrorHistogramView*>(child) ||
                qobject_cast<pm::RoundLineView*>(child) ||
                (qobject_cast<QLabel*>(child) && !static_cast<QLabel*>(child)->text().isEmpty());
            if (!control || !child->isVisible())
                continue;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
            QVERIFY(iface);
            const QString name = iface->text(QAccessible::Name);
            QVERIFY2(IsJapanese(name), qPrintable(child->objectName() + ": " + name));
            ++named;
        }
        QVERIFY(named >= 30);
    }

    // The game's side.

    void triesAreRecordedAsPlayed() {
        const std::int64_t startedAt = pm::History::Now();
        PlayRound(5000);
        Play(0, 5020);                                          // a try of a new round
        Game().action(QStringLiteral("mnuByou(2)"))->trigger(); // abandoned
        Play(0, 1990);
        Play(0, 2000);
        const pm::history::Records records = Stored(); // the program ends mid-round
        QCOMPARE(records.tries.size(), 6u);
        QCOMPARE(records.tries[0].errorMs, 1);
        QCOMPARE(records.tries[3].recordedMs, 5020);
        QCOMPARE(records.tries[4].targetMs, 2000);
        QCOMPARE(records.tries[4].errorMs, -10);
        QCOMPARE(records.tries[4].numberInRound, 1);
        QCOMPARE(records.tries[5].numberInRound, 2);
        QVERIFY(records.tries[0].atMs >= startedAt);
        QVERIFY(records.tries[5].atMs <= pm::History::Now());
        QCOMPARE(records.rounds.size(), 3u);
    }

    // How each round ended, as the file keeps it once the program is gone:
    // "outcome, reason, place, total".
    void roundOutcomes_data() {
        QTest::addColumn<int>("moves");
        QTest::addColumn<QStringList>("rounds");
        QTest::newRow("finished with a place")
            << int(Moves::PlacedRound) << QStringList{"finished, -, 1, 300000"};
        QTest::newRow("finished without a place")
            << int(Moves::UnplacedRound) << QStringList{"finished, -, -, 300000"};
        QTest::newRow("a new target mid-round")
            << int(Moves::TargetMidRound) << QStringList{"abandoned, target, -, 99992"};
        QTest::newRow("a new target before any stop")
            << int(Moves::TargetBeforeAStop) << QStringList{};
        QTest::newRow("おわり mid-round")
            << int(Moves::EndMidRound) << QStringList{"abandoned, end, -, 200000"};
        QTest::newRow("the program ends mid-round")
            << int(Moves::ClosedMidRound) << QStringList{"abandoned, closed, -, 100000"};
        QTest::newRow("the program goes with its game window open")
            << int(Moves::ProgramGoesMidRound) << QStringList{"abandoned, closed, -, 100000"};
    }
    void roundOutcomes() {
        QFETCH(int, moves);
        QFETCH(QStringList, rounds);
        switch (Moves(moves)) {
        case Moves::PlacedRound:
            PlayRound(5000);
            break;
        case Moves::UnplacedRound:
            fake_->store.SetRanking({"300000", "300000", "300000", "300000", "300000"});
            PlayRound(5000);
            break;
        case Moves::TargetMidRound:
            Play(0, 5020);
            Game().action(QStringLiteral("mnuByou(2)"))->trigger();
            break;
        case Moves::TargetBeforeAStop:
            Game().action(QStringLiteral("mnuByou(1)"))->trigger();
            fake_->ticks.now = 0;
            Game().click("cmdAction");
            Game().action(QStringLiteral("mnuByou(3)"))->trigger();
            break;
        case Moves::EndMidRound:
            Play(0, 5000);
            Play(0, 5000);
            Game().action(QStringLiteral("mnuEnd"))->trigger();
            break;
        case Moves::ClosedMidRound:
            Play(0, 5000);
            break;
        case Moves::ProgramGoesMidRound:
            Play(0, 5000);
            fake_.reset(); // no window closed first
            break;
        }
        QStringList stored;
        for (const pm::history::RoundRecord& r : Stored().rounds)
            stored << Describe(r);
        QCOMPARE(stored, rounds);
    }

    // A history that cannot be written: told once, never during a timed
    // try; the best five and the game go on as ever.
    void unwritableHistoryIsToldOnce() {
        QVERIFY(pm::FileWhereTheFolderShouldBe(Folder()));
        bool shownWhileTiming = false;
        fake_->messages.onShow = [&] { shownWhileTiming |= program().session().TryTimed(); };

        for (int i = 0; i < 4; ++i)
            PlayRound(5000);
        // Every failure is back and has had its chance to be told.
        QVERIFY(program().history().WaitDone(pm::test::kWaitMs));
        QVERIFY(pm::test::RunPostedEvents());
        QVERIFY(!shownWhileTiming);
        int historyMessages = 0;
        for (const std::string& text : fake_->messages.shown) {
            const QString told = QString::fromStdString(text);
            if (!told.startsWith(QStringLiteral("成績の記録を読み書きできませんでした。")))
                continue;
            ++historyMessages;
            QCOMPARE(told, QStringLiteral("成績の記録を読み書きできませんでした。ゲームはこのまま"
                                          "続けられます。\n理由: フォルダーの場所にファイルがあり"
                                          "ます。\nファイル: ") +
                               QDir::toNativeSeparators(Folder()));
        }
        QCOMPARE(historyMessages, 1);
        // Every round reached the best five, and was announced.
        QCOMPARE(fake_->store.commits, 4);
        QCOMPARE(fake_->messages.shown.size(), 5u);
        QCOMPARE(Text(Main(), "lblPastTime(3)"), QStringLiteral("5001"));
    }

    // A failure that comes back while a try is timed waits for its stop.
    void messageWaitsForTheStop() {
        QVERIFY(pm::FileWhereTheFolderShouldBe(Folder()));
        pm::FakeMessages messages;
        pm::MessageGate gate(messages);
        pm::History history(gate, pm::HistoryWords());
        auto stop = [&](const pm::StopOutcome& outcome) { // as the round session stops a try
            history.RecordStop(outcome, pm::History::Now());
            gate.TryEnded();
        };
        stop({1, 5000, 5003, 100000, 100000, std::nullopt});
        gate.TryStarted(); // the next try starts before the failure is back
        QVERIFY(history.WaitDone(pm::test::kWaitMs));
        QVERIFY(pm::test::RunPostedEvents()); // the failure is back
        QVERIFY(messages.shown.empty());
        stop({2, 5000, 4990, 99999, 199999, std::nullopt});
        QTRY_COMPARE_WITH_TIMEOUT(messages.shown.size(), 1u, pm::test::kWaitMs);
        QVERIFY(history.WaitDone(pm::test::kWaitMs));
        QVERIFY(pm::test::RunPostedEvents());
        QCOMPARE(messages.shown.size(), 1u); // the second failure is not told again
    }

    // Messages told while the player is busy (a try timed, a box open) wait,
    // then open after it in the order told, one at a time: each box runs
    // the event loop while it is open, as a modal one does.
    void waitingMessagesOpenInTurn_data() {
        QTest::addColumn<bool>("duringATry");
        QTest::newRow("told during a timed try") << true;
        QTest::newRow("told over an open box") << false;
    }
    void waitingMessagesOpenInTurn() {
        QFETCH(bool, duringATry);
        pm::FakeMessages messages;
        pm::MessageGate gate(messages);
        if (duringATry)
            gate.TryStarted();
        int open = 0, mostOpen = 0;
        messages.onShow = [&] {
            mostOpen = std::max(mostOpen, ++open);
            QVERIFY(pm::test::RunPostedEvents());
            --open;
        };
        std::optional<pm::MessageGate::Open> box;
        if (!duringATry)
            box.emplace(gate);
        for (const char* text : {"一つ目", "二つ目", "三つ目"})
            gate.Tell(text);
        QVERIFY(pm::test::RunPostedEvents());
        QVERIFY(messages.shown.empty());
        if (duringATry) {
            gate.TryEnded();
        } else {
            box.reset();
        }
        QTRY_COMPARE_WITH_TIMEOUT(messages.shown.size(), 3u, pm::test::kWaitMs);
        QCOMPARE(messages.shown, (std::vector<std::string>{"一つ目", "二つ目", "三つ目"}));
        QCOMPARE(mostOpen, 1);
    }

    // The history fails at the third stop, while the place message is open
    // (another copy of the game holds the file's write lock): the history's
    // message waits until the place message has closed and the window shows
    // the round's end, then opens alone, in the player's words alone.
    void historyMessageWaitsForThePlaceMessage() {
        Play(0, 5000);
        Play(0, 5000);
        QVERIFY(program().history().WaitDone(pm::test::kWaitMs));
        // The other copy lets go of the file however this ends, a failed
        // check included, and no message runs this function's code after it.
        const auto letGo = qScopeGuard([this] {
            fake_->messages.onShow = nullptr;
            {
                QSqlDatabase other = QSqlDatabase::database(QStringLiteral("another copy"), false);
                if (other.isOpen()) {
                    other.rollback();
                    other.close();
                }
            }
            QSqlDatabase::removeDatabase(QStringLiteral("another copy"));
        });
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                           QStringLiteral("another copy"));
            other.setDatabaseName(HistoryStore::DefaultPath());
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
        }
        struct Shown {
            QString text;
            QString button; // the button of the game window behind it
        };
        std::vector<Shown> shown;
        // Connected after the game's History, so set once it has heard of
        // the failure.
        bool failureArrived = false;
        const QObject observer;
        connect(&program().history(), &pm::History::failed, &observer,
                [&] { failureArrived = true; });
        int open = 0, mostOpen = 0;
        fake_->messages.onShow = [&] {
            mostOpen = std::max(mostOpen, ++open);
            shown.push_back(
                {QString::fromStdString(fake_->messages.shown.back()), Game().visibleButton()});
            if (shown.size() == 1) {
                // The place message stays open until the failure has come
                // back, and what that set going has run.
                QVERIFY(QTest::qWaitFor([&] { return failureArrived; }, pm::test::kWaitMs));
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents();
            }
            --open;
        };
        Play(0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2u, pm::test::kWaitMs);
        QCOMPARE(mostOpen, 1);
        QCOMPARE(shown[0].text, QStringLiteral("1位です！"));
        QCOMPARE(shown[0].button, QStringLiteral("cmdStop"));
        QCOMPARE(
            shown[1].text,
            QStringLiteral("成績の記録を読み書きできませんでした。ゲームはこのまま続けられ"
                           "ます。\n理由: 別に起動しているこのゲームが保存中です。\nファイル: ") +
                QDir::toNativeSeparators(HistoryStore::DefaultPath()));
        QCOMPARE(shown[1].button, QStringLiteral("cmdAgain"));
        QVERIFY(program().history().WaitDone(pm::test::kWaitMs));
        QVERIFY(pm::test::RunPostedEvents());
        QCOMPARE(shown.size(), 2u); // once
    }

    void aLeftTryLetsTheWaitingMessageOpen_data() { LeaveData(); }
    void aLeftTryLetsTheWaitingMessageOpen() {
        QFETCH(int, leave);
        QFETCH(bool, stoppedBefore);
        QVERIFY(pm::FileWhereTheFolderShouldBe(Folder()));
        StopsThenATimedTry(stoppedBefore);
        QVERIFY(program().history().WaitDone(pm::test::kWaitMs));
        QVERIFY(pm::test::RunPostedEvents()); // the failure is back
        QCOMPARE(HistoryMessages(), 0);       // and waits for the try's end
        LeaveTheTry(Leave(leave));
        QTRY_COMPARE_WITH_TIMEOUT(HistoryMessages(), 1, pm::test::kWaitMs);
    }

    void aLeftTryRefreshesTheHistoryWindow_data() { LeaveData(); }
    void aLeftTryRefreshesTheHistoryWindow() {
        QFETCH(int, leave);
        QFETCH(bool, stoppedBefore);
        Seed(kMixed);
        FrmHistory* w = Open();
        QVERIFY(w);
        StopsThenATimedTry(stoppedBefore);
        const int tries = stoppedBefore ? 8 : 10;
        QTRY_COMPARE_WITH_TIMEOUT(Taken(), tries, pm::test::kWaitMs); // taken, not shown
        QCOMPARE(Text(w, "lblTries"), QStringLiteral("7 回"));
        LeaveTheTry(Leave(leave));
        QTRY_COMPARE_WITH_TIMEOUT(Text(w, "lblTries"), QStringLiteral("%1 回").arg(tries),
                                  pm::test::kWaitMs);
    }

    void damagedHistoryIsMovedAsideAndTold() {
        QDir().mkpath(Folder());
        QFile file(HistoryStore::DefaultPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        Play(0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(fake_->messages.shown.size(), 1u, pm::test::kWaitMs);
        const QString told = QString::fromStdString(fake_->messages.shown[0]);
        QVERIFY2(told.startsWith(QStringLiteral("成績の記録のファイルが壊れていたので、別の名前で"
                                                "残し、新しい記録を始めました。\n古い記録: ")),
                 qPrintable(told));
        const QString aside = told.section(QStringLiteral("古い記録: "), 1);
        QVERIFY2(QFileInfo::exists(aside), qPrintable(aside));
        QCOMPARE(pm::ReadAll(aside), QByteArray(4096, 'x'));
        QCOMPARE(Stored().tries.size(), 1u);
    }

    // The file turns out damaged while 成績 is open: once it has been moved
    // aside, the window counts what the new file holds, not the old one's
    // tries with the new ones added.
    void anOpenWindowFollowsTheNewFileAfterASetAside() {
        Seed(kMixed);
        FrmHistory* w = Open();
        QVERIFY(w);
        QCOMPARE(Text(w, "lblTries"), QStringLiteral("7 回"));
        QVERIFY(
            program().history().WaitDone(pm::test::kWaitMs)); // the file open, nothing under way
        SpoilTheOpenFile();
        Play(0, 5004);
        PM_TRY_COMPARE(fake_->messages.shown.size(), 1u);
        QVERIFY2(QString::fromStdString(fake_->messages.shown[0])
                     .startsWith(QStringLiteral("成績の記録のファイルが壊れていたので")),
                 fake_->messages.shown[0].c_str());
        PM_TRY_COMPARE(Text(w, "lblTries"), QStringLiteral("1 回"));
        QVERIFY(program().history().WaitDone(pm::test::kWaitMs));
        QVERIFY(pm::test::RunPostedEvents()); // and it stays so
        QCOMPARE(Text(w, "lblTries"), QStringLiteral("1 回"));
        QCOMPARE(Text(w, "lblRounds"), QStringLiteral("0"));
        QCOMPARE(Text(w, "lblMeanDistance"), QStringLiteral("4.0 ミリ秒"));
        QCOMPARE(Row(w, 2), (QStringList{"0", "―", "―", "―"})); // the old file's 3 s tries
        QCOMPARE(Row(w, 4), (QStringList{"1", "4.0", "遅め 4.0", "―"}));

        Play(0, 4990); // what comes next is added to the new file's counts
        PM_TRY_COMPARE(Text(w, "lblTries"), QStringLiteral("2 回"));
        QCOMPARE(Stored().tries.size(), 2u);
    }
};

QTEST_MAIN(TestHistoryWindow)
#include "test_history_window.moc"
