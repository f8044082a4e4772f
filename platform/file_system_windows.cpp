// Windows: the file operations on the Win32 calls, each failure named by its
// GetLastError code (windows_errors.h), and LockFileEx for the lock.
#include "platform/file_system.h"
#include "platform/windows_errors.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>
// windows.h names its own ReplaceFile macro after ReplaceFileW.
#undef ReplaceFile

namespace pm {

namespace {

using Cause = StoreFailure::Cause;

const wchar_t* Wide(const QString& path) { return reinterpret_cast<const wchar_t*>(path.utf16()); }

// The system's own words for `code`, in the language of the system.
std::string SystemText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
            FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString words = length > 0 ? QString::fromWCharArray(text, length).trimmed()
                               : QStringLiteral("Windows error %1").arg(code);
    LocalFree(text);
    return words.toStdString();
}

StoreFailure FailureOf(DWORD code, const QString& path, Cause otherwise = Cause::Unforeseen) {
    Cause cause = CauseOfWindowsError(code, otherwise);
    // A path through a file where a folder should be is "not found" to Windows.
    if (code == ERROR_PATH_NOT_FOUND || code == ERROR_DIRECTORY) {
        QFileInfo parent(QFileInfo(path).absolutePath());
        while (!parent.exists() && !parent.isRoot())
            parent = QFileInfo(parent.absolutePath());
        if (parent.exists() && !parent.isDir())
            cause = Cause::FileInPlaceOfFolder;
    }
    return {cause, QDir::toNativeSeparators(path).toStdString(), SystemText(code)};
}

bool IsFolder(const QString& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Closes the handle when it goes.
struct Handle {
    HANDLE h;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    // The first failure of closing, or 0.
    DWORD close() {
        const DWORD error = CloseHandle(h) ? 0 : GetLastError();
        h = INVALID_HANDLE_VALUE;
        return error;
    }
};

DWORD WriteAll(HANDLE file, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(file, at, static_cast<DWORD>(std::min<qint64>(left, 1 << 20)), &written,
                       nullptr))
            return GetLastError();
        if (written == 0)
            return ERROR_DISK_FULL;
        at += written;
        left -= written;
    }
    return 0;
}

} // namespace

ReadResult ReadUpTo(const QString& path, qint64 maxBytes) {
    if (IsFolder(path))
        return {std::nullopt,
                StoreFailure{Cause::FolderInPlace, QDir::toNativeSeparators(path).toStdString(), {}}};
    Handle file{CreateFileW(Wide(path), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND)
            return {};
        if (code == ERROR_PATH_NOT_FOUND) {
            const StoreFailure failure = FailureOf(code, path, Cause::Unreadable);
            // No folder yet: no file yet.
            if (failure.cause != Cause::FileInPlaceOfFolder)
                return {};
            return {std::nullopt, failure};
        }
        return {std::nullopt, FailureOf(code, path, Cause::Unreadable)};
    }
    QByteArray bytes;
    char buffer[16384];
    while (bytes.size() < maxBytes) {
        DWORD got = 0;
        if (!ReadFile(file.h, buffer,
                      static_cast<DWORD>(std::min<qint64>(sizeof buffer, maxBytes - bytes.size())),
                      &got, nullptr))
            return {std::nullopt, FailureOf(GetLastError(), path, Cause::Unreadable)};
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    return {bytes, std::nullopt};
}

std::optional<StoreFailure> MakeFolders(const QString& folder) {
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && GetFileAttributesW(Wide(parent)) == INVALID_FILE_ATTRIBUTES)
        if (auto failure = MakeFolders(parent))
            return failure;
    if (CreateDirectoryW(Wide(folder), nullptr))
        return std::nullopt;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS)
        return IsFolder(folder) ? std::nullopt
                                : std::optional(StoreFailure{
                                      Cause::FileInPlaceOfFolder,
                                      QDir::toNativeSeparators(folder).toStdString(), {}});
    return FailureOf(code, folder);
}

std::optional<StoreFailure> ReplaceFile(const QString& path, const QByteArray& bytes) {
    const DWORD attributes = GetFileAttributesW(Wide(path));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return StoreFailure{Cause::FolderInPlace, QDir::toNativeSeparators(path).toStdString(), {}};
    // The player made the file read-only: Windows refuses to replace it, and
    // so does the game, also where the file system would allow it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return FailureOf(ERROR_ACCESS_DENIED, path);
    const QString temporary = SavePathOf(path);
    Handle file{CreateFileW(Wide(temporary), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE)
        return FailureOf(GetLastError(), path);
    // Every step is checked: an unchecked flush is how a full disk turns a
    // good file into an empty one.
    DWORD error = WriteAll(file.h, bytes);
    if (error == 0 && !FlushFileBuffers(file.h))
        error = GetLastError();
    if (const DWORD closed = file.close(); error == 0)
        error = closed;
    if (error == 0 && !MoveFileExW(Wide(temporary), Wide(path),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        DeleteFileW(Wide(temporary));
        return FailureOf(error, path);
    }
    return std::nullopt;
}

std::optional<FileIdentity> IdentityOf(const QString& path) {
    // No access asked: only the file's information, also of a folder.
    Handle file{CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    BY_HANDLE_FILE_INFORMATION info{};
    if (file.h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file.h, &info))
        return std::nullopt;
    return FileIdentity(info.dwVolumeSerialNumber,
                        (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

FileLock::Try FileLock::tryLock(StoreFailure& failure) {
    if (handle_ < 0) {
        // Opened for reading: a lock file that exists is enough, even where
        // it cannot be written.
        const HANDLE file =
            CreateFileW(Wide(path_), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            failure = FailureOf(GetLastError(), path_);
            return Try::Failed;
        }
        handle_ = reinterpret_cast<qintptr>(file);
    }
    OVERLAPPED at{};
    if (LockFileEx(reinterpret_cast<HANDLE>(handle_),
                   LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return Try::Locked;
    const DWORD code = GetLastError();
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
        return Try::Busy;
    failure = FailureOf(code, path_);
    unlock();
    return Try::Failed;
}

void FileLock::unlock() noexcept {
    if (handle_ >= 0)
        CloseHandle(reinterpret_cast<HANDLE>(handle_)); // frees the lock
    handle_ = -1;
}

} // namespace pm
