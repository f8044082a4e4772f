#pragma once

#include "core/history.h"
#include "core/history_digest.h"
#include "core/store_failure.h"
#include "platform/file_system.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace pm {

// The history could not be opened, read or written; failure() says why.
class HistoryError : public std::runtime_error {
public:
    explicit HistoryError(StoreFailure failure)
        : std::runtime_error(failure.systemText), failure_(std::move(failure)) {}
    const StoreFailure& failure() const { return failure_; }

private:
    StoreFailure failure_;
};

// The play history in an SQLite file, $XDG_DATA_HOME/Pellimoran/history.sqlite3
// (~/.local/share when the variable is unset), through Qt SQL.
//
// Opened at the first call, never before. Several copies of the program may
// write to one file at once: it is kept in WAL mode, every write is one
// immediate transaction, and a copy waits up to busyTimeoutMs for another's,
// the first opening's switch of a new file to WAL included.
// The layout carries its version in `PRAGMA user_version`; an older file is
// brought forward step by step, a newer one is left alone. Beside the tries
// and rounds the file keeps their counts (the digest), updated with every
// write in the same transaction, so that the figures of a long history are
// read without reading every try.
//
// A file that turns out to be damaged, or not to be a database at all, is
// moved aside under a new name beside it (never deleted), and a new history
// is begun in its place; the call that found it then goes on, and
// TakeMovedAside() tells where the old file went.
//
// Not thread-safe: one store belongs to one thread, which must also destroy it.
class HistoryStore {
public:
    // The number of steps the layout has taken.
    static const int kSchemaVersion;
    static constexpr int kBusyTimeoutMs = 5000;

    static QString DefaultPath();

    explicit HistoryStore(QString path = DefaultPath(), int busyTimeoutMs = kBusyTimeoutMs);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Records a try of the round `roundKey`, a key unique to that round
    // (record.roundId is ignored); returns the round's id.
    std::int64_t AddTry(const std::string& roundKey, const history::TryRecord& record);
    // Records how the round `roundKey` ended; returns the round as stored.
    history::RoundRecord EndRound(const std::string& roundKey, const history::RoundEnding& ending);
    history::Records Load();
    // The digest of the whole history, with the last `keep` finished rounds
    // of each target and clock.
    history::Digest ReadDigest(std::size_t keep);
    // Removes every try and round.
    void Clear();

    // Where a damaged file was moved since the last call; empty if none.
    QString TakeMovedAside();

    // How long a write waits for another copy's, from now on.
    void SetBusyTimeout(int ms);

    // Called each time the opening finds another copy switching the same
    // file to WAL, before it waits to try again; tests hold the other copy
    // there until this one has met it.
    void SetMetOtherCopy(std::function<void()> met);

    bool isOpen() const { return open_; }
    void Close();

private:
    template <typename F> auto Run(F&& work);
    void Open();
    void SwitchToWal();
    int Version();
    void Migrate();
    void MoveAside();

    QString path_;
    int busyTimeoutMs_;
    QString connection_;
    bool open_ = false;
    QString movedAside_;
    std::optional<FileIdentity> identity_;
    std::function<void()> metOtherCopy_;
    static constexpr unsigned long kSwitchRetryMs = 5;
};

} // namespace pm
