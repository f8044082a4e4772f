#pragma once
// The few file operations the settings store needs, each telling why it
// failed in the store's own terms.

#include "core/store_failure.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace pm {

// On Windows, virus scanners, the search indexer, backup tools and
// spreadsheets open the files the game writes, and Windows refuses them to
// others for a moment: a call refused so is tried again, in growing steps,
// until this many milliseconds have passed, unless told otherwise. Elsewhere
// no program holds a file against another, and the wait is not used.
inline constexpr int kHeldFileWaitMs = 1000;

// The bytes of `path`, at most `maxBytes` of them; none when there is no file
// (a dangling link included).
struct ReadResult {
    std::optional<QByteArray> bytes;
    std::optional<StoreFailure> failure;
};
ReadResult ReadUpTo(const QString& path, qint64 maxBytes, int heldWaitMs = kHeldFileWaitMs);

// Makes the folder and the folders above it.
std::optional<StoreFailure> MakeFolders(const QString& folder);

// Replaces `path` by `bytes` in one step: written beside it under a name of
// the program's own, synced, then renamed over it. A failure leaves the old
// file whole and no temporary file behind; a kill may leave one, which
// RemoveDeadSaves clears.
std::optional<StoreFailure> ReplaceFile(const QString& path, const QByteArray& bytes,
                                        int heldWaitMs = kHeldFileWaitMs);

// The name beside `path` that this process's save writes first: a name only
// the program makes, "<file>.pellimoran-save-<process id>".
QString SavePathOf(const QString& path);

// Whether `path` is absolute and named as SavePathOf names a save of the
// process `pid`.
bool IsSaveOf(const QString& path, qint64 pid);

// Removes what saves of `path` that were killed left behind: files named as
// SavePathOf names them, and nothing else. Call it only while no save of
// `path` can run.
void RemoveDeadSaves(const QString& path);

// Whether this user may write to the file, or make files in the folder,
// `path`, as the system decides it: on Windows, by the access lists too.
bool MayWrite(const QString& path);

// Whether a process of that number is running.
bool ProcessIsRunning(qint64 pid);

// What tells one file from another, whatever its name: the device (the
// volume) and the file's number on it; none when it cannot be read.
using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;
std::optional<FileIdentity> IdentityOf(const QString& path);

// An advisory lock on a file that stays in place. The kernel frees it when
// the holder's process ends, however it ends, so no lock outlives its holder.
class FileLock {
public:
    explicit FileLock(QString path) : path_(std::move(path)) {}
    ~FileLock() { unlock(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    enum class Try { Locked, Busy, Failed };
    // Never waits. On Failed, `failure` says why.
    Try tryLock(StoreFailure& failure);
    void unlock() noexcept;

private:
    QString path_;
    qintptr handle_ = -1;
};

} // namespace pm
