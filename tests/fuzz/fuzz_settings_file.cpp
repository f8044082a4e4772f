// libFuzzer: any bytes as the settings file. Reading must not crash, the
// table must read as numbers, and what is read must write out and read back
// unchanged (so a save after a damaged read leaves a clean file).

#include "core/best_five.h"
#include "platform/ini_codec.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The store's lookup over the parsed file, as the program reads it.
struct ParsedStore : pm::SettingsStore {
    const pm::IniFile& file;
    explicit ParsedStore(const pm::IniFile& f) : file(f) {}
    std::string GetSetting(const std::string&, const std::string& section, const std::string& key,
                           const std::string& fallback) override {
        const auto s = file.constFind(QString::fromStdString(section));
        if (s == file.cend() || !s->contains(QString::fromStdString(key)))
            return fallback;
        return s->value(QString::fromStdString(key)).toStdString();
    }
    void SaveSetting(const std::string&, const std::string&, const std::string&,
                     const std::string&) override {}
    void Commit() override {}
    void Lock(const std::string&) override {}
    void Unlock(const std::string&) noexcept override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const pm::IniFile file = pm::ParseIni(bytes);
    if (pm::ParseIni(pm::FormatIni(file)) != file)
        std::abort();

    ParsedStore store(file);
    pm::GameState state;
    if (pm::LoadRanking(state, store))
        std::abort(); // parsed texts always read
    return 0;
}
