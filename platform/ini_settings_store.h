#pragma once

#include "core/services.h"
#include "platform/ini_codec.h"

#include <QString>

#include <map>
#include <memory>

class QLockFile;

namespace pm {

// The per-user settings store: one file per application,
// $XDG_CONFIG_HOME/<app>/<app>.ini (~/.config when the variable is unset).
//
// Saved texts are staged in memory and written by Commit in one atomic
// replacement of the file: written beside it, flushed, synced, renamed, then
// read back. A failed commit leaves the old file whole. A symbolic link in
// place of the file stays, and its target gets the new file.
//
// Lock holds <app>.ini.writer-lock beside the file, so copies of the program
// take turns at read-change-write; a lock left by a killed process is taken
// over at once, and the temporary files of saves that were killed are
// removed while the lock is held.
class IniSettingsStore : public SettingsStore {
public:
    // `root` is the folder that holds the per-application folders; empty
    // means the user's configuration folder. `lockWait` bounds Lock's wait.
    explicit IniSettingsStore(QString root = {}, int lockWaitMs = 5000);
    ~IniSettingsStore() override;

    std::string GetSetting(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& fallback) override;
    void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& text) override;
    void Commit() override;
    void Lock(const std::string& app) override;
    void Unlock(const std::string& app) noexcept override;

    QString FilePath(const QString& app) const;
    QString LockPath(const QString& app) const;

    // A larger file is corrupt: only this much of it is read.
    static constexpr qint64 kMaxFileSize = 1 << 20;

private:
    IniFile ReadFile(const QString& app) const;
    void WriteFile(const QString& app, const IniFile& contents) const;

    QString root_;
    int lockWaitMs_;
    std::map<QString, IniFile> staged_; // by application
    std::map<QString, std::unique_ptr<QLockFile>> locks_;
};

} // namespace pm
