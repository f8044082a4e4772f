#pragma once

#include "core/store_failure.h"
#include "platform/file_system.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pm {

// Saves into a folder the player chose (the CSV export) are noted in a
// folder of the program's own, so that one killed half-way leaves nothing
// behind there: before the temporary file beside the chosen file is made, a
// note in `folder` names it, and once the save is over, however it went, the
// note goes. RemoveLeftovers reads the notes of processes that no longer run
// and removes the files they name, but only a file named as SavePathOf names
// that process's saves, never any other.
class SaveNotes {
public:
    // `heldWaitMs` bounds the wait for a file another program holds
    // (file_system.h).
    explicit SaveNotes(QString folder, int heldWaitMs = kHeldFileWaitMs)
        : folder_(std::move(folder)), heldWaitMs_(heldWaitMs) {}

    // ReplaceFile, noted while it runs.
    std::optional<StoreFailure> Replace(const QString& path, const QByteArray& bytes);
    // Removes what the notes of ended processes name, and those notes.
    void RemoveLeftovers();

    const QString& folder() const { return folder_; }

private:
    QString folder_;
    int heldWaitMs_;
};

} // namespace pm
