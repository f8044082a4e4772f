#include "platform/history_store.h"

#include "platform/history_schema.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace pm {

namespace {

using history::AbandonReason;
using history::RoundOutcome;

// A statement failed; `code` is SQLite's primary result code.
struct SqlFailure {
    int code = 0;
    QString text;
};

constexpr int kSqlitePerm = 3, kSqliteBusy = 5, kSqliteLocked = 6, kSqliteReadOnly = 8,
              kSqliteIoErr = 10, kSqliteCorrupt = 11, kSqliteFull = 13, kSqliteCantOpen = 14,
              kSqliteAuth = 23, kSqliteNotADb = 26;

[[noreturn]] void Fail(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Extended result codes carry the primary code in their low byte.
    throw SqlFailure{ok ? code & 0xff : -1, error.text()};
}

bool IsDamage(const SqlFailure& failure) {
    return failure.code == kSqliteCorrupt || failure.code == kSqliteNotADb;
}

// Why a statement failed, as the player is told it; SQLite's own words only
// for what is not foreseen here.
StoreFailure FailureOf(const SqlFailure& failure, const QString& path) {
    using Cause = StoreFailure::Cause;
    StoreFailure told{Cause::Unforeseen, QDir::toNativeSeparators(path).toStdString(),
                      failure.text.toStdString()};
    switch (failure.code) {
    case kSqlitePerm:
    case kSqliteReadOnly:
    case kSqliteAuth:
        told.cause = Cause::NotAllowed;
        break;
    case kSqliteBusy:
    case kSqliteLocked:
        told.cause = Cause::OtherCopySaving;
        break;
    case kSqliteFull:
        told.cause = Cause::NoSpace;
        break;
    case kSqliteCantOpen: {
        // The file, or its journal beside it, could not be made or opened:
        // most often the folder or the file may not be written, by its
        // permissions or, on Windows, by its access list.
        const QFileInfo file(path);
        const bool allowed =
            MayWrite(file.absolutePath()) && (!file.exists() || MayWrite(file.absoluteFilePath()));
        told.cause = allowed ? Cause::CannotOpen : Cause::NotAllowed;
        break;
    }
    case kSqliteIoErr:
        told.cause = Cause::DiskError;
        break;
    case kSqliteCorrupt:
    case kSqliteNotADb:
        told.cause = Cause::Damaged;
        break;
    default:
        break;
    }
    return told;
}

HistoryError Failed(StoreFailure::Cause cause, const QString& path) {
    return HistoryError({cause, QDir::toNativeSeparators(path).toStdString(), {}});
}

QSqlQuery Exec(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        Fail(query.lastError());
    return query;
}

// A prepared statement, bound in order and run.
QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, std::initializer_list<QVariant> values) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        Fail(query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        Fail(query.lastError());
    return query;
}

