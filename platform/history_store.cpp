#include "platform/history_store.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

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

// Every write takes the file's write lock at once, so two copies never both
// read and then both try to write.
class WriteTransaction {
public:
    explicit WriteTransaction(const QSqlDatabase& db) : db_(db) {
        Exec(db_, QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~WriteTransaction() {
        if (!done_) {
            QSqlQuery rollback(db_);
            rollback.exec(QStringLiteral("ROLLBACK"));
        }
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void Commit() {
        Exec(db_, QStringLiteral("COMMIT"));
        done_ = true;
    }

private:
    const QSqlDatabase& db_;
    bool done_ = false;
};

// The layout is reached in steps, one per version; a file of an earlier
// version takes the steps it lacks, in one transaction.
//  1: rounds and their tries.
//  2: the signed error of each try kept as such, and how a round ended
//     (finished, or abandoned and why) in place of an abandoned flag.
//  3: whether each try and round was played with the clock hidden; what
//     came before was played with it in view.
const char* const kStep1[] = {
    "CREATE TABLE rounds ("
    " id INTEGER PRIMARY KEY,"
    " uid TEXT NOT NULL UNIQUE,"
    " target_ms INTEGER NOT NULL,"
    " total INTEGER NOT NULL DEFAULT 0,"
    " place INTEGER,"
    " abandoned INTEGER NOT NULL DEFAULT 0,"
    " ended_at TEXT)",
    "CREATE TABLE tries ("
    " id INTEGER PRIMARY KEY,"
    " round_id INTEGER NOT NULL REFERENCES rounds(id) ON DELETE CASCADE,"
    " number INTEGER NOT NULL,"
    " at TEXT NOT NULL,"
    " target_ms INTEGER NOT NULL,"
    " recorded_ms INTEGER NOT NULL,"
    " points INTEGER NOT NULL)",
};

const char* const kStep2[] = {
    "ALTER TABLE tries ADD COLUMN error_ms INTEGER NOT NULL DEFAULT 0",
    "UPDATE tries SET error_ms = recorded_ms - target_ms",
    "ALTER TABLE rounds ADD COLUMN outcome INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE rounds ADD COLUMN abandon_reason TEXT",
    "UPDATE rounds SET outcome = CASE WHEN abandoned <> 0 THEN 2"
    " WHEN ended_at IS NOT NULL THEN 1 ELSE 0 END",
    "ALTER TABLE rounds DROP COLUMN abandoned",
    "CREATE INDEX tries_by_round ON tries(round_id)",
};

const char* const kStep3[] = {
    "ALTER TABLE tries ADD COLUMN clock_hidden INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE rounds ADD COLUMN clock_hidden INTEGER NOT NULL DEFAULT 0",
};

// Outcomes as stored.
constexpr int kOpen = 0, kFinished = 1, kAbandoned = 2;

int OutcomeCode(RoundOutcome outcome) {
    switch (outcome) {
    case RoundOutcome::Open:
        return kOpen;
    case RoundOutcome::Finished:
        return kFinished;
    case RoundOutcome::Abandoned:
        return kAbandoned;
    }
    return kOpen;
}

RoundOutcome OutcomeOf(int code) {
    switch (code) {
    case kFinished:
        return RoundOutcome::Finished;
    case kAbandoned:
        return RoundOutcome::Abandoned;
    default:
        return RoundOutcome::Open;
    }
}

QVariant ReasonText(const std::optional<AbandonReason>& reason) {
    if (!reason)
        return QVariant(QMetaType::fromType<QString>());
    switch (*reason) {
    case AbandonReason::TargetChanged:
        return QStringLiteral("target");
    case AbandonReason::ClockChanged:
        return QStringLiteral("clock");
    case AbandonReason::Ended:
        return QStringLiteral("end");
    case AbandonReason::Closed:
        return QStringLiteral("closed");
    }
    return {};
}

std::optional<AbandonReason> ReasonOf(const QVariant& text) {
    if (text == QStringLiteral("target"))
        return AbandonReason::TargetChanged;
    if (text == QStringLiteral("clock"))
        return AbandonReason::ClockChanged;
    if (text == QStringLiteral("end"))
        return AbandonReason::Ended;
    if (text == QStringLiteral("closed"))
        return AbandonReason::Closed;
    return std::nullopt;
}

QVariant Optional(const std::optional<std::int32_t>& n) {
    return n ? QVariant(*n) : QVariant(QMetaType::fromType<int>());
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Times are stored as ISO 8601 UTC text.
QString Iso(std::int64_t ms) { return QString::fromStdString(history::IsoUtcText(ms)); }

// SQL for the milliseconds since 1970 of the ISO 8601 text in `column`;
// NULL when it holds no time.
QString MsOf(const char* column) {
    return QStringLiteral("CAST(round((julianday(%1) - 2440587.5) * 86400000.0) AS INTEGER)")
        .arg(QLatin1String(column));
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

} // namespace

QString HistoryStore::DefaultPath() {
    // The same folder as QStandardPaths::AppDataLocation with the program's
    // names, whatever names the running program was given.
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
    Exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    Exec(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
    Exec(db, QStringLiteral("PRAGMA foreign_keys=ON"));
    Migrate();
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
    WriteTransaction transaction(db);
    const int from = Version();
    if (from > kSchemaVersion)
        throw NewerVersion(path_);
    if (from < 1)
        for (const char* sql : kStep1)
            Exec(db, QString::fromLatin1(sql));
    if (from < 2)
        for (const char* sql : kStep2)
            Exec(db, QString::fromLatin1(sql));
    if (from < 3)
        for (const char* sql : kStep3)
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
        WriteTransaction transaction(db);
        Exec(db,
             QStringLiteral("INSERT OR IGNORE INTO rounds (uid, target_ms, clock_hidden)"
                            " VALUES (?, ?, ?)"),
             {Q(roundKey), t.targetMs, int(t.clockHidden)});
        QSqlQuery round =
            Exec(db, QStringLiteral("SELECT id FROM rounds WHERE uid = ?"), {Q(roundKey)});
        const std::int64_t roundId = round.next() ? round.value(0).toLongLong() : 0;
        round.finish();
        Exec(db,
             QStringLiteral("INSERT INTO tries (round_id, number, at, target_ms, recorded_ms,"
                            " error_ms, points, clock_hidden) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {QVariant::fromValue<qint64>(roundId), t.numberInRound, Iso(t.atMs), t.targetMs,
              t.recordedMs, t.errorMs, t.points, int(t.clockHidden)});
        Exec(db, QStringLiteral("UPDATE rounds SET total = total + ? WHERE id = ?"),
             {t.points, QVariant::fromValue<qint64>(roundId)});
        transaction.Commit();
        return roundId;
    });
}

history::RoundRecord HistoryStore::EndRound(const std::string& roundKey,
                                            const history::RoundEnding& e) {
    return Run([&](const QSqlDatabase& db) {
        WriteTransaction transaction(db);
        // A round whose tries were lost (a cleared or new history) is still
        // a round.
        Exec(db, QStringLiteral("INSERT OR IGNORE INTO rounds (uid, target_ms) VALUES (?, ?)"),
             {Q(roundKey), e.targetMs});
        Exec(db,
             QStringLiteral("UPDATE rounds SET total = ?, place = ?, outcome = ?,"
                            " abandon_reason = ?, ended_at = ?, clock_hidden = ? WHERE uid = ?"),
             {e.total, Optional(e.place), OutcomeCode(e.outcome), ReasonText(e.abandonReason),
              Iso(e.atMs), int(e.clockHidden), Q(roundKey)});
        QSqlQuery round =
            Exec(db, QStringLiteral("SELECT id FROM rounds WHERE uid = ?"), {Q(roundKey)});
        history::RoundRecord record{round.next() ? round.value(0).toLongLong() : 0,
                                    e.targetMs,
                                    e.total,
                                    e.outcome,
                                    e.place,
                                    e.abandonReason,
                                    e.atMs,
                                    e.clockHidden};
        round.finish();
        transaction.Commit();
        return record;
    });
}

history::Records HistoryStore::Load() {
    return Run([&](const QSqlDatabase& db) {
        history::Records records;
        // One read transaction: the rounds and tries of one moment.
        Exec(db, QStringLiteral("BEGIN"));
        struct EndRead {
            const QSqlDatabase& db;
            ~EndRead() {
                QSqlQuery end(db);
                end.exec(QStringLiteral("COMMIT"));
            }
        } endRead{db};
        // Room for all of it at once: a vector that grows copies and touches
        // twice the memory.
        QSqlQuery counts = Exec(db, QStringLiteral("SELECT (SELECT count(*) FROM rounds),"
                                                   " (SELECT count(*) FROM tries)"));
        if (counts.next()) {
            records.rounds.reserve(counts.value(0).toULongLong());
            records.tries.reserve(counts.value(1).toULongLong());
        }
        counts.finish();

        // The times come as numbers, worked out by SQLite: a hundred
        // thousand texts would take longer than the rest of the read.
        QSqlQuery rounds =
            Exec(db, QStringLiteral("SELECT id, target_ms, total, place, outcome, abandon_reason, "
                                    "%1, clock_hidden FROM rounds ORDER BY id")
                         .arg(MsOf("ended_at")));
        while (rounds.next()) {
            history::RoundRecord& r = records.rounds.emplace_back();
            r.id = rounds.value(0).toLongLong();
            r.targetMs = rounds.value(1).toInt();
            r.total = rounds.value(2).toInt();
            if (const QVariant place = rounds.value(3); !place.isNull())
                r.place = place.toInt();
            r.outcome = OutcomeOf(rounds.value(4).toInt());
            r.abandonReason = ReasonOf(rounds.value(5));
            if (const QVariant ended = rounds.value(6); !ended.isNull())
                r.endedMs = ended.toLongLong();
            r.clockHidden = rounds.value(7).toInt() != 0;
        }
        if (rounds.lastError().isValid())
            Fail(rounds.lastError());

        QSqlQuery tries = Exec(db, QStringLiteral("SELECT IFNULL(%1, 0), target_ms, recorded_ms,"
                                                  " error_ms, points, round_id, number,"
                                                  " clock_hidden FROM tries"
                                                  " ORDER BY id")
                                       .arg(MsOf("at")));
        while (tries.next()) {
            history::TryRecord& t = records.tries.emplace_back();
            t.atMs = tries.value(0).toLongLong();
            t.targetMs = tries.value(1).toInt();
            t.recordedMs = tries.value(2).toInt();
            t.errorMs = tries.value(3).toInt();
            t.points = tries.value(4).toInt();
            t.roundId = tries.value(5).toLongLong();
            t.numberInRound = tries.value(6).toInt();
            t.clockHidden = tries.value(7).toInt() != 0;
        }
        if (tries.lastError().isValid())
            Fail(tries.lastError());
        return records;
    });
}

void HistoryStore::Clear() {
    Run([&](const QSqlDatabase& db) {
        WriteTransaction transaction(db);
        Exec(db, QStringLiteral("DELETE FROM tries"));
        Exec(db, QStringLiteral("DELETE FROM rounds"));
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

QString HistoryStore::TakeMovedAside() { return std::exchange(movedAside_, QString()); }

} // namespace pm
