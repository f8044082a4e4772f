// The history file: its layout, what goes in and comes out, a migration,
// damaged files, folders that cannot be written, copies writing at once,
// and the thread that keeps all of it off the caller's.

#include "core/history_csv.h"
#include "core/history_stats.h"
#include "platform/history_store.h"
#include "platform/history_thread.h"
#include "tests/csv_header.h"
#include "tests/events.h"
#include "tests/platform/small_disk.h"
#include "tests/platform/store_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

using namespace pm;
using history::AbandonReason;
using history::RoundOutcome;

// Drives HistoryStore directly and through HistoryThread on a real SQLite file, and checks the
// result from two sides: by the store's own Load and ReadDigest, and by RawDb, a second connection
// that sees the tables without the store's code. The tests share one temporary folder, whose
// Pellimoran folder init() removes before each of them, so a test begins with no file and writes
// the history it needs. A store is closed, by its scope or by Close(), before RawDb inspects what
// it left. The thread's answers come as signals, so its tests wait in the event loop before they
// count them.
Q_DECLARE_METATYPE(std::shared_ptr<const pm::history::Digest>)
Q_DECLARE_METATYPE(std::optional<pm::StoreFailure>)
Q_DECLARE_METATYPE(pm::StoreFailure::Cause)

namespace {

// A whole second, so its text form ends in ".000Z"; the tests of the stored text and of the CSV
// compare that form literally.
constexpr std::int64_t kAt = 1797156000000; // 2026-12-13T10:00:00Z

// The points are 1000 times the number, not a score worked out from the error, so a total shows
// which tries went into it: 1 to 3 give 6000. The 0 stands where the round's id goes, which the
// store fills in by the round's key. Try(3000, 2991, 1) has the error -9.
history::TryRecord Try(std::int32_t target, std::int32_t recorded, std::int32_t number,
                       std::int64_t at = kAt) {
    return {at, target, recorded, recorded - target, 1000 * number, 0, number};
}

// Leaves the clock mode at its default, the clock in view. Tests that need an abandoned round or a
// hidden clock change the returned value before they pass it on. An empty `place` is a total that
// took no place in the table.
history::RoundEnding Finished(std::int32_t target, std::int32_t total,
                              std::optional<std::int32_t> place) {
    return {target, total, RoundOutcome::Finished, place, std::nullopt, kAt + 9000};
}

// A step of a history as the game writes it: a try of the round `round`
// this far off its target, or, with a total, the round's end.
struct Step {
    // The key the store knows the round by; steps with the same key belong to one round, and the
    // numeric id comes back from the store.
    std::string round;
    std::int32_t target = 0;
    ClockMode mode = ClockMode::Shown;
    // One of errorMs and total is set, the other empty. The test takes a step with errorMs for a
    // try and otherwise reads total without asking whether it is there, so a step with neither
    // must not be built.
    std::optional<std::int32_t> errorMs;
    std::optional<std::int32_t> total;
};
using Steps = std::vector<Step>;

// Stop and End are the two ways a row builds a Step, and keep the rule that just one of the two
// optional values is set.
Step Stop(const char* round, std::int32_t target, ClockMode mode, std::int32_t errorMs) {
    return {round, target, mode, errorMs, std::nullopt};
}
Step End(const char* round, std::int32_t target, ClockMode mode, std::int32_t total) {
    return {round, target, mode, std::nullopt, total};
}

// A connection of the test's own, beside the store's.
class RawDb {
public:
    // QVERIFY in a constructor only returns from the constructor: the test is marked failed but
    // runs on with a connection that is not open, and the queries on it then fail too.
    explicit RawDb(const QString& path) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(path);
        QVERIFY(db_.open());
    }
    ~RawDb() {
        // The order matters: Qt wants no QSqlDatabase object left for a connection when it is
        // removed, so the member is replaced by an empty one first. Closing also lets go of the
        // locks this connection holds on the file.
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // The first column of the first row. A statement that fails or gives no row yields an invalid
    // QVariant, which toInt() turns into 0, so the expected numbers in the tests are ones other
    // than 0.
    QVariant Value(const QString& sql) {
        QSqlQuery q(db_);
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }
    bool Exec(const QString& sql) {
        QSqlQuery q(db_);
        return q.exec(sql);
    }
    QStringList Columns(const QString& table) {
        QSqlQuery q(db_);
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        QStringList names;
        while (q.next())
            names << q.value(1).toString();
        return names;
    }

private:
    // One fixed name means one RawDb at a time: Qt drops the connection already using a name when
    // the name is added again, which would pull it from under the first object.
    const QString name_ = QStringLiteral("raw");
    QSqlDatabase db_;
};

} // namespace

// Needed for a data column of type Steps. The macro specialises a Qt template, so it has to stand
// outside the anonymous namespace and after Step is complete.
Q_DECLARE_METATYPE(Steps)

class TestHistoryStore : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so all test functions share it; what separates them is
    // init(), which empties the part they use.
    QTemporaryDir root_;
    // The same place the store works out from XDG_DATA_HOME when that is root_, so the probe
    // processes started with that variable write the very file path() names.
    QString folder() const { return root_.path() + "/Pellimoran"; }
    QString path() const { return folder() + "/history.sqlite3"; }

    // Travels through the data rows as an int and is cast back in the test, so the enum needs no
    // meta type of its own.
    enum class Fault {
        FileInPlaceOfFolder,
        ReadOnlyNew,
        ReadOnlyExisting,
        FullDisk,
        Locked,
        NewerLayout
    };

    // The number of a process that ran and has ended.
    static qint64 EndedProcess() {
        QProcess ended;
        ended.start(QCoreApplication::applicationDirPath() + "/history_probe", {});
        ended.waitForStarted(test::kWaitMs);
        const qint64 pid = ended.processId();
        ended.waitForFinished(test::kWaitMs);
        return pid;
    }

    // A history of two rounds, closed so that the whole of it is in the
    // file itself.
    void WriteTwoRounds() {
        // Round "a" has the errors -9, -8 and -7 and ends finished in place 2 with 6000, the sum
        // of its points; round "b" has one try 100 ms late and ends abandoned with a reason.
        // Between them the optional columns are both filled and null. Tests that count rely on 4
        // tries in 2 rounds.
        HistoryStore store(path());
        for (int n = 1; n <= 3; ++n)
            store.AddTry("a", Try(3000, 2990 + n, n));
        store.EndRound("a", Finished(3000, 6000, 2));
        store.AddTry("b", Try(1000, 1100, 1));
        store.EndRound("b", {1000, 1000, RoundOutcome::Abandoned, std::nullopt,
                             AbandonReason::TargetChanged, kAt + 60000});
    }