// One transaction: what it reads is of one moment, and what it writes is
// written whole by Commit() or not at all. A write takes the file's write lock
// at once, so two copies never both read and then both try to write; a read
// ends without a commit (nothing to keep).
class Transaction {
public:
    enum class Kind { Read, Write };
    Transaction(const QSqlDatabase& db, Kind kind) : db_(db) {
        Exec(db_,
             kind == Kind::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    }
    ~Transaction() {
        if (!done_) {
            QSqlQuery rollback(db_);
            rollback.exec(QStringLiteral("ROLLBACK"));
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        Exec(db_, QStringLiteral("COMMIT"));
        done_ = true;
    }

private:
    const QSqlDatabase& db_;
    bool done_ = false;
};

// Each kind of value as it is stored, and back.

// An enumeration: each value beside its stored form.
template <typename Value, typename Stored, std::size_t N>
using Codes = std::array<std::pair<Value, Stored>, N>;

constexpr Codes<RoundOutcome, int, 3> kOutcomes{{
    {RoundOutcome::Open, 0},
    {RoundOutcome::Finished, 1},
    {RoundOutcome::Abandoned, 2},
}};

// The column clock_hidden: 1 for a try or round played with the clock hidden.
constexpr Codes<ClockMode, int, 2> kClockModeCodes{{
    {ClockMode::Shown, 0},
    {ClockMode::Hidden, 1},
}};

constexpr Codes<AbandonReason, const char*, 4> kReasons{{
    {AbandonReason::TargetChanged, "target"},
    {AbandonReason::ClockChanged, "clock"},
    {AbandonReason::Ended, "end"},
    {AbandonReason::Closed, "closed"},
}};

QVariant Stored(RoundOutcome outcome) {
    for (const auto& [value, code] : kOutcomes)
        if (value == outcome)
            return code;
    return kOutcomes[0].second;
}

// An unknown code is an open round.
RoundOutcome OutcomeOf(const QVariant& stored) {
    for (const auto& [value, code] : kOutcomes)
        if (stored.toInt() == code)
            return value;
    return RoundOutcome::Open;
}

QVariant Stored(ClockMode mode) {
    for (const auto& [value, code] : kClockModeCodes)
        if (value == mode)
            return code;
    return kClockModeCodes[0].second;
}

// Whatever is not the clock in view reads as hidden, as the column always
// has.
ClockMode ClockModeOf(const QVariant& stored) {
    for (const auto& [value, code] : kClockModeCodes)
        if (stored.toInt() == code)
            return value;
    return ClockMode::Hidden;
}

QVariant Stored(const std::optional<AbandonReason>& reason) {
    if (reason)
        for (const auto& [value, text] : kReasons)
            if (value == *reason)
                return QString::fromLatin1(text);
    return QVariant(QMetaType::fromType<QString>());
}

std::optional<AbandonReason> ReasonOf(const QVariant& stored) {
    for (const auto& [value, text] : kReasons)
        if (stored.toString() == QLatin1String(text))
            return value;
    return std::nullopt;
}

QVariant Stored(const std::optional<std::int32_t>& n) {
    return n ? QVariant(*n) : QVariant(QMetaType::fromType<int>());
}

std::optional<std::int32_t> OptionalOf(const QVariant& stored) {
    if (stored.isNull())
        return std::nullopt;
    return stored.toInt();
}

QVariant Stored(std::int32_t n) { return n; }
QVariant Stored(std::int64_t n) { return QVariant::fromValue<qint64>(n); }
QVariant Stored(const std::string& s) { return QString::fromStdString(s); }

// A time (ms since 1970) as ISO 8601 UTC text.
QVariant StoredTime(std::int64_t ms) { return QString::fromStdString(history::IsoUtcText(ms)); }

// SQL for the milliseconds since 1970 of the ISO 8601 text in `column`,
// worked out by SQLite (faster than reading a text a row); NULL when it
// holds no time.
QString MsOf(const char* column) {
    return QStringLiteral("CAST(round((julianday(%1) - 2440587.5) * 86400000.0) AS INTEGER)")
        .arg(QLatin1String(column));
}

// A round and a try as a query reads them: its columns, and its record
// from a row of them.
QString RoundColumns() {
    return QStringLiteral("id, target_ms, total, place, outcome, abandon_reason, %1, clock_hidden")
        .arg(MsOf("ended_at"));
}

history::RoundRecord RoundOf(const QSqlQuery& row) {
    history::RoundRecord r;
    r.id = row.value(0).toLongLong();
    r.targetMs = row.value(1).toInt();
    r.total = row.value(2).toInt();
    r.place = OptionalOf(row.value(3));
    r.outcome = OutcomeOf(row.value(4));
    r.abandonReason = ReasonOf(row.value(5));
    if (const QVariant ended = row.value(6); !ended.isNull())
        r.endedMs = ended.toLongLong();
    r.clockMode = ClockModeOf(row.value(7));
    return r;
}

QString TryColumns() {
    return QStringLiteral("IFNULL(%1, 0), target_ms, recorded_ms, error_ms, points, round_id,"
                          " number, clock_hidden")
        .arg(MsOf("at"));
}

history::TryRecord TryOf(const QSqlQuery& row) {
    history::TryRecord t;
    t.atMs = row.value(0).toLongLong();
    t.targetMs = row.value(1).toInt();
    t.recordedMs = row.value(2).toInt();
    t.errorMs = row.value(3).toInt();
    t.points = row.value(4).toInt();
    t.roundId = row.value(5).toLongLong();
    t.numberInRound = row.value(6).toInt();
    t.clockMode = ClockModeOf(row.value(7));
    return t;
}

// Reads every row of `query` with `read`.
template <typename Read> void ForEachRow(QSqlQuery& query, Read&& read) {
    while (query.next())
        read(query);
    if (query.lastError().isValid())
        Fail(query.lastError());
}

// A new name beside `path` for a damaged file.
QString AsideName(const QString& path) {
    const QFileInfo file(path);
    const QString stem = file.absolutePath() + u'/' + file.completeBaseName() +
                         QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const QString suffix = u'.' + file.suffix();
    QString name = stem + suffix;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral("-wal"));
         ++n)
        name = stem + QStringLiteral("-%1").arg(n) + suffix;
    return name;
}

