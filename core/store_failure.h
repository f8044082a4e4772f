#pragma once
// Why a file of the program (the settings or the play history) could not be
// read or written. The store names the cause; the window says it to the
// player in the player's words.

#include <string>

namespace pm {

struct StoreFailure {
    enum class Cause {
        NoSpace,             // the disk or the user's quota is full
        NotAllowed,          // no permission, or a read-only file system
        FolderInPlace,       // a folder stands where the file should be
        FileInPlaceOfFolder, // a file stands where a folder should be
        FileTooLarge,        // the system's limit on a file's size
        OtherCopySaving,     // another copy of the program holds the lock
        InUse,               // another program holds the file and refuses it to others
        Unreadable,          // the file exists but cannot be read
        NotAsWritten,        // the saved file does not read back as written
        NoFolder,            // the folder of a file to write is not there
        CannotOpen,          // the system cannot open the file
        DiskError,           // the disk failed a read or write
        Damaged,             // the file is damaged, and could not be set aside
        NewerVersion,        // a newer version of the program made the file
        NoDatabase,          // the database the history needs is not installed
        Unforeseen,          // anything else: `systemText` says what
    };

    Cause cause = Cause::Unforeseen;
    std::string path;       // the file or folder concerned
    std::string systemText; // the system's own description, for the unforeseen

    bool operator==(const StoreFailure&) const = default;
};

} // namespace pm
