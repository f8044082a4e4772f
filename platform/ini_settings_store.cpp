#include "ini_settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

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

} // namespace

IniSettingsStore::IniSettingsStore(QString root) : root_(std::move(root)) {
    if (root_.isEmpty())
        root_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString IniSettingsStore::FilePath(const QString& app) const {
    return root_ + u'/' + app + u'/' + app + QStringLiteral(".ini");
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
    for (auto it = staged_.begin(); it != staged_.end();) {
        IniFile contents;
        try {
            contents = ReadFile(it->first);
        } catch (const SettingsReadError& error) {
            throw SettingsWriteError(error.what());
        }
        for (auto s = it->second.cbegin(); s != it->second.cend(); ++s)
            for (auto k = s->cbegin(); k != s->cend(); ++k)
                contents[s.key()][k.key()] = k.value();
        WriteFile(it->first, contents);
        it = staged_.erase(it);
    }
}

IniFile IniSettingsStore::ReadFile(const QString& app) const {
    QFile file(FilePath(app));
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsReadError(
            (file.fileName() + QStringLiteral(": ") + file.errorString()).toStdString());
    return ParseIni(file.readAll());
}

void IniSettingsStore::WriteFile(const QString& app, const IniFile& contents) const {
    const QString path = FilePath(app);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        WriteFailed(path, QStringLiteral("cannot create the folder"));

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