HistoryError NewerVersion(const QString& path) {
    return Failed(StoreFailure::Cause::NewerVersion, path);
}

// The digest's pieces, each read in the transaction of ReadDigest.

// The number of the last try, and every try and round counted, in the
// tallies' own order.
void ReadCounts(const QSqlDatabase& db, history::Digest& digest) {
    QSqlQuery last = Exec(db, QStringLiteral("SELECT IFNULL(max(id), 0) FROM tries"));
    digest.lastTry = last.next() ? last.value(0).toLongLong() : 0;
    last.finish();

    QSqlQuery tries = Exec(db, QStringLiteral("SELECT target_ms, clock_hidden, error_ms,"
                                              " tries, first_try FROM try_counts"
                                              " WHERE tries > 0"
                                              " ORDER BY target_ms, clock_hidden, error_ms"));
    history::Tally* tally = nullptr;
    ForEachRow(tries, [&](const QSqlQuery& row) {
        const std::int32_t target = row.value(0).toInt();
        const ClockMode mode = ClockModeOf(row.value(1));
        if (!tally || tally->targetMs != target || tally->clockMode != mode)
            tally = &digest.TallyOf(target, mode);
        tally->errors.emplace_hint(
            tally->errors.end(), row.value(2).toInt(),
            history::Tally::Errors{row.value(3).toLongLong(), row.value(4).toLongLong()});
    });
    QSqlQuery rounds = Exec(db, QStringLiteral("SELECT target_ms, clock_hidden, outcome,"
                                               " rounds FROM round_counts WHERE rounds > 0"));
    ForEachRow(rounds, [&](const QSqlQuery& row) {
        history::Tally& counted = digest.TallyOf(row.value(0).toInt(), ClockModeOf(row.value(1)));
        const RoundOutcome outcome = OutcomeOf(row.value(2));
        if (outcome == RoundOutcome::Finished)
            counted.finishedRounds += row.value(3).toLongLong();
        else if (outcome == RoundOutcome::Abandoned)
            counted.abandonedRounds += row.value(3).toLongLong();
    });
}

// The finished rounds of a tally, in the query's `order`, at most `limit`.
QSqlQuery FinishedRounds(const QSqlDatabase& db, const history::Tally& t, const char* order,
                         std::size_t limit) {
    return Exec(db,
                QStringLiteral("SELECT %1 FROM rounds WHERE outcome = ?"
                               " AND target_ms = ? AND clock_hidden = ? ORDER BY %2 LIMIT %3")
                    .arg(RoundColumns(), QLatin1String(order))
                    .arg(limit),
                {Stored(RoundOutcome::Finished), Stored(t.targetMs), Stored(t.clockMode)});
}

