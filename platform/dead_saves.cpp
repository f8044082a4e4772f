/*
 * Names the temporary file a save writes beside its target, recognises such a name, and clears
 * leftovers by matching the same pattern.
 */
#include "platform/file_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pm {

namespace {

// "pellimoran-save" says whose the file is; the number is the saving process.
const QString kSaveInfix = QStringLiteral(".pellimoran-save-");

} // namespace

QString SavePathOf(const QString& path) {
    return path + kSaveInfix + QString::number(QCoreApplication::applicationPid());
}

bool IsSaveOf(const QString& path, qint64 pid) {
    const QString suffix = kSaveInfix + QString::number(pid);
    const QString name = QFileInfo(path).fileName();
    // The strict size test refuses a name that is the suffix alone, with no file name before it.
    return QFileInfo(path).isAbsolute() && name.size() > suffix.size() && name.endsWith(suffix);
}

void RemoveDeadSaves(const QString& path) {
    const QFileInfo file(path);
    const QString prefix = file.fileName() + kSaveInfix;
    QDir folder = file.absoluteDir();
    for (const QString& name :
         folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QStringView pid = QStringView(name).mid(prefix.size());
        // The wildcard lets any ending through, so the rest must be digits: "4711" is removed,
        // "12a" or an empty ending stays.
        bool number = !pid.isEmpty();
        for (const QChar c : pid)
            number &= c.isDigit();
        if (number)
            folder.remove(name);
    }
}

} // namespace pm
