// Windows: the file operations on the Win32 calls, each failure named by its
// GetLastError code (windows_errors.h), and LockFileEx for the lock. Every
// path reaches Windows in its long form (windows_paths.h).
#include "platform/file_system.h"
#include "platform/windows_errors.h"
#include "platform/windows_paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include <windows.h>
// windows.h names its own ReplaceFile macro after ReplaceFileW.
#undef ReplaceFile

namespace pm {

namespace {

using Cause = StoreFailure::Cause;

// A path in the form the Win32 calls take, alive as long as the object.
class Wide {
public:
    explicit Wide(const QString& path) : path_(Win32Path(path)) {}
    operator const wchar_t*() const { return path_.c_str(); }

private:
    std::wstring path_;
};

// A refusal by another program holding the file is tried again in steps
// growing from the first to the longest (kHeldFileWaitMs, file_system.h).
constexpr DWORD kFirstRetryMs = 10;
constexpr DWORD kLongestRetryMs = 250;

// Whether `path` is there to be refused: a file being deleted is still
// there, and Windows denies access to it until its last holder closes it.
bool IsThere(const QString& path) {
    if (GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD code = GetLastError();
    return code == ERROR_ACCESS_DENIED || code == ERROR_DELETE_PENDING;
}

// Whether a failure of a call on `path` may pass when another program lets
// the file go.
bool MayPass(DWORD code, const QString& path) {
    switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_DELETE_PENDING:
    case ERROR_USER_MAPPED_FILE:
        return true;
    case ERROR_ACCESS_DENIED: // a file being deleted; never a missing file
        return IsThere(path);
    default:
        return false;
    }
}

// Runs `attempt` (which returns 0 or the failure's code) again while its
// failure may pass, for `waitMs` in all at most; returns its last result.
template <typename Attempt> DWORD Retried(const QString& path, int waitMs, Attempt&& attempt) {
    DWORD code = attempt();
    const DWORD budget = static_cast<DWORD>(std::max(0, waitMs));
    DWORD waited = 0;
    for (DWORD step = kFirstRetryMs; waited < budget && code != 0 && MayPass(code, path);
         step = std::min(2 * step, kLongestRetryMs)) {
        const DWORD wait = std::min(step, budget - waited);
        Sleep(wait);
        waited += wait;
        code = attempt();
    }
    return code;
}

// The system's own words for `code`, in the language of the system.
std::string SystemText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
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

// Windows refuses to replace a file that another program holds open with
// ERROR_ACCESS_DENIED, as it refuses a file the user may not write. Asked
// for the right to delete the file, a held file shows itself by a sharing
// violation.
DWORD ReplaceRefusal(DWORD code, const wchar_t* target) {
    if (code != ERROR_ACCESS_DENIED)
        return code;
    const HANDLE file =
        CreateFileW(target, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return code;
    }
    const DWORD why = GetLastError();
    return why == ERROR_SHARING_VIOLATION || why == ERROR_DELETE_PENDING ? why : code;
}

} // namespace

ReadResult ReadUpTo(const QString& path, qint64 maxBytes, int heldWaitMs) {
    if (IsFolder(path))
        return {
            std::nullopt,
            StoreFailure{Cause::FolderInPlace, QDir::toNativeSeparators(path).toStdString(), {}}};
    const Wide wide(path);
    QByteArray bytes;
    bool found = true;
    const DWORD code = Retried(path, heldWaitMs, [&]() -> DWORD {
        bytes.clear();
        Handle file{CreateFileW(wide, GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (file.h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            found = error != ERROR_FILE_NOT_FOUND;
            return found ? error : 0;
        }
        char buffer[16384];
        while (bytes.size() < maxBytes) {
            DWORD got = 0;
            if (!ReadFile(
                    file.h, buffer,
                    static_cast<DWORD>(std::min<qint64>(sizeof buffer, maxBytes - bytes.size())),
                    &got, nullptr))
                return GetLastError();
            if (got == 0)
                break;
            bytes.append(buffer, got);
        }
        return 0;
    });
    if (code == ERROR_PATH_NOT_FOUND) {
        const StoreFailure failure = FailureOf(code, path, Cause::Unreadable);
        // No folder yet: no file yet.
        if (failure.cause != Cause::FileInPlaceOfFolder)
            return {};
        return {std::nullopt, failure};
    }
    if (code != 0)
        return {std::nullopt, FailureOf(code, path, Cause::Unreadable)};
    if (!found)
        return {};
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
        return IsFolder(folder)
                   ? std::nullopt
                   : std::optional(StoreFailure{Cause::FileInPlaceOfFolder,
                                                QDir::toNativeSeparators(folder).toStdString(),
                                                {}});
    return FailureOf(code, folder);
}

std::optional<StoreFailure> ReplaceFile(const QString& path, const QByteArray& bytes,
                                        int heldWaitMs) {
    const Wide wide(path);
    const DWORD attributes = GetFileAttributesW(wide);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return StoreFailure{Cause::FolderInPlace, QDir::toNativeSeparators(path).toStdString(), {}};
    // The player made the file read-only: Windows refuses to replace it, and
    // so does the game, also where the file system would allow it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return FailureOf(ERROR_ACCESS_DENIED, path);
    const QString temporary = SavePathOf(path);
    const Wide wideTemporary(temporary);
    Handle file{INVALID_HANDLE_VALUE};
    if (const DWORD code = Retried(temporary, heldWaitMs, [&]() -> DWORD {
            file.h = CreateFileW(wideTemporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            return file.h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        }))
        return FailureOf(code, path);
    // Every step is checked: an unchecked flush is how a full disk turns a
    // good file into an empty one.
    DWORD error = WriteAll(file.h, bytes);
    if (error == 0 && !FlushFileBuffers(file.h))
        error = GetLastError();
    if (const DWORD closed = file.close(); error == 0)
        error = closed;
    if (error == 0)
        error = Retried(path, heldWaitMs, [&]() -> DWORD {
            return MoveFileExW(wideTemporary, wide,
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                       ? 0
                       : ReplaceRefusal(GetLastError(), wide);
        });
    if (error != 0) {
        Retried(temporary, heldWaitMs,
                [&]() -> DWORD { return DeleteFileW(wideTemporary) ? 0 : GetLastError(); });
        return FailureOf(error, path);
    }
    return std::nullopt;
}

namespace {

// Whether the access list of `wide` lets this process's user write to the
// file, or make files in the folder: its token checked against the file's
// security descriptor, as Windows checks it at an open.
bool AccessListAllows(const Wide& wide, bool folder) {
    const SECURITY_INFORMATION asked =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    GetFileSecurityW(wide, asked, nullptr, 0, &size);
    if (size == 0)
        return true; // a file system without access lists (FAT): nothing denies
    std::vector<char> descriptor(size);
    if (!GetFileSecurityW(wide, asked, descriptor.data(), size, &size))
        return true;
    HANDLE process = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &process))
        return true;
    HANDLE token = nullptr;
    const bool duplicated = DuplicateToken(process, SecurityImpersonation, &token);
    CloseHandle(process);
    if (!duplicated)
        return true;
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                            FILE_ALL_ACCESS};
    DWORD wanted = folder ? FILE_ADD_FILE : FILE_WRITE_DATA;
    MapGenericMask(&wanted, &mapping);
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = TRUE;
    const bool checked = AccessCheck(descriptor.data(), token, wanted, &mapping, &privileges,
                                     &privilegesSize, &granted, &allowed);
    CloseHandle(token);
    return !checked || allowed;
}

bool IsRefusal(DWORD code) { return code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT; }

} // namespace

bool MayWrite(const QString& path) {
    const Wide wide(path);
    const DWORD attributes = GetFileAttributesW(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    if (!folder && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    if (!AccessListAllows(wide, folder))
        return false;
    // What no access list tells (a write-protected medium): a try. In a
    // folder, a file of the program's own that goes when closed, even by a
    // kill; a file is opened for writing and left as it is.
    const HANDLE file =
        folder
            ? CreateFileW(
                  Wide(path + QStringLiteral("/.pellimoran-probe-%1").arg(GetCurrentProcessId())),
                  GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                  nullptr)
            : CreateFileW(wide, GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return !IsRefusal(GetLastError()); // held or already there: not refused
    CloseHandle(file);
    return true;
}

bool ProcessIsRunning(qint64 pid) {
    if (pid <= 0 || pid > qint64(MAXDWORD))
        return false;
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER; // refused: it runs
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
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
        const Wide wide(path_);
        HANDLE file = INVALID_HANDLE_VALUE;
        if (const DWORD code = Retried(path_, kHeldFileWaitMs, [&]() -> DWORD {
                file = CreateFileW(wide, GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
                return file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
            })) {
            failure = FailureOf(code, path_);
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