// A tally's two records: its closest try, found by its counts, and its best
// round, by the total (as IsBetterRound orders them).
void ReadRecords(const QSqlDatabase& db, history::Tally& t) {
    if (const std::optional<std::int32_t> error = t.ClosestError()) {
        QSqlQuery closest =
            Exec(db, QStringLiteral("SELECT %1 FROM tries WHERE id = ?").arg(TryColumns()),
                 {Stored(t.errors.at(*error).first)});
        if (closest.next())
            t.closest = TryOf(closest);
    }
    if (t.finishedRounds == 0)
        return;
    QSqlQuery best = FinishedRounds(db, t, "total DESC, id", 1);
    if (best.next())
        t.bestRound = RoundOf(best);
}

// The rounds the line can show (RecentRounds: the query asks for no more of
// each tally than the rule keeps), with their tries.
void ReadRecent(const QSqlDatabase& db, history::Digest& digest) {
    std::vector<history::RoundRecord> offered;
    for (const history::Tally& t : digest.tallies) {
        if (t.finishedRounds == 0)
            continue;
        QSqlQuery last = FinishedRounds(db, t, "id DESC", digest.keep);
        ForEachRow(last, [&](const QSqlQuery& row) { offered.push_back(RoundOf(row)); });
    }
    QSqlQuery open =
        Exec(db, QStringLiteral("SELECT %1 FROM rounds WHERE outcome = ?").arg(RoundColumns()),
             {Stored(RoundOutcome::Open)});
    ForEachRow(open, [&](const QSqlQuery& row) { offered.push_back(RoundOf(row)); });

    std::sort(
        offered.begin(), offered.end(),
        [](const history::RoundRecord& a, const history::RoundRecord& b) { return a.id > b.id; });
    history::RecentRounds rule(digest.keep);
    QStringList ids;
    for (const history::RoundRecord& r : offered)
        if (rule.Keeps(r)) {
            digest.recent.PutRound(r);
            ids << QString::number(r.id);
        }
    if (ids.isEmpty())
        return;
    QSqlQuery theirTries =
        Exec(db, QStringLiteral("SELECT %1 FROM tries WHERE round_id IN (%2) ORDER BY id")
                     .arg(TryColumns(), ids.join(u',')));
    ForEachRow(theirTries,
               [&](const QSqlQuery& row) { digest.recent.tries.push_back(TryOf(row)); });
}

} // namespace

const int HistoryStore::kSchemaVersion = static_cast<int>(HistorySchemaSteps().size());

QString HistoryStore::DefaultPath() {
    // Pellimoran under the user's local data: on Linux $XDG_DATA_HOME, the
    // folder QStandardPaths::AppDataLocation gives with the program's names,
    // whatever names the running program was given; on Windows
    // %LOCALAPPDATA%, beside the best five, where AppDataLocation would be
    // the roaming profile.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Pellimoran/history.sqlite3");
}

HistoryStore::HistoryStore(QString path, int busyTimeoutMs)
    : path_(std::move(path)), busyTimeoutMs_(busyTimeoutMs) {
    static QAtomicInteger<quint64> count;
    connection_ = QStringLiteral("pellimoran-history-%1").arg(count.fetchAndAddRelaxed(1));
}

HistoryStore::~HistoryStore() { Close(); }

void HistoryStore::Close() {
    if (!QSqlDatabase::contains(connection_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
    open_ = false;
}

void HistoryStore::Open() {
    if (open_)
        return;
    const QString folder = QFileInfo(path_).absolutePath();
    if (std::optional<StoreFailure> failure = MakeFolders(folder))
        throw HistoryError(*failure);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        if (!db.isValid()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection_);
            throw Failed(StoreFailure::Cause::NoDatabase, path_);
        }
        db.setDatabaseName(path_);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs_));
        if (!db.open()) {
            const QSqlError error = db.lastError();
            db = QSqlDatabase();
            Close();
            Fail(error);
        }
    }
    open_ = true;
    identity_ = IdentityOf(path_);
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // The first statement reads the file's header: here a file that is not
    // a database shows itself. A newer program's file is left as it is.
    if (Version() > kSchemaVersion)
        throw NewerVersion(path_);
    SwitchToWal();
    Exec(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
    Exec(db, QStringLiteral("PRAGMA foreign_keys=ON"));
    Migrate();
}

