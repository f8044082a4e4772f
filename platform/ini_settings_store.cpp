#include "platform/ini_settings_store.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <optional>

namespace pm {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::optional<std::string> Lookup(const IniFile& file, const QString& section, const QString& key) {
    const auto s = file.constFind(section);
    if (s == file.cend())
        return std::nullopt;
    const auto k = s->constFind(key);
    if (k == s->cend())
        return std::nullopt;
    return k->toStdString();
}

void ThrowIfFailed(const std::optional<StoreFailure>& failure) {
    if (failure)
        throw SettingsWriteError(*failure);
}

// Where a new file must go: through a symbolic link to its target, so the
// link stays a link.
QString WritePath(const QString& path) {
    QString target = path;
    for (int hops = 0; hops < 40 && QFileInfo(target).isSymLink(); ++hops)
        target = QFileInfo(target).symLinkTarget();
    return target;
}

} // namespace

IniSettingsStore::IniSettingsStore(QString root, int lockWaitMs, int heldWaitMs)
    : root_(std::move(root)), lockWaitMs_(lockWaitMs), heldWaitMs_(heldWaitMs) {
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
    if (const auto held = held_.find(Q(app)); held != held_.end())
        return Lookup(Contents(Q(app), held->second.contents), Q(section), Q(key))
            .value_or(fallback);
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
            // Under the lock the file cannot have changed since it was read.
            const auto held = held_.find(app);
            contents = held != held_.end() ? Contents(app, held->second.contents) : ReadFile(app);
        } catch (const SettingsReadError& error) {
            throw SettingsWriteError(error.failure());
        }
        for (auto s = texts.cbegin(); s != texts.cend(); ++s)
            for (auto k = s->cbegin(); k != s->cend(); ++k)
                contents[s.key()][k.key()] = k.value();
        if (const auto held = held_.find(app); held != held_.end())
            held->second.contents.reset(); // read afresh if asked again
        WriteFile(app, contents);
    }
}

void IniSettingsStore::Lock(const std::string& app) {
    const QString path = LockPath(Q(app));
    ThrowIfFailed(MakeFolders(QFileInfo(path).absolutePath()));
    auto lock = std::make_unique<FileLock>(path);
    // The player knows the table's file, not the lock's: failures name it.
    const std::string table = QDir::toNativeSeparators(FilePath(Q(app))).toStdString();
    // A holder keeps the lock for one read and write, a few milliseconds;
    // short pauses of random length give every waiting copy its turn.
    const QDeadlineTimer deadline(lockWaitMs_);
    StoreFailure failure;
    for (;;) {
        const FileLock::Try result = lock->tryLock(failure);
        if (result == FileLock::Try::Locked)
            break;
        if (result == FileLock::Try::Failed) {
            failure.path = table;
            throw SettingsWriteError(failure);
        }
        if (deadline.hasExpired())
            throw SettingsWriteError(
                StoreFailure{StoreFailure::Cause::OtherCopySaving, table, "the lock is held"});
        QThread::usleep(QRandomGenerator::global()->bounded(200, 2000));
    }
    held_[Q(app)] = Held{std::move(lock), std::nullopt};
    // Nothing else can be saving now: what a killed save left is dead. The
    // ".rmlock" is what the lock of earlier versions left when killed.
    RemoveDeadSaves(WritePath(FilePath(Q(app))));
    QFile::remove(path + QStringLiteral(".rmlock"));
}

void IniSettingsStore::Unlock(const std::string& app) noexcept { held_.erase(Q(app)); }

const IniFile& IniSettingsStore::Contents(const QString& app, std::optional<IniFile>& cache) {
    if (!cache)
        cache = ReadFile(app);
    return *cache;
}

IniFile IniSettingsStore::ReadFile(const QString& app) {
    ++fileReads_;
    const ReadResult read = ReadUpTo(FilePath(app), kMaxFileSize, heldWaitMs_);
    if (read.failure)
        throw SettingsReadError(*read.failure);
    return read.bytes ? ParseIni(*read.bytes) : IniFile();
}

void IniSettingsStore::WriteFile(const QString& app, const IniFile& contents) {
    ++fileWrites_;
    const QString path = WritePath(FilePath(app));
    ThrowIfFailed(MakeFolders(QFileInfo(path).absolutePath()));
    ThrowIfFailed(ReplaceFile(path, FormatIni(contents), heldWaitMs_));
    // The file is replaced now: a read-back that fails leaves it unverified,
    // not unsaved.
    IniFile back;
    try {
        back = ReadFile(app);
    } catch (const SettingsReadError& error) {
        throw SettingsUnverifiedError(error.failure());
    }
    if (back != contents)
        throw SettingsUnverifiedError(StoreFailure{StoreFailure::Cause::NotAsWritten,
                                                   QDir::toNativeSeparators(path).toStdString(),
                                                   "the file does not read back as written"});
}

} // namespace pm
