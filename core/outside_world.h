#pragma once
// What the core needs from the outside world. The Qt program implements these;
// tests drive the core with fakes.

#include "core/store_failure.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace pm {

class TickCounter {
public:
    virtual ~TickCounter() = default;
    // Milliseconds since an arbitrary origin, wrapping at 32 bits.
    virtual std::int32_t GetTickCount() = 0;
};

// The store failed; `failure` says why and where.
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(StoreFailure failure)
        : std::runtime_error(failure.path + ": " + failure.systemText),
          failure_(std::move(failure)) {}
    const StoreFailure& failure() const noexcept { return failure_; }

private:
    StoreFailure failure_;
};

// The stored texts exist but cannot be read: nothing may overwrite them.
class SettingsReadError : public SettingsError {
public:
    using SettingsError::SettingsError;
};

// The settings store could not keep what it was given.
class SettingsWriteError : public SettingsError {
public:
    using SettingsError::SettingsError;
};

// The stored texts were replaced by the new ones, but reading them back
// failed or did not match: they are most likely stored, and only the next
// read can tell.
class SettingsUnverifiedError : public SettingsWriteError {
public:
    using SettingsWriteError::SettingsWriteError;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The text stored under app/section/key, or `fallback` when any is absent.
    // Throws SettingsReadError when the stored texts exist but cannot be read.
    virtual std::string GetSetting(const std::string& app, const std::string& section,
                                   const std::string& key, const std::string& fallback) = 0;
    // Stages a text: later reads in this run see it at once.
    virtual void SaveSetting(const std::string& app, const std::string& section,
                             const std::string& key, const std::string& text) = 0;
    // Writes everything staged in one step, or nothing of it: throws
    // SettingsWriteError with the reason, SettingsUnverifiedError when the
    // step was taken but what it wrote could not be checked. Either way
    // nothing stays staged.
    virtual void Commit() = 0;
    // Holds app's texts against every other copy of the program, so that a
    // read, change and write of them is one step. Waits a moment at most,
    // then throws SettingsWriteError. A holder that dies frees them.
    virtual void Lock(const std::string& app) = 0;
    virtual void Unlock(const std::string& app) noexcept = 0;
};

} // namespace pm
