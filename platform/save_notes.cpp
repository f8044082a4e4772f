#include "platform/save_notes.h"

#include "platform/file_system.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace pm {

namespace {

// A note is "<process id>-<number>.note"; it holds the temporary file's path.
const QRegularExpression kNoteName(QStringLiteral("^([0-9]{1,19})-[0-9]+\\.note$"));

// No path is longer than this; a longer note is no note of the program's.
constexpr qint64 kMaxNoteSize = 65536;

} // namespace

std::optional<StoreFailure> SaveNotes::Replace(const QString& path, const QByteArray& bytes) {
    static QAtomicInteger<quint64> count;
    const QString note = folder_ + QStringLiteral("/%1-%2.note")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(count.fetchAndAddRelaxed(1));
    // Without a note the save still goes ahead: the file matters more than
    // what a kill might leave.
    bool noted = false;
    if (!MakeFolders(folder_)) {
        QFile file(note);
        noted = file.open(QIODevice::WriteOnly) &&
                file.write(QFileInfo(SavePathOf(path)).absoluteFilePath().toUtf8()) >= 0 &&
                file.flush();
        file.close();
        if (!noted)
            QFile::remove(note);
    }
    const std::optional<StoreFailure> failure = ReplaceFile(path, bytes, heldWaitMs_);
    if (noted)
        QFile::remove(note);
    return failure;
}

void SaveNotes::RemoveLeftovers() {
    QDir folder(folder_);
    for (const QString& name : folder.entryList({QStringLiteral("*.note")}, QDir::Files)) {
        const QRegularExpressionMatch match = kNoteName.match(name);
        if (!match.hasMatch())
            continue;
        bool number = false;
        const qint64 pid = match.captured(1).toLongLong(&number);
        if (!number || ProcessIsRunning(pid))
            continue; // its save may be going on
        QFile note(folder.filePath(name));
        if (!note.open(QIODevice::ReadOnly) || note.size() > kMaxNoteSize)
            continue;
        const QString temporary = QString::fromUtf8(note.readAll());
        note.close();
        const QFileInfo file(temporary);
        if (IsSaveOf(temporary, pid) && file.isFile() && !file.isSymLink())
            QFile::remove(temporary);
        folder.remove(name);
    }
}

} // namespace pm