void HistoryStore::SwitchToWal() {
    // The first copy to open a new file switches it to WAL, holding the
    // file's write lock for a moment. SQLite does not wait for that lock in
    // the switch (it will not wait for a write lock while it holds a read
    // lock, which could wait forever), so a copy switching the same file at
    // that moment is told at once that the file is locked. It tries again,
    // within the time any write waits for another copy's.
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const QDeadlineTimer deadline(busyTimeoutMs_);
    for (;;) {
        try {
            Exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
            return;
        } catch (const SqlFailure& failure) {
            if (failure.code != kSqliteBusy || deadline.hasExpired())
                throw;
        }
        if (metOtherCopy_)
            metOtherCopy_();
        QThread::msleep(kSwitchRetryMs);
    }
}

int HistoryStore::Version() {
    QSqlQuery query =
        Exec(QSqlDatabase::database(connection_, false), QStringLiteral("PRAGMA user_version"));
    return query.next() ? query.value(0).toInt() : 0;
}

void HistoryStore::Migrate() {
    if (Version() == kSchemaVersion)
        return;
    // Another copy may be doing the same: decide under the write lock.
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    Transaction transaction(db, Transaction::Kind::Write);
    const int from = Version();
    if (from > kSchemaVersion)
        throw NewerVersion(path_);
    for (int step = from; step < kSchemaVersion; ++step)
        for (const char* sql : HistorySchemaSteps()[static_cast<std::size_t>(step)])
            Exec(db, QString::fromLatin1(sql));
    Exec(db, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    transaction.Commit();
}

void HistoryStore::MoveAside() {
    const auto openedIdentity = identity_;
    Close();
    // Another copy may have moved it already and begun a new one: leave that.
    const auto identity = IdentityOf(path_);
    if (!identity || (openedIdentity && identity != openedIdentity))
        return;
    const QString aside = AsideName(path_);
    if (!QFile::rename(path_, aside))
        throw Failed(StoreFailure::Cause::Damaged, path_);
    // Its journal belongs to it, and must not be read into the new file.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFileInfo::exists(path_ + suffix))
            QFile::rename(path_ + suffix, aside + suffix);
    movedAside_ = aside;
}

template <typename F> auto HistoryStore::Run(F&& work) {
    for (int attempt = 0;; ++attempt) {
        try {
            Open();
            return work(QSqlDatabase::database(connection_, false));
        } catch (const SqlFailure& failure) {
            if (IsDamage(failure) && attempt == 0) {
                MoveAside();
                continue;
            }
            // Open again next time: the cause may pass (a full disk, a lock).
            Close();
            throw HistoryError(FailureOf(failure, path_));
        } catch (const HistoryError&) {
            Close();
            throw;
        }
    }
}

std::int64_t HistoryStore::AddTry(const std::string& roundKey, const history::TryRecord& t) {
    return Run([&](const QSqlDatabase& db) {
        Transaction transaction(db, Transaction::Kind::Write);
        Exec(db,
             QStringLiteral("INSERT OR IGNORE INTO rounds (uid, target_ms, clock_hidden)"
                            " VALUES (?, ?, ?)"),
             {Stored(roundKey), Stored(t.targetMs), Stored(t.clockMode)});
        QSqlQuery round =
            Exec(db, QStringLiteral("SELECT id FROM rounds WHERE uid = ?"), {Stored(roundKey)});
        const std::int64_t roundId = round.next() ? round.value(0).toLongLong() : 0;
        round.finish();
        Exec(db,
             QStringLiteral("INSERT INTO tries (round_id, number, at, target_ms, recorded_ms,"
                            " error_ms, points, clock_hidden) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {Stored(roundId), Stored(t.numberInRound), StoredTime(t.atMs), Stored(t.targetMs),
              Stored(t.recordedMs), Stored(t.errorMs), Stored(t.points), Stored(t.clockMode)});
        Exec(db, QStringLiteral("UPDATE rounds SET total = total + ? WHERE id = ?"),
             {Stored(t.points), Stored(roundId)});
        transaction.Commit();
        return roundId;
    });
}

history::RoundRecord HistoryStore::EndRound(const std::string& roundKey,
                                            const history::RoundEnding& e) {
    return Run([&](const QSqlDatabase& db) {
        Transaction transaction(db, Transaction::Kind::Write);
        // A round whose tries were lost (a cleared or new history) is still
        // a round.
        Exec(db, QStringLiteral("INSERT OR IGNORE INTO rounds (uid, target_ms) VALUES (?, ?)"),
             {Stored(roundKey), Stored(e.targetMs)});
        Exec(db,
             QStringLiteral("UPDATE rounds SET total = ?, place = ?, outcome = ?,"
                            " abandon_reason = ?, ended_at = ?, clock_hidden = ? WHERE uid = ?"),
             {Stored(e.total), Stored(e.place), Stored(e.outcome), Stored(e.abandonReason),
              StoredTime(e.atMs), Stored(e.clockMode), Stored(roundKey)});
        QSqlQuery round =
            Exec(db, QStringLiteral("SELECT id FROM rounds WHERE uid = ?"), {Stored(roundKey)});
        history::RoundRecord record{round.next() ? round.value(0).toLongLong() : 0,
                                    e.targetMs,
                                    e.total,
                                    e.outcome,
                                    e.place,
                                    e.abandonReason,
                                    e.atMs,
                                    e.clockMode};
        round.finish();
        transaction.Commit();
        return record;
    });
}

history::Records HistoryStore::Load() {
    return Run([&](const QSqlDatabase& db) {
        history::Records records;
        const Transaction read(db, Transaction::Kind::Read);
        // Room for all of it at once: a vector that grows copies and touches
        // twice the memory.
        QSqlQuery counts = Exec(db, QStringLiteral("SELECT (SELECT count(*) FROM rounds),"
                                                   " (SELECT count(*) FROM tries)"));
        if (counts.next()) {
            records.rounds.reserve(counts.value(0).toULongLong());
            records.tries.reserve(counts.value(1).toULongLong());
        }
        counts.finish();

        QSqlQuery rounds =
            Exec(db, QStringLiteral("SELECT %1 FROM rounds ORDER BY id").arg(RoundColumns()));
        ForEachRow(rounds, [&](const QSqlQuery& row) { records.rounds.push_back(RoundOf(row)); });
        QSqlQuery tries =
            Exec(db, QStringLiteral("SELECT %1 FROM tries ORDER BY id").arg(TryColumns()));
        ForEachRow(tries, [&](const QSqlQuery& row) { records.tries.push_back(TryOf(row)); });
        return records;
    });
}

history::Digest HistoryStore::ReadDigest(std::size_t keep) {
    return Run([&](const QSqlDatabase& db) {
        history::Digest digest;
        digest.keep = keep;
        const Transaction read(db, Transaction::Kind::Read);
        ReadCounts(db, digest);
        for (history::Tally& t : digest.tallies)
            ReadRecords(db, t);
        ReadRecent(db, digest);
        return digest;
    });
}

void HistoryStore::Clear() {
    Run([&](const QSqlDatabase& db) {
        Transaction transaction(db, Transaction::Kind::Write);
        for (const char* table : {"tries", "rounds", "try_counts", "round_counts"})
            Exec(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        transaction.Commit();
    });
}

void HistoryStore::SetBusyTimeout(int ms) {
    busyTimeoutMs_ = ms;
    if (open_) {
        QSqlQuery query(QSqlDatabase::database(connection_, false));
        query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
    }
}

void HistoryStore::SetMetOtherCopy(std::function<void()> met) { metOtherCopy_ = std::move(met); }

QString HistoryStore::TakeMovedAside() { return std::exchange(movedAside_, QString()); }

} // namespace pm
