#include "platform/ini_settings_store.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <optional>

namespace pm {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

[[noreturn]] void WriteFailed(const QString& path, const QString& reason) {
    throw SettingsWriteError((path + QStringLiteral(": ") + reason).toStdString());
}

std::optional<std::string> Lookup(const IniFile& file, const QString& section, const QString& key) {
    const auto s = file.constFind(section);
    if (s == file.cend())
        return std::nullopt;
    const auto k = s->constFind(key);
    if (k == s->cend())
        return std::nullopt;
    return k->toStdString();
}

void MakeFolderOf(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        WriteFailed(path, QStringLiteral("cannot create the folder"));
}

// Where a new file must go: through a symbolic link to its target, so the
// link stays a link.
QString WritePath(const QString& path) {
    QString target = path;
    for (int hops = 0; hops < 40 && QFileInfo(target).isSymLink(); ++hops)
        target = QFileInfo(target).symLinkTarget();
    return target;
}

// A save killed midway leaves its temporary file (<name>.XXXXXX) beside the
// file. Every save of the table runs under the lock, so while it is held any
// such file is dead.
void RemoveDeadSaves(const QString& path) {
    const QFileInfo file(WritePath(path));
    QDir folder = file.absoluteDir();
    const QString pattern = file.fileName() + QStringLiteral(".??????");
    for (const QString& name : folder.entryList({pattern}, QDir::Files | QDir::Hidden))
        folder.remove(name);
}

} // namespace

IniSettingsStore::IniSettingsStore(QString root, int lockWaitMs)
    : root_(std::move(root)), lockWaitMs_(lockWaitMs) {
    if (root_.isEmpty())
        root_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::FilePath(const QString& app) const {
    return root_ + u'/' + app + u'/' + app + QStringLiteral(".ini");
}

QString IniSettingsStore::LockPath(const QString& app) const {
    return FilePath(app) + QStringLiteral(".writer-lock");
}

std::string IniSettingsStore::GetSetting(const std::string& app, const std::string& section,
                                         const std::string& key, const std::string& fallback) {
    if (const auto staged = staged_.find(Q(app)); staged != staged_.end())
        if (const auto text = Lookup(staged->second, Q(section), Q(key)))
            return *text;
    return Lookup(ReadFile(Q(app)), Q(section), Q(key)).value_or(fallback);
}

void IniSettingsStore::SaveSetting(const std::string& app, const std::string& section,
                                   const std::string& key, const std::string& text) {
    staged_[Q(app)][Q(section)][Q(key)] = Q(text);
}

void IniSettingsStore::Commit() {
    auto staged = std::move(staged_);
    staged_.clear();
    for (const auto& [app, texts] : staged) {
        IniFile contents;
        try {
            contents = ReadFile(app);
        } catch (const SettingsReadError& error) {
            throw SettingsWriteError(error.what());
        }
        for (auto s = texts.cbegin(); s != texts.cend(); ++s)
            for (auto k = s->cbegin(); k != s->cend(); ++k)
                contents[s.key()][k.key()] = k.value();
        WriteFile(app, contents);
    }
}

void IniSettingsStore::Lock(const std::string& app) {
    const QString path = LockPath(Q(app));
    MakeFolderOf(path);
    auto lock = std::make_unique<QLockFile>(path);
    // QLockFile's own wait doubles its pauses up to seconds; a holder that
    // takes the lock again soon after would keep it from us. Short pauses
    // with a random length give every waiting copy its turn.
    const QDeadlineTimer deadline(lockWaitMs_);
    while (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError || deadline.hasExpired())
            break;
        QThread::usleep(QRandomGenerator::global()->bounded(500, 5000));
    }
    if (lock->isLocked()) {
        locks_[Q(app)] = std::move(lock);
        RemoveDeadSaves(FilePath(Q(app)));
        return;
    }
    switch (lock->error()) {
    case QLockFile::LockFailedError:
        WriteFailed(path, QStringLiteral("another copy of the program is saving the table"));
    case QLockFile::PermissionError:
        WriteFailed(path, QStringLiteral("permission denied"));
    default:
        WriteFailed(path, QStringLiteral("cannot create the lock file"));
    }
}

void IniSettingsStore::Unlock(const std::string& app) noexcept { locks_.erase(Q(app)); }

IniFile IniSettingsStore::ReadFile(const QString& app) const {
    QFile file(FilePath(app));
    if (!QFileInfo(file).exists()) // follows a link: a dangling one is no file yet
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsReadError(
            (file.fileName() + QStringLiteral(": ") + file.errorString()).toStdString());
    return ParseIni(file.read(kMaxFileSize));
}

void IniSettingsStore::WriteFile(const QString& app, const IniFile& contents) const {
    const QString path = WritePath(FilePath(app));
    MakeFolderOf(path);

    // Every step is checked: an unchecked flush is how a full disk turns a
    // good file into an empty one.
    const QByteArray bytes = FormatIni(contents);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        WriteFailed(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        WriteFailed(path, reason);
    }
    if (!file.commit())
        WriteFailed(path, file.errorString());

    if (ReadFile(app) != contents)
        WriteFailed(path, QStringLiteral("the file does not read back as written"));
}

} // namespace pm
