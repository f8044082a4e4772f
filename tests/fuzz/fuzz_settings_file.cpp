// libFuzzer: any bytes as the settings file on disk, read by the program's
// own store. Reading must not crash and always succeeds; the table reads as
// numbers; saved again, the file is clean and reads back as the same table.

#include "core/best_five.h"
#include "platform/ini_settings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// Every input gets a folder of its own under one temporary folder.
const QTemporaryDir& Root() {
    static const QTemporaryDir root;
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!Root().isValid())
        std::abort();
    const QString config = Root().path() + QStringLiteral("/config");
    pm::IniSettingsStore store(config);
    const QString path = store.FilePath(QStringLiteral("Pellimoran"));
    QFile::remove(path);
    {
        QDir().mkpath(config + QStringLiteral("/Pellimoran"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size))
            std::abort();
    }

    pm::GameState read;
    if (pm::LoadRanking(read, store, pm::ClockMode::Shown))
        std::abort(); // a file that is there always reads

    // A total that takes no place saves the table as it was read...
    pm::GameState state;
    state.totalPoint = std::numeric_limits<std::int32_t>::min();
    if (pm::MergeTotal(state, store).failure)
        std::abort();
    // ...and a fresh store reads the same numbers from the clean file.
    pm::IniSettingsStore again(config);
    pm::GameState back;
    if (pm::LoadRanking(back, again, pm::ClockMode::Shown))
        std::abort();
    for (int k = 0; k < 5; ++k)
        if (back.rank[pm::ClockMode::Shown](k) != read.rank[pm::ClockMode::Shown](k))
            std::abort();
    return 0;
}
