/*
 * Sorts Windows error codes into the store's causes with a single switch that keeps no state.
 */
#include "platform/windows_errors.h"

#include <windows.h>

namespace pm {

namespace {
// winerror.h names it; MinGW's copy does not.
constexpr unsigned long kDiskQuotaExceeded = 1295;
} // namespace

StoreFailure::Cause CauseOfWindowsError(unsigned long code, StoreFailure::Cause otherwise) {
    using Cause = StoreFailure::Cause;
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
        return Cause::NoSpace;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
        return Cause::NotAllowed;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_DELETE_PENDING:
    case ERROR_USER_MAPPED_FILE:
        return Cause::InUse;
    // The path is there but is not a folder, unlike the next case, where part of it is missing.
    case ERROR_DIRECTORY:
        return Cause::FileInPlaceOfFolder;
    case ERROR_PATH_NOT_FOUND:
        return Cause::NoFolder;
    case ERROR_FILE_TOO_LARGE:
        return Cause::FileTooLarge;
    default:
        // ERROR_FILE_NOT_FOUND, for one, is not listed and comes back as the caller's own
        // `otherwise`.
        return otherwise;
    }
}

} // namespace pm
