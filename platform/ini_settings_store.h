#pragma once

#include "ini_codec.h"
#include "services.h"

#include <QString>

#include <map>

namespace pm {

// The stored file exists but cannot be read: nothing may overwrite it.
class SettingsReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The per-user settings store: one file per application,
// $XDG_CONFIG_HOME/<app>/<app>.ini (~/.config when the variable is unset).
//
// Saved texts are staged in memory and written by Commit in one atomic
// replacement of the file: written beside it, flushed, synced, renamed, then
// read back. A failed commit leaves the old file whole and keeps the staged
// texts, so this run still sees them and the next commit writes them.
class IniSettingsStore : public SettingsStore {
public:
    // `root` is the folder that holds the per-application folders; empty
    // means the user's configuration folder.
    explicit IniSettingsStore(QString root = {});

    std::string GetSetting(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& fallback) override;
    void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& text) override;
    void Commit() override;

    QString FilePath(const QString& app) const;

private:
    IniFile ReadFile(const QString& app) const;
    void WriteFile(const QString& app, const IniFile& contents) const;

    QString root_;
    std::map<QString, IniFile> staged_; // by application
};

} // namespace pm
