// Windows: Qt's files, and LockFileEx for the lock. Written from the
// platform's documentation; the tests run on Linux.
#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <windows.h>

namespace pm {

namespace {

using Cause = StoreFailure::Cause;

StoreFailure FailureOf(const QFileDevice& file, const QString& path, Cause otherwise) {
    const Cause cause =
        file.error() == QFileDevice::PermissionsError ? Cause::NotAllowed : otherwise;
    return {cause, QDir::toNativeSeparators(path).toStdString(), file.errorString().toStdString()};
}

} // namespace

ReadResult ReadUpTo(const QString& path, qint64 maxBytes) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (info.isDir())
        return {
            std::nullopt,
            StoreFailure{Cause::FolderInPlace, QDir::toNativeSeparators(path).toStdString(), {}}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, FailureOf(file, path, Cause::Unreadable)};
    return {file.read(maxBytes), std::nullopt};
}

std::optional<StoreFailure> MakeFolders(const QString& folder) {
    if (QFileInfo(folder).isFile())
        return StoreFailure{
            Cause::FileInPlaceOfFolder, QDir::toNativeSeparators(folder).toStdString(), {}};
    if (QDir().mkpath(folder))
        return std::nullopt;
    return StoreFailure{Cause::NotAllowed, QDir::toNativeSeparators(folder).toStdString(), {}};
}

std::optional<StoreFailure> ReplaceFile(const QString& path, const QByteArray& bytes) {
    if (QFileInfo(path).isDir())
        return StoreFailure{Cause::FolderInPlace, QDir::toNativeSeparators(path).toStdString(), {}};
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return FailureOf(file, path, Cause::Unforeseen);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const StoreFailure failure = FailureOf(file, path, Cause::NoSpace);
        file.cancelWriting();
        return failure;
    }
    if (!file.commit())
        return FailureOf(file, path, Cause::Unforeseen);
    return std::nullopt;
}

void RemoveDeadSaves(const QString&) {} // QSaveFile's temporary files are not ours to name

FileLock::Try FileLock::tryLock(StoreFailure& failure) {
    if (handle_ < 0) {
        const HANDLE file =
            CreateFileW(reinterpret_cast<const wchar_t*>(path_.utf16()), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const Cause cause =
                GetLastError() == ERROR_ACCESS_DENIED ? Cause::NotAllowed : Cause::Unforeseen;
            failure = {cause, QDir::toNativeSeparators(path_).toStdString(),
                       "CreateFile " + std::to_string(GetLastError())};
            return Try::Failed;
        }
        handle_ = reinterpret_cast<qintptr>(file);
    }
    OVERLAPPED at{};
    if (LockFileEx(reinterpret_cast<HANDLE>(handle_),
                   LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return Try::Locked;
    if (GetLastError() == ERROR_LOCK_VIOLATION)
        return Try::Busy;
    failure = {Cause::Unforeseen, QDir::toNativeSeparators(path_).toStdString(),
               "LockFileEx " + std::to_string(GetLastError())};
    unlock();
    return Try::Failed;
}

void FileLock::unlock() noexcept {
    if (handle_ >= 0)
        CloseHandle(reinterpret_cast<HANDLE>(handle_)); // frees the lock
    handle_ = -1;
}

} // namespace pm
