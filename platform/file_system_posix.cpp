/*
 * Does the store's file work with POSIX calls and turns errno values into causes the window can
 * put into words. Reads are capped; a write goes to a temporary file that is synced and then
 * renamed over the target, so a reader finds either the old bytes or the new ones. The lock lives
 * on an open descriptor, which is why closing it is how unlocking is done.
 */
#include "platform/file_system.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pm {

namespace {

using Cause = StoreFailure::Cause;

// `otherwise` counts only for errors the switch does not list: a read that fails with EIO becomes
// Unreadable, while EACCES becomes NotAllowed whichever fallback was passed.
StoreFailure FailureOf(int error, const QString& path, Cause otherwise = Cause::Unforeseen) {
    Cause cause = otherwise;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        cause = Cause::NoSpace;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        cause = Cause::NotAllowed;
        break;
    case EISDIR:
        cause = Cause::FolderInPlace;
        break;
    case ENOTDIR:
        cause = Cause::FileInPlaceOfFolder;
        break;
    case EFBIG:
        cause = Cause::FileTooLarge;
        break;
    case ENOENT:
        cause = Cause::NoFolder;
        break;
    default:
        break;
    }
    return {cause, QDir::toNativeSeparators(path).toStdString(), std::strerror(error)};
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

int WriteAll(int fd, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno and could repeat without end, so it is reported as a
        // full disk.
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        at += written;
        left -= written;
    }
    return 0;
}

} // namespace

ReadResult ReadUpTo(const QString& path, qint64 maxBytes, int /*heldWaitMs*/) {
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Caught before FailureOf, which would name it NoFolder; the result then holds neither
        // bytes nor a failure.
        if (errno == ENOENT)
            return {};
        return {std::nullopt, FailureOf(errno, path, Cause::Unreadable)};
    }
    ReadResult result;
    struct stat info {};
    // Opening a folder for reading succeeds, so it is recognised only here.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        result.failure = FailureOf(EISDIR, path);
    } else {
        QByteArray bytes;
        char buffer[16384];
        // With maxBytes 20000, a full first read takes 16384 and the next asks for at most 3616; a
        // longer file is cut there without a failure.
        while (bytes.size() < maxBytes) {
            const ssize_t got = ::read(
                fd, buffer,
                static_cast<size_t>(std::min<qint64>(sizeof buffer, maxBytes - bytes.size())));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                result.failure = FailureOf(errno, path, Cause::Unreadable);
                break;
            }
            if (got == 0)
                break;
            bytes.append(buffer, got);
        }
        if (!result.failure)
            result.bytes = bytes;
    }
    ::close(fd);
    return result;
}

std::optional<StoreFailure> MakeFolders(const QString& folder) {
    const QString parent = QFileInfo(folder).absolutePath();
    // The root is its own parent, which ends the recursion.
    if (parent != folder) {
        struct stat info {};
        if (::stat(Native(parent).constData(), &info) != 0)
            if (auto failure = MakeFolders(parent))
                return failure;
    }
    if (::mkdir(Native(folder).constData(), 0777) == 0)
        return std::nullopt;
    // Kept before stat can overwrite errno. mkdir also fails when the folder already exists, even
    // if another process made it a moment ago, and that counts as success.
    const int error = errno;
    struct stat info {};
    if (::stat(Native(folder).constData(), &info) == 0)
        return S_ISDIR(info.st_mode) ? std::nullopt : std::optional(FailureOf(ENOTDIR, folder));
    return FailureOf(error, folder);
}

std::optional<StoreFailure> ReplaceFile(const QString& path, const QByteArray& bytes,
                                        int /*heldWaitMs*/) {
    const QByteArray temporaryName = Native(SavePathOf(path));
    // The new file keeps the old one's permissions.
    mode_t mode = 0666;
    struct stat old {};
    if (::stat(Native(path).constData(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            return FailureOf(EISDIR, path);
        mode = old.st_mode & 07777;
    }
    const int fd =
        ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return FailureOf(errno, path);
    // Every step is checked: an unchecked sync is how a full disk turns a
    // good file into an empty one.
    int error = WriteAll(fd, bytes);
    // Synced before the rename, or after a crash the name could point at bytes that never reached
    // the disk.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporaryName.constData(), Native(path).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporaryName.constData());
        return FailureOf(error, path);
    }
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(Native(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a folder that cannot be opened or synced is not
    // reported.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

bool MayWrite(const QString& path) { return ::access(Native(path).constData(), W_OK) == 0; }

// Zero and negative numbers are refused first, since kill would take them for process groups.
bool ProcessIsRunning(qint64 pid) {
    // Signal 0 only asks; a process of another user refuses it but runs.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::optional<FileIdentity> IdentityOf(const QString& path) {
    struct stat info {};
    if (::stat(Native(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity(info.st_dev, info.st_ino);
}

FileLock::Try FileLock::tryLock(StoreFailure& failure) {
    // A Busy attempt leaves the file open, so the next one goes straight to flock.
    if (handle_ < 0) {
        // Opened for reading: a lock file that exists is enough, even where
        // it cannot be written.
        const int fd = ::open(Native(path_).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            failure = FailureOf(errno, path_);
            return Try::Failed;
        }
        handle_ = fd;
    }
    while (::flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return Try::Busy;
        failure = FailureOf(errno, path_);
        // Runs after errno has been read, since close may change it; the next attempt then opens
        // the file afresh.
        unlock();
        return Try::Failed;
    }
    return Try::Locked;
}

void FileLock::unlock() noexcept {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_)); // frees the lock
    handle_ = -1;
}

} // namespace pm