private slots:
    void initTestCase() {
        // The signal spies keep arguments by their meta type, and the thread tests take the digest
        // back out of one.
        qRegisterMetaType<std::shared_ptr<const pm::history::Digest>>();
        QVERIFY(root_.isValid());
    }

    // The folder goes, not just the file, so the store has to make it again, and the side files of
    // the database and the files moved aside go with it.
    void init() { QDir(folder()).removeRecursively(); }

    void cleanup() {
        // A test may have taken the write permission from the folder. Without it init() could not
        // remove the files inside, and the tests after it would find an old history. This runs
        // after a failed or skipped test too; where there is no folder it does nothing.
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // $XDG_DATA_HOME/Pellimoran/history.sqlite3, ~/.local/share/... when
    // the variable is unset or empty.
    void pathFollowsXdgDataHome_data() {
        QTest::addColumn<QByteArray>("xdgDataHome"); // null: unset
        QTest::addColumn<QString>("expected");       // under the test's folder
        QTest::newRow("set") << QByteArray("/xdg") << "/xdg/Pellimoran/history.sqlite3";
        QTest::newRow("unset") << QByteArray() << "/home/.local/share/Pellimoran/history.sqlite3";
        // QByteArray("") is empty but not null, so ScopedVariable sets the variable to an empty
        // text, while the null QByteArray() of the row before unsets it. Both must lead to the
        // folder under HOME.
        QTest::newRow("empty") << QByteArray("") << "/home/.local/share/Pellimoran/history.sqlite3";
    }
    void pathFollowsXdgDataHome() {
        QFETCH(QByteArray, xdgDataHome);
        QFETCH(QString, expected);
        const QByteArray under = QFile::encodeName(root_.path());
        // HOME is moved into the test's folder too, so the fallback does not depend on who runs
        // the test. Both variables get their old values back when the function ends.
        ScopedVariable home("HOME", under + "/home");
        // An empty value is passed on as it is: putting the folder in front would turn both
        // "unset" and "empty" into a set variable, and the two rows would no longer test the
        // fallback.
        ScopedVariable xdg("XDG_DATA_HOME",
                           xdgDataHome.isEmpty() ? xdgDataHome : under + xdgDataHome);
        QCOMPARE(HistoryStore::DefaultPath(), root_.path() + expected);
    }

    void nothingHappensUntilTheFirstCall() {
        // init() has removed the folder, so its absence afterwards shows that neither constructor
        // has touched the disk.
        HistoryStore store(path());
        HistoryThread thread(path());
        QVERIFY(!store.isOpen());
        QVERIFY(!QFileInfo::exists(folder()));
    }

    void newFileHasTheLayout() {
        {
            HistoryStore store(path());
            // Reading a history that does not exist is no failure: the call makes the folder and
            // the file, with its tables, and returns no records.
            QCOMPARE(store.Load(), history::Records{});
            QVERIFY(store.isOpen());
        }
        RawDb raw(path());
        // The number of the current layout. The migration tests expect the same number at their
        // end, so a new layout changes it in all of these places, and needs a test that starts
        // from the layout before it.
        QCOMPARE(raw.Value("PRAGMA user_version").toInt(), 4);
        // SQLite keeps this mode in the file itself, so a connection that never asked for it
        // reports it too.
        QCOMPARE(raw.Value("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
        QCOMPARE(raw.Columns("rounds"),
                 (QStringList{"id", "uid", "target_ms", "total", "place", "ended_at", "outcome",
                              "abandon_reason", "clock_hidden"}));
        QCOMPARE(raw.Columns("tries"),
                 (QStringList{"id", "round_id", "number", "at", "target_ms", "recorded_ms",
                              "points", "error_ms", "clock_hidden"}));
        // The count is 1 if the index exists under this name and 0 if not; columns alone would not
        // show a missing index.
        QCOMPARE(
            raw.Value("SELECT count(*) FROM sqlite_master WHERE name = 'tries_by_round'").toInt(),
            1);
        QCOMPARE(raw.Columns("try_counts"),
                 (QStringList{"target_ms", "clock_hidden", "error_ms", "tries", "first_try"}));
        QCOMPARE(raw.Columns("round_counts"),
                 (QStringList{"target_ms", "clock_hidden", "outcome", "rounds"}));
    }

    void writesReadBack() {
        WriteTwoRounds();
        HistoryStore store(path()); // a new connection reads what the first wrote
        const history::Records records = store.Load();
        // Ids start at 1 in the order the rounds were first written. The tries went in with the id
        // 0 and come back with that of their round, 1 for "a" and 2 for "b".
        const history::Records expected{
            {
                {kAt, 3000, 2991, -9, 1000, 1, 1},
                {kAt, 3000, 2992, -8, 2000, 1, 2},
                {kAt, 3000, 2993, -7, 3000, 1, 3},
                {kAt, 1000, 1100, 100, 1000, 2, 1},
            },
            {
                {1, 3000, 6000, RoundOutcome::Finished, 2, std::nullopt, kAt + 9000},
                {2, 1000, 1000, RoundOutcome::Abandoned, std::nullopt, AbandonReason::TargetChanged,
                 kAt + 60000},
            }};
        QCOMPARE(records, expected);
    }

    // Kept as ISO 8601 text, read back to the millisecond.
    void timesReadBackExactly() {
        std::vector<std::int64_t> times;
        // Spreads the times over decades and over the milliseconds of a second. Each step of i
        // adds 37 days and 259 ms, then (i * 7919) % 1000 ms, and i % 3 moves the time back by up
        // to two million million ms. For i = 0 the time is kAt itself; for i = 2 it is
        // -196450398644, before 1970, so negative times are covered.
        for (std::int64_t i = 0; i < 300; ++i)
            times.push_back(kAt + i * 86400007 * 37 + (i * 7919) % 1000 -
                            1000000000000LL * (i % 3));
        {
            HistoryStore store(path());
            // A key of its own for each time, so there are 300 rounds of one try.
            for (std::size_t i = 0; i < times.size(); ++i)
                store.AddTry("r" + std::to_string(i), Try(1000, 1000, 1, times[i]));
            store.EndRound(
                "r0", {1000, 0, RoundOutcome::Finished, std::nullopt, std::nullopt, times[299]});
            const history::Records records = store.Load();
            // Neighbouring times lie decades apart in either direction, so finding time i at index
            // i also shows that Load returns the tries in the order written, not sorted by time.
            for (std::size_t i = 0; i < times.size(); ++i)
                QCOMPARE(records.tries[i].atMs, times[i]);
            QCOMPARE(records.rounds[0].endedMs, times[299]);
        }
        RawDb raw(path());
        // The try with id 1 is the one of i = 0, whose time is kAt. The milliseconds are written
        // even when they are zero.
        QCOMPARE(raw.Value("SELECT at FROM tries WHERE id = 1").toString(),
                 QStringLiteral("2026-12-13T10:00:00.000Z"));
    }

    void openRoundKeepsItsRunningTotal() {
        HistoryStore store(path());
        // AddTry returns the id of the round, not of the try: the same key gives 1 again, a new
        // key gives 2.
        QCOMPARE(store.AddTry("r", Try(5000, 5010, 1)), 1);
        QCOMPARE(store.AddTry("r", Try(5000, 5020, 2)), 1);
        QCOMPARE(store.AddTry("s", Try(5000, 5030, 1)), 2);
        const history::Records records = store.Load();
        QCOMPARE(records.rounds.size(), 2u);
        QCOMPARE(records.rounds[0].outcome, RoundOutcome::Open);
        // The two tries of "r" have 1000 and 2000 points. The total grows with each try and does
        // not wait for EndRound, so a round that is broken off still has one.
        QCOMPARE(records.rounds[0].total, 3000);
        QVERIFY(!records.rounds[0].endedMs);
    }

    void roundWithoutTriesIsStillARound() {
        HistoryStore store(path());
        // EndRound makes the round when its key is unknown, as when its tries never reached the
        // file. It returns the record as stored, with its new id, and keeps the total it is given
        // though no try backs it.
        const history::RoundRecord round = store.EndRound("lost", Finished(2000, 299000, 1));
        QCOMPARE(round.id, 1);
        QCOMPARE(round.place, 1);
        QCOMPARE(store.Load().rounds, std::vector<history::RoundRecord>{round});
    }

    void clearRemovesEverything() {
        WriteTwoRounds();
        HistoryStore store(path());
        store.Clear();
        QCOMPARE(store.Load(), history::Records{});
        store.AddTry("a", Try(3000, 3000, 1)); // the old key begins a new round
        // One try, so the three that "a" had before the clearing have not come back with the key.
        QCOMPARE(store.Load().tries.size(), 1u);
    }

    // A file left in the first layout (version 1) is brought forward and
    // keeps every row; the signed error is worked out, the flag becomes an
    // outcome.
    void migratesTheFirstLayout() {
        QDir().mkpath(folder());
        {
            // The old file is built by hand, as the store writes the current layout alone. The
            // inner scope closes this connection before the store opens the file to bring it
            // forward.
            RawDb raw(path());
            for (const char* sql : {
                     "CREATE TABLE rounds (id INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE,"
                     " target_ms INTEGER NOT NULL, total INTEGER NOT NULL DEFAULT 0,"
                     " place INTEGER, abandoned INTEGER NOT NULL DEFAULT 0, ended_at TEXT)",
                     "CREATE TABLE tries (id INTEGER PRIMARY KEY, round_id INTEGER NOT NULL"
                     " REFERENCES rounds(id) ON DELETE CASCADE, number INTEGER NOT NULL,"
                     " at TEXT NOT NULL, target_ms INTEGER NOT NULL,"
                     " recorded_ms INTEGER NOT NULL, points INTEGER NOT NULL)",
                     "INSERT INTO rounds VALUES (7, 'x', 4000, 299992, 3, 0,"
                     " '2025-01-01T00:00:03.000Z')",
                     "INSERT INTO rounds VALUES (8, 'y', 4000, 99000, NULL, 1,"
                     " '2025-01-01T00:01:00.000Z')",
                     "INSERT INTO rounds VALUES (9, 'z', 2000, 100000, NULL, 0, NULL)",
                     "INSERT INTO tries VALUES (1, 7, 1, '2025-01-01T00:00:01.000Z', 4000, 3985,"
                     " 99992)",
                     "INSERT INTO tries VALUES (2, 7, 2, '2025-01-01T00:00:02.999Z', 4000, 4000,"
                     " 100000)",
                     "INSERT INTO tries VALUES (3, 7, 3, '2025-01-01T00:00:03.000Z', 4000, 4004,"
                     " 100000)",
                     "INSERT INTO tries VALUES (4, 8, 1, '2025-01-01T00:00:30.000Z', 4000, 4100,"
                     " 99000)",
                     "INSERT INTO tries VALUES (5, 9, 1, '2025-01-01T00:02:00.000Z', 2000, 1999,"
                     " 100000)",
                     "PRAGMA user_version = 1",
                 })
                QVERIFY2(raw.Exec(sql), sql);
        }

        HistoryStore store(path());
        const history::Records records = store.Load();
        QCOMPARE(records.tries.size(), 5u);
        // The old layout has no error column, so these are recorded minus target: 3985 - 4000 =
        // -15, 4000 - 4000 = 0, 4004 - 4000 = 4, 4100 - 4000 = 100 and 1999 - 2000 = -1.
        const std::int32_t errors[] = {-15, 0, 4, 100, -1};
        for (std::size_t i = 0; i < 5; ++i)
            QCOMPARE(records.tries[i].errorMs, errors[i]);
        // Ids are carried over as they were, not numbered afresh, or the tries would lose their
        // rounds.
        QCOMPARE(records.tries[3].roundId, 8);
        QCOMPARE(records.tries[0].atMs, 1735689601000); // 2025-01-01T00:00:01.000Z
        QCOMPARE(records.tries[1].atMs, 1735689602999);
        QCOMPARE(records.rounds[0].endedMs, 1735689603000);
        QCOMPARE(records.rounds[2].endedMs, std::nullopt);
        QCOMPARE(records.rounds.size(), 3u);
        // The outcome comes from two old columns: abandoned 0 with an end time is finished (round
        // 7), abandoned 1 is abandoned (round 8), and abandoned 0 without an end time is still
        // open (round 9).
        QCOMPARE(records.rounds[0].outcome, RoundOutcome::Finished);
        QCOMPARE(records.rounds[0].place, 3);
        QCOMPARE(records.rounds[0].total, 299992);
        QCOMPARE(records.rounds[1].outcome, RoundOutcome::Abandoned);
        QCOMPARE(records.rounds[1].abandonReason, std::nullopt); // version 1 kept no reason
        QCOMPARE(records.rounds[2].outcome, RoundOutcome::Open);

        // Written on in the new layout.
        store.AddTry("z", Try(2000, 2001, 2));
        store.EndRound("z", Finished(2000, 199999, std::nullopt));
        store.Close();
        RawDb raw(path());
        QCOMPARE(raw.Value("PRAGMA user_version").toInt(), 4);
        // The old flag must be gone, not just unused, so that the migrated table has the columns
        // of a new one.
        QVERIFY(!raw.Columns("rounds").contains("abandoned"));
        QCOMPARE(raw.Value("SELECT count(*) FROM tries WHERE round_id = 9").toInt(), 2);
        QCOMPARE(raw.Value("SELECT outcome FROM rounds WHERE id = 9").toInt(), 1);
    }

    // A history kept before the clock could be hidden: every row of it was
    // played with the clock in view.
    void migratesTheSecondLayout() {
        QDir().mkpath(folder());
        {
            // The second layout already has outcome, reason and error but no clock_hidden in
            // either table.
            RawDb raw(path());
            for (const char* sql : {
                     "CREATE TABLE rounds (id INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE,"
                     " target_ms INTEGER NOT NULL, total INTEGER NOT NULL DEFAULT 0,"
                     " place INTEGER, ended_at TEXT, outcome INTEGER NOT NULL DEFAULT 0,"
                     " abandon_reason TEXT)",
                     "CREATE TABLE tries (id INTEGER PRIMARY KEY, round_id INTEGER NOT NULL"
                     " REFERENCES rounds(id) ON DELETE CASCADE, number INTEGER NOT NULL,"
                     " at TEXT NOT NULL, target_ms INTEGER NOT NULL,"
                     " recorded_ms INTEGER NOT NULL, points INTEGER NOT NULL,"
                     " error_ms INTEGER NOT NULL DEFAULT 0)",
                     "CREATE INDEX tries_by_round ON tries(round_id)",
                     "INSERT INTO rounds VALUES (4, 'x', 5000, 299000, 2,"
                     " '2026-06-01T00:00:03.000Z', 1, NULL)",
                     "INSERT INTO rounds VALUES (5, 'y', 1000, 99000, NULL,"
                     " '2026-06-01T00:01:00.000Z', 2, 'target')",
                     "INSERT INTO tries VALUES (1, 4, 1, '2026-06-01T00:00:01.000Z', 5000, 5010,"
                     " 99900, 10)",
                     "INSERT INTO tries VALUES (2, 5, 1, '2026-06-01T00:00:30.000Z', 1000, 900,"
                     " 99000, -100)",
                     "PRAGMA user_version = 2",
                 })
                QVERIFY2(raw.Exec(sql), sql);
        }

        HistoryStore store(path());
        const history::Records records = store.Load();
        QCOMPARE(records.tries.size(), 2u);
        QCOMPARE(records.rounds.size(), 2u);
        for (const history::TryRecord& t : records.tries)
            QCOMPARE(t.clockMode, ClockMode::Shown);
        for (const history::RoundRecord& r : records.rounds)
            QCOMPARE(r.clockMode, ClockMode::Shown);
        QCOMPARE(records.tries[0].errorMs, 10);
        // The reason is kept as text: "target" in the file is TargetChanged here, and "clock"
        // further down is ClockChanged.
        QCOMPARE(records.rounds[1].abandonReason, AbandonReason::TargetChanged);

        // Written on with the mode of each try and round.
        history::TryRecord hidden = Try(3000, 3050, 1);
        // The mode is given with the try and again with the ending, and each is stored in its own
        // table, so both have to be set.
        hidden.clockMode = ClockMode::Hidden;
        store.AddTry("z", hidden);
        history::RoundEnding ending = Finished(3000, 99750, std::nullopt);
        ending.outcome = RoundOutcome::Abandoned;
        ending.abandonReason = AbandonReason::ClockChanged;
        ending.clockMode = ClockMode::Hidden;
        const history::RoundRecord ended = store.EndRound("z", ending);
        QCOMPARE(ended.clockMode, ClockMode::Hidden);
        const history::Records after = store.Load();
        // The last record is the one just written, as the records come in the order of their ids.
        QCOMPARE(after.tries.back().clockMode, ClockMode::Hidden);
        QCOMPARE(after.rounds.back().clockMode, ClockMode::Hidden);
        QCOMPARE(after.rounds.back().abandonReason, AbandonReason::ClockChanged);
        store.Close();
        RawDb raw(path());
        QCOMPARE(raw.Value("PRAGMA user_version").toInt(), 4);
        // The two old tries were given 0 by the migration, and the new hidden one has 1.
        QCOMPARE(raw.Value("SELECT group_concat(clock_hidden) FROM tries").toString(),
                 QStringLiteral("0,0,1"));
        QCOMPARE(raw.Value("SELECT abandon_reason FROM rounds WHERE uid = 'z'").toString(),
                 QStringLiteral("clock"));
    }

    // A history kept before the digest (version 3): its counts are worked
    // out from its rows, and kept from then on.
    void migratesTheThirdLayout() {
        QDir().mkpath(folder());
        {
            // The third layout has all columns of rounds and tries, but no try_counts or
            // round_counts; the migration has to fill those from the rows.
            RawDb raw(path());
            for (const char* sql : {
                     "CREATE TABLE rounds (id INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE,"
                     " target_ms INTEGER NOT NULL, total INTEGER NOT NULL DEFAULT 0,"
                     " place INTEGER, ended_at TEXT, outcome INTEGER NOT NULL DEFAULT 0,"
                     " abandon_reason TEXT, clock_hidden INTEGER NOT NULL DEFAULT 0)",
                     "CREATE TABLE tries (id INTEGER PRIMARY KEY, round_id INTEGER NOT NULL"
                     " REFERENCES rounds(id) ON DELETE CASCADE, number INTEGER NOT NULL,"
                     " at TEXT NOT NULL, target_ms INTEGER NOT NULL,"
                     " recorded_ms INTEGER NOT NULL, points INTEGER NOT NULL,"
                     " error_ms INTEGER NOT NULL DEFAULT 0,"
                     " clock_hidden INTEGER NOT NULL DEFAULT 0)",
                     "CREATE INDEX tries_by_round ON tries(round_id)",
                     // A finished 2 s round, a hidden 2 s round abandoned after
                     // a try left running, and a 2 s round still open.
                     "INSERT INTO rounds VALUES (1, 'x', 2000, 299960, 1,"
                     " '2026-11-01T00:00:03.000Z', 1, NULL, 0)",
                     "INSERT INTO rounds VALUES (2, 'y', 2000, 0, NULL,"
                     " '2026-11-01T01:00:00.000Z', 2, 'clock', 1)",
                     "INSERT INTO rounds VALUES (3, 'z', 2000, 99990, NULL, NULL, 0, NULL, 0)",
                     "INSERT INTO tries VALUES (1, 1, 1, '2026-11-01T00:00:01.000Z', 2000, 2004,"
                     " 99996, 4, 0)",
                     "INSERT INTO tries VALUES (2, 1, 2, '2026-11-01T00:00:02.000Z', 2000, 1996,"
                     " 99996, -4, 0)",
                     "INSERT INTO tries VALUES (3, 1, 3, '2026-11-01T00:00:03.000Z', 2000, 2032,"
                     " 99968, 32, 0)",
                     "INSERT INTO tries VALUES (4, 2, 1, '2026-11-01T00:59:00.000Z', 2000,"
                     " 3600000, 0, 3598000, 1)",
                     "INSERT INTO tries VALUES (5, 3, 1, '2026-11-01T02:00:00.000Z', 2000, 2001,"
                     " 99999, 1, 0)",
                     "PRAGMA user_version = 3",
                 })
                QVERIFY2(raw.Exec(sql), sql);
        }

        HistoryStore store(path());
        // The digest is the first thing asked of the old file, so opening it has to migrate it
        // whichever call comes first.
        const history::Digest digest = store.ReadDigest(30);
        // One tally for each pair of target and clock mode that occurs: 2000 ms in view and 2000
        // ms hidden.
        QCOMPARE(digest.tallies.size(), 2u);
        const history::Summary shown =
            history::Summarise(digest, std::nullopt, pm::ClockMode::Shown);
        // Three tries of the finished round and one of the open round count, though of the rounds
        // only the finished one does.
        QCOMPARE(shown.tries, 4);
        QCOMPARE(shown.rounds, 1);
        // The open round's try, 1 ms late, beats the finished round's 4 ms, so a try counts before
        // its round has ended.
        QCOMPARE(shown.closest->atMs, 1793498400000); // 2026-11-01T02:00:00.000Z
        // Distances are errors without their sign. With an even number of them the median is the
        // mean of the middle two, here (4 + 4) / 2.
        QCOMPARE(shown.medianDistanceMs, 4.0);        // 1, 4, 4, 32
        QCOMPARE(shown.bestRound->total, 299960);
        const history::Summary hidden =
            history::Summarise(digest, std::nullopt, pm::ClockMode::Hidden);
        QCOMPARE(hidden.tries, 1);
        // The try left running, 3598000 ms late, is still counted as a try but is out of the range
        // of errors.
        QCOMPARE(hidden.outOfRange, 1);
        QCOMPARE(hidden.abandonedRounds, 1);
        QCOMPARE(digest.recent.rounds.size(), 2u); // the finished and the open round
        // Three tries of round 1 and one of round 3; the abandoned round 2 is left out together
        // with its try.
        QCOMPARE(digest.recent.tries.size(), 4u);
        // Its rows' clock_hidden, 0 and 1, read as the clock in view and hidden.
        const history::Records rows = store.Load();
        const ClockMode roundModes[] = {ClockMode::Shown, ClockMode::Hidden, ClockMode::Shown};
        for (std::size_t i = 0; i < std::size(roundModes); ++i)
            QCOMPARE(rows.rounds[i].clockMode, roundModes[i]);
        const ClockMode tryModes[] = {ClockMode::Shown, ClockMode::Shown, ClockMode::Shown,
                                      ClockMode::Hidden, ClockMode::Shown};
        for (std::size_t i = 0; i < std::size(tryModes); ++i)
            QCOMPARE(rows.tries[i].clockMode, tryModes[i]);

        // Written on: the open round ends, counted as it goes.
        store.AddTry("z", Try(2000, 2002, 2));
        store.EndRound("z", Finished(2000, 199989, std::nullopt));
        const history::Summary after = history::Summarise(store.ReadDigest(30), 2000);
        QCOMPARE(after.tries, 6);
        QCOMPARE(after.rounds, 2);
        QCOMPARE(after.abandonedRounds, 1);
        QCOMPARE(after.closest->atMs, 1793498400000);
        store.Close();
        RawDb raw(path());
        QCOMPARE(raw.Value("PRAGMA user_version").toInt(), 4);
        // Counts are kept by signed error: -4 and 4 are two rows although their distances are
        // equal. The row for 4 also keeps the id of the first try with that error, here 1.
        QCOMPARE(raw.Value("SELECT tries FROM try_counts WHERE error_ms = -4").toInt(), 1);
        QCOMPARE(raw.Value("SELECT first_try FROM try_counts WHERE error_ms = 4").toInt(), 1);
        QCOMPARE(raw.Value("SELECT rounds FROM round_counts WHERE outcome = 1").toInt(), 2);
    }

    // The digest the file keeps is the one its rows give, whatever was
    // written: rounds finished, abandoned and open, at every target, with
    // the clock in view and hidden, tries left running, equal distances.
    void theDigestIsThatOfTheRows() {
        // A fixed seed, so that a run that fails can be repeated.
        std::mt19937 random(27);
        std::normal_distribution<double> error(-10, 150);
        {
            HistoryStore store(path());
            for (int r = 0; r < 150; ++r) {
                const std::string key = "r" + std::to_string(r);
                const std::int32_t target = 1000 * static_cast<std::int32_t>(random() % 5 + 1);
                const ClockMode mode = random() % 3 == 0 ? ClockMode::Hidden : ClockMode::Shown;
                // The kind shapes the round: 0 is one try and then abandoned, 1 is two tries and
                // left open, 2 has a first try left running, 3 has tiny errors that often repeat,
                // and the rest are finished rounds of three ordinary tries.
                const int kind = static_cast<int>(random() % 10);
                const int tries = kind == 0 ? 1 : kind == 1 ? 2 : 3;
                std::int32_t total = 0;
                for (int n = 1; n <= tries; ++n) {
                    std::int32_t e = static_cast<std::int32_t>(std::lround(error(random)));
                    if (kind == 2 && n == 1)
                        e = 7200000; // left running for two hours
                    // All three tries of such a round share one error from -2 to 2, picked by r.
                    // Rounds with 2 and with -2 both total 3 * 99980 = 299940, which gives equal
                    // totals as well as equal distances.
                    if (kind == 3)
                        e = r % 5 - 2; // equal distances either side
                    // Rounds lie a minute apart and tries a millisecond, and the ending comes 5 ms
                    // into the round, after its last try, so the times rise in the order of
                    // writing.
                    history::TryRecord t = Try(target, target + e, n, kAt + 60000 * r + n);
                    // Cut off at 0: the try of two hours would otherwise have 100000 - 72000000
                    // points and drag the total far below zero.
                    t.points = std::max(0, 100000 - 10 * std::abs(e)); // some totals equal
                    t.clockMode = mode;
                    total += t.points;
                    store.AddTry(key, t);
                }
                if (kind == 1)
                    continue; // still open
                history::RoundEnding ending = Finished(target, total, std::nullopt);
                if (kind == 0) {
                    ending.outcome = RoundOutcome::Abandoned;
                    ending.abandonReason = AbandonReason::TargetChanged;
                }
                ending.clockMode = mode;
                ending.atMs = kAt + 60000 * r + 5;
                store.EndRound(key, ending);
            }
        }
        // A fresh store, so that the digest comes from what the file holds and not from anything
        // the writing store still has in memory.
        HistoryStore store(path());
        const history::Records records = store.Load();
        // The rounds left open are rows as well, so all 150 are there.
        QCOMPARE(records.rounds.size(), 150u);
        // Some targets and clocks with fewer rounds than the line shows,
        // and some with more.
        for (const std::size_t keep : {3u, 30u}) {
            const history::Digest digest = store.ReadDigest(keep);
            // The two sides are reached separately, one from the counts kept in the file and one
            // from the rows in memory, so a count missed on any write shows up here.
            QVERIFY(digest == history::DigestOf(records, keep));
            // And so the figures, of every choice.
            const history::FigureShape shape{25, 16, keep};
            // An empty choice takes in everything. Three clocks by four targets make 12
            // combinations for each number of rounds kept.
            for (const history::ClockChoice clock :
                 {history::ClockChoice(), history::ClockChoice(pm::ClockMode::Shown),
                  history::ClockChoice(pm::ClockMode::Hidden)})
                for (const history::TargetChoice target :
                     {history::TargetChoice(), history::TargetChoice(1000),
                      history::TargetChoice(3000), history::TargetChoice(5000)})
                    QVERIFY(
                        history::WorkOut(digest, target, clock, shape) ==
                        history::WorkOut(history::DigestOf(records, keep), target, clock, shape));
        }
    }

    // Of rounds with equal totals the earliest is the best, and of tries at
    // equal distances the earliest the closest, whichever target, clock or
    // order of ending they have: as the file's own queries pick them, as
    // the records give them, and as the history window follows each write.
    void tiesGoToTheEarliestEveryWay_data() {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<int>("target"); // 0: every target
        QTest::addColumn<int>("clock");  // -1: either mode
        // The key of the round expected to be best, or empty when no round in the row has ended.
        QTest::addColumn<QString>("best");
        QTest::addColumn<QString>("closest"); // round/number
        const ClockMode shown = ClockMode::Shown, hidden = ClockMode::Hidden;
        // The errors 10 and -10 are equally far off as well, so this row has a tie for the best
        // round and one for the closest try, and both go to "a".
        QTest::newRow("equal totals")
            << Steps{Stop("a", 2000, shown, 10), End("a", 2000, shown, 299900),
                     Stop("b", 2000, shown, -10), End("b", 2000, shown, 299900)}
            << 0 << -1 << "a"
            << "a/1";
        // Of the two rounds, "a" began first and "b" ended first. What counts as earliest is the
        // beginning of the round, so an order by the end would pick the wrong one.
        QTest::newRow("equal totals, the earlier round ending last")
            << Steps{Stop("a", 2000, shown, 20), Stop("b", 2000, shown, 30),
                     End("b", 2000, shown, 299900), End("a", 2000, shown, 299900)}
            << 0 << -1 << "a"
            << "a/1";
        // The tie rule must not hide a real difference: the higher total wins for "b", while the
        // closest try stays with "a", 5 ms against 6.
        QTest::newRow("a later round scoring more")
            << Steps{Stop("a", 2000, shown, 5), End("a", 2000, shown, 298000),
                     Stop("b", 2000, shown, 6), End("b", 2000, shown, 299000)}
            << 0 << -1 << "b"
            << "a/1";
        // The earlier round has the longer target, so a search that goes through the targets in
        // rising order and keeps the first match would give "b".
        const Steps targets{Stop("a", 5000, shown, -9), End("a", 5000, shown, 299000),
                            Stop("b", 1000, shown, 9), End("b", 1000, shown, 299000)};
        QTest::newRow("equal across targets, the earlier at the longer")
            << targets << 0 << -1 << "a"
            << "a/1";
        QTest::newRow("equal across targets, one target") << targets << 1000 << -1 << "b"
                                                          << "b/1";
        // The same trap for the clock: the earlier round is the hidden one, though the clock in
        // view has the lower stored value.
        const Steps modes{Stop("a", 1000, hidden, 8), End("a", 1000, hidden, 299000),
                          Stop("b", 1000, shown, -8), End("b", 1000, shown, 299000)};
        QTest::newRow("equal across clock modes, the earlier hidden") << modes << 0 << -1 << "a"
                                                                      << "a/1";
        QTest::newRow("equal across clock modes, in view") << modes << 0 << int(shown) << "b"
                                                           << "b/1";
        // This row and the next swap the signs: whichever of 7 and -7 came first wins, so neither
        // late nor early is preferred.
        QTest::newRow("equal distances, late first")
            << Steps{Stop("a", 2000, shown, 7), Stop("a", 2000, shown, -7)} << 0 << -1 << ""
            << "a/1";
        QTest::newRow("equal distances, early first")
            << Steps{Stop("a", 2000, shown, -7), Stop("a", 2000, shown, 7)} << 0 << -1 << ""
            << "a/1";
        // Three tries are 9 ms off: b/1 at -9, c/1 at 9 and b/2 at 9. The earliest is b/1, though
        // its target lies between the others and its clock is hidden.
        QTest::newRow("equal distances across targets and modes")
            << Steps{Stop("a", 5000, shown, 30), Stop("b", 4000, hidden, -9),
                     Stop("c", 2000, shown, 9), Stop("b", 4000, hidden, 9)}
            << 0 << -1 << ""
            << "b/1";
        // The nearest distance is 5, reached by a/2, a/3 and b/1. The errors of a/2 and b/1 are
        // the same at the same target and so share one count; its first try has to stay a/2 when
        // b/1 is added.
        QTest::newRow("a repeated error keeps its first")
            << Steps{Stop("a", 3000, shown, 9), Stop("a", 3000, shown, 5),
                     Stop("a", 3000, shown, -5), Stop("b", 3000, shown, 5)}
            << 0 << -1 << ""
            << "a/2";
        QTest::newRow("out of range, never the closest")
            << Steps{Stop("a", 5000, shown, -5000), Stop("a", 5000, shown, 4999)} << 0 << -1 << ""
            << "a/2";
    }
    void tiesGoToTheEarliestEveryWay() {
        QFETCH(Steps, steps);
        QFETCH(int, target);
        QFETCH(int, clock);
        QFETCH(QString, best);
        QFETCH(QString, closest);
        std::map<QString, std::int64_t> roundIds; // by key
        std::map<QString, std::int64_t> stopped;  // "round/number": when
        // Updated beside the store with what each call returned, without ever reading the file.
        history::Digest followed;
        // Has to match the 30 given to ReadDigest and DigestOf below, so that the three digests
        // cover the same number of rounds.
        followed.keep = 30;
        {
            HistoryStore store(path());
            std::map<std::string, std::int32_t> numbers;
            std::int64_t at = kAt;
            for (const Step& step : steps) {
                const QString key = QString::fromStdString(step.round);
                if (step.errorMs) {
                    const std::int32_t n = ++numbers[step.round];
                    // Each try gets a millisecond of its own, so its time alone identifies it when
                    // the closest try is checked below.
                    history::TryRecord t = Try(step.target, step.target + *step.errorMs, n, ++at);
                    t.clockMode = step.mode;
                    // The id is only known once the store has returned it, and the followed digest
                    // needs it to tell the rounds apart, so AddTry on the store comes first.
                    t.roundId = store.AddTry(step.round, t);
                    roundIds[key] = t.roundId;
                    stopped[key + u'/' + QString::number(n)] = t.atMs;
                    followed.AddTry(t);
                } else {
                    // Finished gives all endings the same time, so the time of ending cannot
                    // settle a tie between rounds.
                    history::RoundEnding ending = Finished(step.target, *step.total, std::nullopt);
                    ending.clockMode = step.mode;
                    const history::RoundRecord round = store.EndRound(step.round, ending);
                    roundIds[key] = round.id;
                    followed.PutRound(round);
                }
            }
        }
        HistoryStore store(path());
        // Three independent routes to one digest. Each must pass alone, since two routes that
        // share an error would agree with each other.
        const struct {
            const char* name;
            history::Digest digest;
        } ways[] = {
            {"the file's", store.ReadDigest(30)},
            {"the records'", history::DigestOf(store.Load(), 30)},
            {"followed", followed},
        };
        for (const auto& way : ways) {
            const history::Summary s =
                history::WorkOut(way.digest, target ? history::TargetChoice(target) : std::nullopt,
                                 clock < 0 ? std::nullopt
                                           : history::ClockChoice(static_cast<ClockMode>(clock)),
                                 {25, 16, 30})
                    .summary;
            // Goes into the message of each check, as the same lines run for all three digests and
            // a bare failure would not tell which one it was.
            const QByteArray what = QByteArray("in the digest ") + way.name;
            QVERIFY2(s.bestRound.has_value() == !best.isEmpty(), what);
            if (s.bestRound)
                QVERIFY2(s.bestRound->id == roundIds.at(best), what);
            // Each row has at least one try within range, so a closest try must exist even where
            // no round has ended.
            QVERIFY2(s.closest.has_value(), what);
            QVERIFY2(s.closest->atMs == stopped.at(closest), what);
        }
    }

    // Clearing clears the counts with the rows.
    void clearingClearsTheDigest() {
        WriteTwoRounds();
        HistoryStore store(path());
        QCOMPARE(history::Summarise(store.ReadDigest(30), std::nullopt).tries, 4);
        store.Clear();
        // A digest that never saw a write, with the same number of rounds to keep as the one read.
        history::Digest empty;
        empty.keep = 30;
        QVERIFY(store.ReadDigest(30) == empty);
        store.AddTry("c", Try(1000, 1003, 1));
        const history::Summary s = history::Summarise(store.ReadDigest(30), std::nullopt);
        QCOMPARE(s.tries, 1);
        // The new try's own error, 1003 - 1000. Had the old counts stayed, the mean would be (-9 -
        // 8 - 7 + 100 + 3) / 5 = 15.8.
        QCOMPARE(s.meanErrorMs, 3.0);
        QCOMPARE(s.rounds, 0);
    }

    // Whatever the damage, the file is kept under a new name beside the
    // old, byte for byte, and a new history begins in its place.
    void damagedFileIsMovedAside_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("pages overwritten") << "pages";
        QTest::newRow("not a database") << "text";
        QTest::newRow("random bytes") << "random";
    }

    void damagedFileIsMovedAside() {
        QFETCH(QString, damage);
        QDir().mkpath(folder());
        if (damage == "pages") {
            WriteTwoRounds();
            QFile file(path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 size = file.size();
            // At 4096 bytes a page, this leaves at least two pages to overwrite behind the first.
            QVERIFY(size >= 3 * 4096);
            QVERIFY(file.seek(4096)); // the first page, with the schema, stays
            // The file keeps its length and still begins like a database, so the damage shows only
            // once the pages behind the first are read.
            QVERIFY(file.write(QByteArray(size - 4096, '\xa5')) == size - 4096);
        } else {
            // Neither content begins with a SQLite header. The text is also shorter than one, and
            // the "random" bytes follow a formula, so they are the same on every run.
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (damage == "text")
                file.write("[Ranking]\nran0= 280000\n");
            else
                for (int i = 0; i < 8192; ++i)
                    file.putChar(static_cast<char>((i * 7919 + 13) % 251));
        }
        // Read after the writing QFile has been closed by its scope, so that everything written is
        // in the copy that the moved file is compared with.
        const QByteArray damaged = ReadAll(path());

        HistoryStore store(path());
        QCOMPARE(store.Load(), history::Records{});
        // Gives the new name and forgets it, which is why the second call further down finds it
        // empty.
        const QString aside = store.TakeMovedAside();
        QVERIFY(!aside.isEmpty());
        QCOMPARE(QFileInfo(aside).absolutePath(), QFileInfo(path()).absolutePath());
        QVERIFY2(QFileInfo(aside).fileName().startsWith("history.damaged-"), qPrintable(aside));
        QVERIFY(aside.endsWith(".sqlite3"));
        QCOMPARE(ReadAll(aside), damaged);

        store.AddTry("new", Try(5000, 5001, 1));
        QCOMPARE(store.Load().tries.size(), 1u);
        QVERIFY(store.TakeMovedAside().isEmpty()); // told once
        store.Close();
        RawDb raw(path());
        QCOMPARE(raw.Value("PRAGMA user_version").toInt(), 4);
    }

    void twoDamagedFilesGetTwoNames() {
        QDir().mkpath(folder());
        QStringList asides;
        for (int i = 0; i < 2; ++i) {
            // In the second pass this overwrites the good history the first pass began in place of
            // its damaged file. The store of that pass is gone by then, so no connection has the
            // file open.
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(5000, char('a' + i)));
            file.close();
            HistoryStore store(path());
            store.Load();
            asides << store.TakeMovedAside();
        }
        QVERIFY(asides[0] != asides[1]);
        // The contents differ by pass, so a second move that replaced the first file would show
        // here even if the names were told apart.
        QCOMPARE(ReadAll(asides[0]), QByteArray(5000, 'a'));
        QCOMPARE(ReadAll(asides[1]), QByteArray(5000, 'b'));
    }

    // A history that cannot be written: the write fails with its cause and
    // the file or folder concerned, the file stays byte for byte as it was,
    // nothing is taken for damage, and once the cause is gone (where it can
    // go) the next write works.
    void aFailedWriteSaysWhyAndLeavesTheFile_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<StoreFailure::Cause>("cause");
        QTest::addColumn<QString>("concerned"); // under the test's folder
        const QString folderPath = "/Pellimoran", filePath = "/Pellimoran/history.sqlite3";
        QTest::newRow("a file where the folder should be")
            << int(Fault::FileInPlaceOfFolder) << StoreFailure::Cause::FileInPlaceOfFolder
            << folderPath;
        QTest::newRow("read-only folder, new history")
            << int(Fault::ReadOnlyNew) << StoreFailure::Cause::NotAllowed << filePath;
        QTest::newRow("read-only folder, existing history")
            << int(Fault::ReadOnlyExisting) << StoreFailure::Cause::NotAllowed << filePath;
        QTest::newRow("full disk")
            << int(Fault::FullDisk) << StoreFailure::Cause::NoSpace << filePath;
        QTest::newRow("another copy holding the write lock")
            << int(Fault::Locked) << StoreFailure::Cause::OtherCopySaving << filePath;
        QTest::newRow("a file from a newer version")
            << int(Fault::NewerLayout) << StoreFailure::Cause::NewerVersion << filePath;
    }
    void aFailedWriteSaysWhyAndLeavesTheFile() {
        QFETCH(int, fault);
        QFETCH(StoreFailure::Cause, cause);
        QFETCH(QString, concerned);
        // Declared before the store, so destroyed after it: the store closes first, then the other
        // connection, and the disk is unmounted last.
        std::optional<SmallDisk> disk;
        std::optional<RawDb> other;
        // Stays empty for the faults that are not lifted within the test; the end of the function
        // chooses its checks by that.
        std::function<void()> undo;
        switch (Fault(fault)) {
        case Fault::FileInPlaceOfFolder:
            QVERIFY(FileWhereTheFolderShouldBe(folder()));
            undo = [this] { QVERIFY(QFile::remove(folder())); };
            break;
        case Fault::ReadOnlyNew:
        case Fault::ReadOnlyExisting:
            disk.emplace(folder(), "1m");
            // The history has to be there before the disk turns read-only.
            if (Fault(fault) == Fault::ReadOnlyExisting)
                WriteTwoRounds();
            // A read-only mount stops root as well. Without the right to mount, the folder's
            // permissions serve instead; root passes over those, so for root without a mount
            // nothing could be tested.
            if (disk->mounted())
                QVERIFY(disk->makeReadOnly());
            else if (::geteuid() != 0)
                QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
            else
                QSKIP("root ignores permissions and cannot mount here");
            break;
        case Fault::FullDisk:
            disk.emplace(folder(), "256k");
            if (!disk->mounted())
                QSKIP("this system does not let the test mount a tmpfs");
            WriteTwoRounds();
            // Keeps the log and shared-memory files in place, which the last connection would
            // remove on closing. The store then opens without making new files, and the lack of
            // space is met by the write itself.
            other.emplace(path()); // another copy reading: the shared files are there
            QCOMPARE(other->Value("SELECT count(*) FROM tries").toInt(), 4);
            disk->fill(0);
            break;
        case Fault::Locked:
            WriteTwoRounds();
            other.emplace(path());
            // Takes the write lock at once, without changing anything, so rolling back is enough
            // to let the store write.
            QVERIFY(other->Exec("BEGIN IMMEDIATE")); // another copy, stuck mid-write
            undo = [&other] { QVERIFY(other->Exec("ROLLBACK")); };
            break;
        case Fault::NewerLayout:
            QDir().mkpath(folder());
            other.emplace(path());
            // With a table in it the file is a real database of an unknown layout, not an empty
            // one that could be set up afresh; 99 lies above the current 4.
            QVERIFY(other->Exec("CREATE TABLE future (x)"));
            QVERIFY(other->Exec("PRAGMA user_version = 99"));
            // Closed before the contents are noted, so they are complete in the file and no other
            // connection plays a part in the failure.
            other.reset();
            break;
        }
        // Empty where no file exists yet, as with the blocked folder; the last check uses that to
        // know whether there was a history before.
        const QByteArray before = ReadAll(path());

        HistoryStore store(path(), 300);
        try {
            store.AddTry("c", Try(1000, 1000, 1));
            QFAIL("written in spite of the fault");
        } catch (const HistoryError& error) {
            // The failure travels in the exception, and its path is written with the system's own
            // separators, hence the conversion of the expected one.
            QCOMPARE(error.failure().cause, cause);
            QCOMPARE(QString::fromStdString(error.failure().path),
                     QDir::toNativeSeparators(root_.path() + concerned));
        }
        if (Fault(fault) == Fault::FileInPlaceOfFolder)
            QVERIFY(!store.isOpen()); // no folder, so no file held open
        QVERIFY(store.TakeMovedAside().isEmpty());
        if (!undo) {
            // Compared after closing, since closing can move the log into the file: a half-written
            // try must not arrive that way either.
            store.Close();
            QCOMPARE(ReadAll(path()), before);
            return;
        }
        QCOMPARE(ReadAll(path()), before);
        undo();
        // The same store goes on, without being made anew, so a failure must not leave it
        // unusable. It then holds 4 + 1 tries, or just 1 where no history existed before.
        store.AddTry("c", Try(1000, 1000, 1));
        QCOMPARE(store.Load().tries.size(), before.isEmpty() ? 1u : 5u);
    }

    // A copy that opens a new history while another copy is making the
    // same file waits for it and writes; it is never told that the file is
    // locked. The other copy is held at the moment that matters: it has
    // made the file and holds its write lock, as it does while it switches
    // the file to WAL, and lets go only once this copy has met it (or has
    // given up).
    void aCopyOpeningWhileAnotherMakesTheFileWaits() {
        QDir().mkpath(folder());
        std::optional<RawDb> making(std::in_place, path());
        QVERIFY(making->Exec("BEGIN IMMEDIATE"));

        QSemaphore metOrDone;
        std::optional<StoreFailure> failure;
        std::thread opening([&] {
            HistoryStore store(path(), test::kWaitMs);
            store.SetMetOtherCopy([&] { metOrDone.release(); });
            try {
                store.AddTry("a", Try(1000, 1001, 1));
            } catch (const HistoryError& error) {
                failure = error.failure();
            }
            metOrDone.release();
        });
        const bool met = metOrDone.tryAcquire(1, test::kWaitMs);
        const bool letGo = making->Exec("ROLLBACK");
        making.reset();
        opening.join();
        QVERIFY(letGo);
        QVERIFY(met);
        QVERIFY2(!failure, failure ? failure->systemText.c_str() : "");

        HistoryStore store(path());
        QCOMPARE(store.Load().tries.size(), 1u);
        store.Close();
        RawDb raw(path());
        QCOMPARE(raw.Value("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
    }

    // Three copies of the program, each writing 200 tries through its own
    // history thread at once: every try is there, once.
    void threeCopiesWritingAtOnceLoseNoTry() {
        constexpr int kCopies = 3, kTries = 200;
        QProcess copies[kCopies];
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", root_.path());
        for (int i = 0; i < kCopies; ++i) {
            copies[i].setProcessEnvironment(env);
            copies[i].start(QCoreApplication::applicationDirPath() + "/history_probe",
                            {"write", QStringLiteral("copy%1").arg(i), QString::number(kTries)});
        }
        for (auto& copy : copies)
            copy.waitForFinished(300000);
        for (auto& copy : copies) {
            QVERIFY(copy.state() == QProcess::NotRunning);
            const QByteArray out = copy.readAllStandardOutput();
            const QByteArray told = "exit code " + QByteArray::number(copy.exitCode()) +
                                    ", out:\n" + out + "error output:\n" +
                                    copy.readAllStandardError();
            QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0 &&
                         out == "failures 0\ndone\n",
                     told.constData());
        }

        HistoryStore store(path());
        const history::Records records = store.Load();
        QCOMPARE(static_cast<int>(records.tries.size()), kCopies * kTries);
        QCOMPARE(static_cast<int>(records.rounds.size()), kCopies * ((kTries + 2) / 3));
        int finished = 0;
        for (const auto& r : records.rounds)
            finished += r.outcome == RoundOutcome::Finished;
        QCOMPARE(finished, kCopies * (kTries / 3));

        // Each round holds its own tries: consecutive recorded times of one
        // copy, each under its own number.
        std::map<std::int64_t, std::set<std::int32_t>> timesOfRound;
        std::set<std::pair<std::int64_t, std::int32_t>> numbers;
        for (const auto& t : records.tries) {
            QCOMPARE(t.numberInRound, t.recordedMs % 3 + 1);
            numbers.insert({t.roundId, t.numberInRound});
            timesOfRound[t.roundId].insert(t.recordedMs);
        }
        QCOMPARE(static_cast<int>(numbers.size()), kCopies * kTries);
        std::multiset<std::int32_t> all;
        for (const auto& [round, times] : timesOfRound) {
            QVERIFY(times.size() <= 3);
            QCOMPARE(*times.rbegin() - *times.begin(), static_cast<std::int32_t>(times.size()) - 1);
            all.insert(times.begin(), times.end());
        }
        for (int n = 0; n < kTries; ++n)
            QCOMPARE(static_cast<int>(all.count(n)), kCopies);
    }

    void threadWritesReadsAndTells() {
        HistoryThread thread(path());
        // The spies are connected before the first call, or signals could be missed.
        QSignalSpy added(&thread, &HistoryThread::tryAdded);
        QSignalSpy ended(&thread, &HistoryThread::roundEnded);
        QSignalSpy read(&thread, &HistoryThread::digestRead);
        QSignalSpy failed(&thread, &HistoryThread::failed);

        for (int n = 1; n <= 3; ++n)
            thread.AddTry("a", Try(2000, 2000 + n, n));
        thread.EndRound("a", Finished(2000, 6000, 4));
        thread.ReadDigest(30);
        // The thread works in the order of the calls, so once the digest has come, the signals of
        // the writes before it are in as well and can be counted without waiting again.
        QTRY_COMPARE_WITH_TIMEOUT(read.count(), 1, test::kWaitMs);
        QCOMPARE(added.count(), 3);
        // The record comes back with the id of its round, which was 0 when it was handed over.
        QCOMPARE(added[2][0].value<history::TryRecord>().roundId, 1);
        QCOMPARE(added[2][0].value<history::TryRecord>().recordedMs, 2003);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended[0][0].value<history::RoundRecord>().place, 4);
        const auto digest = read[0][0].value<std::shared_ptr<const history::Digest>>();
        QCOMPARE(digest->recent.tries.size(), 3u);
        QCOMPARE(digest->recent.rounds.size(), 1u);
        QCOMPARE(digest->tallies.size(), 1u);
        QCOMPARE(digest->tallies[0].finishedRounds, 1);
        QCOMPARE(failed.count(), 0);
    }

    void threadExportsEveryTryAsCsv() {
        WriteTwoRounds();
        HistoryThread thread(path());
        QSignalSpy exported(&thread, &HistoryThread::exported);
        const QString csv = root_.path() + "/out/成績.csv";
        // Made beforehand, as an export does not make the folder it writes to; the second export
        // below fails for that reason.
        QDir().mkpath(root_.path() + "/out");
        thread.ExportCsv(csv);
        QTRY_COMPARE_WITH_TIMEOUT(exported.count(), 1, test::kWaitMs);
        QCOMPARE(exported[0][0].toString(), csv);
        QVERIFY(!exported[0][1].value<std::optional<StoreFailure>>());
        // A byte-order mark, the header and lines ended by CR LF. The columns are time, target,
        // recorded time, error, points, round, number and clock, the last being あり for a clock in
        // view.
        QCOMPARE(ReadAll(csv), QByteArray("\xEF\xBB\xBF") + test::kDocumentedCsvHeader +
                                   "\r\n"
                                   "2026-12-13T10:00:00.000Z,3000,2991,-9,1000,1,1,あり\r\n"
                                   "2026-12-13T10:00:00.000Z,3000,2992,-8,2000,1,2,あり\r\n"
                                   "2026-12-13T10:00:00.000Z,3000,2993,-7,3000,1,3,あり\r\n"
                                   "2026-12-13T10:00:00.000Z,1000,1100,100,1000,2,1,あり\r\n");

        // The same signal answers a failed export, with the failure as its second argument, so
        // whoever waits for the export hears of it either way.
        thread.ExportCsv(root_.path() + "/no/such/folder/x.csv");
        QTRY_COMPARE_WITH_TIMEOUT(exported.count(), 2, test::kWaitMs);
        const auto failure = exported[1][1].value<std::optional<StoreFailure>>();
        QVERIFY(failure);
        QCOMPARE(failure->cause, StoreFailure::Cause::NoFolder);
    }

    // The history's disk is full: the tries that cannot be written wait in
    // memory, and an export to another disk, which works, says how many of
    // them the CSV lacks. Once there is room they go in, and the next export
    // holds them and lacks none.
    void anExportSaysHowManyTriesItLacks() {
        SmallDisk disk(folder(), "256k");
        if (!disk.mounted())
            QSKIP("this system does not let the test mount a tmpfs");
        WriteTwoRounds();
        HistoryThread thread(path());
        QSignalSpy exported(&thread, &HistoryThread::exported);
        QSignalSpy failed(&thread, &HistoryThread::failed);
        thread.ReadDigest(30); // open, its shared files there
        QVERIFY(thread.WaitDone(test::kWaitMs));
        disk.fill(0);

        thread.AddTry("c", Try(2000, 2001, 1));
        thread.AddTry("c", Try(2000, 2002, 2));
        thread.EndRound("c", Finished(2000, 3000, std::nullopt)); // a round end is no try
        const QString csv = root_.path() + "/out/成績.csv";
        QVERIFY(QDir().mkpath(root_.path() + "/out"));
        thread.ExportCsv(csv);
        QTRY_COMPARE_WITH_TIMEOUT(exported.count(), 1, test::kWaitMs);
        QVERIFY(!failed.isEmpty());
        QCOMPARE(failed[0][0].value<StoreFailure>().cause, StoreFailure::Cause::NoSpace);
        QVERIFY(!exported[0][1].value<std::optional<StoreFailure>>());
        QCOMPARE(exported[0][2].toInt(), 2);
        QCOMPARE(ReadAll(csv).count("\r\n"), 1 + 4); // the header, the tries in the file

        QVERIFY(QFile::remove(folder() + "/filler"));
        thread.ExportCsv(csv);
        QTRY_COMPARE_WITH_TIMEOUT(exported.count(), 2, test::kWaitMs);
        QVERIFY(!exported[1][1].value<std::optional<StoreFailure>>());
        QCOMPARE(exported[1][2].toInt(), 0);
        const QByteArray all = ReadAll(csv);
        QCOMPARE(all.count("\r\n"), 1 + 6);
        QVERIFY(all.endsWith(",2000,2001,1,1000,3,1,あり\r\n"
                             "2026-12-13T10:00:00.000Z,2000,2002,2,2000,3,2,あり\r\n"));
    }

    // Every export clears what killed exports left, not only the history's
    // first use: here a copy killed exporting after this one had begun. The
    // file its note names as its save goes, with the note; a file the same
    // note names that is no save of the program's stays.
    void everyExportClearsWhatKilledExportsLeft() {
        HistoryThread thread(path());
        QSignalSpy exported(&thread, &HistoryThread::exported);
        thread.AddTry("a", Try(1000, 1001, 1)); // the history's first use in this run
        QVERIFY(thread.WaitDone(test::kWaitMs));

        const qint64 dead = EndedProcess();
        QVERIFY(dead > 0);
        const QString chosen = root_.path() + "/chosen";
        QVERIFY(QDir().mkpath(chosen));
        const QString save = chosen + QStringLiteral("/成績.csv.pellimoran-save-%1").arg(dead);
        const QString theirs = chosen + "/成績.csv";
        WriteBytes(save, "half an expo");
        WriteBytes(theirs, "the player's");
        const QString notes = folder() + "/unfinished-exports";
        QVERIFY(QDir().mkpath(notes));
        const QString note = notes + QStringLiteral("/%1-0.note").arg(dead);
        const QString otherNote = notes + QStringLiteral("/%1-1.note").arg(dead);
        WriteBytes(note, save.toUtf8());
        WriteBytes(otherNote, theirs.toUtf8());

        thread.ExportCsv(root_.path() + "/out.csv");
        QTRY_COMPARE_WITH_TIMEOUT(exported.count(), 1, test::kWaitMs);
        QVERIFY(!exported[0][1].value<std::optional<StoreFailure>>());
        QVERIFY(!QFileInfo::exists(save));
        QVERIFY(!QFileInfo::exists(note));
        QVERIFY(!QFileInfo::exists(otherNote));
        QCOMPARE(ReadAll(theirs), QByteArray("the player's"));
        QCOMPARE(ReadAll(root_.path() + "/out.csv").count("\r\n"), 1 + 1);
    }

    void threadClears() {
        WriteTwoRounds();
        HistoryThread thread(path());
        QSignalSpy cleared(&thread, &HistoryThread::cleared);
        QSignalSpy read(&thread, &HistoryThread::digestRead);
        thread.Clear();
        thread.ReadDigest(30);
        // The digest was asked for after the clearing, so its arrival means that the clearing has
        // been dealt with too.
        QTRY_COMPARE_WITH_TIMEOUT(read.count(), 1, test::kWaitMs);
        QCOMPARE(cleared.count(), 1);
        history::Digest empty;
        empty.keep = 30;
        QCOMPARE(*read[0][0].value<std::shared_ptr<const history::Digest>>(), empty);
    }

    // A write that fails waits and goes in, in order, once it can; so do
    // writes behind a clear that fails (the same blocked folder that kept
    // them waiting), which clears nothing.
    void threadKeepsFailedWritesForLater_data() {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<int>("failures");
        QTest::newRow("two writes") << false << 2;
        // One failure for each write and one for the clear.
        QTest::newRow("two writes and a clear") << true << 3;
    }
    void threadKeepsFailedWritesForLater() {
        QFETCH(bool, clear);
        QFETCH(int, failures);
        QVERIFY(FileWhereTheFolderShouldBe(folder()));

        HistoryThread thread(path());
        QSignalSpy failed(&thread, &HistoryThread::failed);
        QSignalSpy cleared(&thread, &HistoryThread::cleared);
        QSignalSpy added(&thread, &HistoryThread::tryAdded);
        thread.AddTry("a", Try(1000, 1001, 1));
        thread.AddTry("a", Try(1000, 1002, 2));
        if (clear)
            thread.Clear();
        // True although nothing was written: the wait ends once each piece of work has been tried,
        // not once it has succeeded, so a blocked folder does not hold it up.
        QVERIFY(thread.WaitDone(test::kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), failures, test::kWaitMs);
        QCOMPARE(added.count(), 0);

        QVERIFY(QFile::remove(folder()));
        // No call asks for a retry: the next write takes the two kept ones with it, and they go in
        // ahead of it.
        thread.AddTry("a", Try(1000, 1003, 3));
        QVERIFY(thread.WaitDone(test::kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(added.count(), 3, test::kWaitMs);
        // The recorded times 1001, 1002 and 1003 show the order in which the tries went in.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(added[i][0].value<history::TryRecord>().recordedMs, 1001 + i);
        // The failed clear is dropped, not kept like the writes; done later, it would remove tries
        // the player had since been told were kept.
        QCOMPARE(cleared.count(), 0);
    }

    void threadReportsDamageOnce() {
        QDir().mkpath(folder());
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database at all, but long enough to have a header of sorts....");
        // Closing puts the buffered bytes on the disk before the thread opens the file.
        file.close();
        HistoryThread thread(path());
        QSignalSpy moved(&thread, &HistoryThread::movedAside);
        QSignalSpy failed(&thread, &HistoryThread::failed);
        thread.AddTry("a", Try(1000, 1001, 1));
        thread.AddTry("a", Try(1000, 1002, 2));
        QVERIFY(thread.WaitDone(test::kWaitMs));
        // Two tries, one report: the second already finds the new history. Damage is told by this
        // signal alone and does not count as a failed write, since both tries go in.
        QTRY_COMPARE_WITH_TIMEOUT(moved.count(), 1, test::kWaitMs);
        QVERIFY(QFileInfo::exists(moved[0][0].toString()));
        QCOMPARE(failed.count(), 0);
    }

    void threadFinishesItsWorkWhenDestroyed() {
        {
            // The scope ends right after the calls, most likely with work still waiting, so the
            // destructor has to finish all of it before it returns; the store opened afterwards
            // must find 50 tries.
            HistoryThread thread(path());
            for (int n = 0; n < 50; ++n)
                thread.AddTry("r" + std::to_string(n), Try(1000, n, 1));
        }
        HistoryStore store(path());
        QCOMPARE(store.Load().tries.size(), 50u);
    }
};

// Gives the tests a QCoreApplication, which the thread's signals and the path to the probe need,
// without asking for a display.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "test_history_store.moc"
