#pragma once

#include "core/outside_world.h"
#include "platform/file_system.h"
#include "platform/ini_codec.h"

#include <QString>

#include <map>
#include <memory>

namespace pm {

// The per-user settings store: one file per application,
// $XDG_CONFIG_HOME/<app>/<app>.ini (~/.config when the variable is unset).
//
// Saved texts are staged in memory and written by Commit in one atomic
// replacement of the file: written beside it, synced, renamed, then read
// back. A failed commit leaves the old file whole; a commit whose file was
// replaced but did not read back as written throws SettingsUnverifiedError.
// A symbolic link in place
// of the file stays, and its target gets the new file.
//
// Lock holds a kernel lock on <app>.ini.writer-lock beside the file, so
// copies of the program take turns at read-change-write; the kernel frees it
// when its holder dies. While the lock is held the file is read once and
// Commit writes from that reading, and what killed saves left is removed.
class IniSettingsStore : public SettingsStore {
public:
    // `root` is the folder that holds the per-application folders; empty
    // means the user's configuration folder. `lockWaitMs` bounds Lock's wait,
    // `heldWaitMs` that for a file another program holds (file_system.h).
    explicit IniSettingsStore(QString root = {}, int lockWaitMs = 1000,
                              int heldWaitMs = kHeldFileWaitMs);
    ~IniSettingsStore() override;

    std::string GetSetting(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& fallback) override;
    void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& text) override;
    void Commit() override;
    void Lock(const std::string& app) override;
    void Unlock(const std::string& app) noexcept override;

    QString FilePath(const QString& app) const;
    int lockWaitMs() const { return lockWaitMs_; }
    QString LockPath(const QString& app) const;

    // How many times the file was read and written, for the tests.
    int fileReads() const { return fileReads_; }
    int fileWrites() const { return fileWrites_; }

    // A larger file is corrupt: only this much of it is read.
    static constexpr qint64 kMaxFileSize = 1 << 20;

private:
    struct Held {
        std::unique_ptr<FileLock> lock;
        std::optional<IniFile> contents; // the file as read under the lock
    };

    const IniFile& Contents(const QString& app, std::optional<IniFile>& cache);
    IniFile ReadFile(const QString& app);
    void WriteFile(const QString& app, const IniFile& contents);

    QString root_;
    int lockWaitMs_;
    int heldWaitMs_;
    std::map<QString, IniFile> staged_; // by application
    std::map<QString, Held> held_;      // by application, while locked
    int fileReads_ = 0;
    int fileWrites_ = 0;
};

} // namespace pm
