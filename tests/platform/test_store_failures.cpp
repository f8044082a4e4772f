// A best-five table that cannot be saved stays on disk as it was, and the
// player is told; a damaged file reads as defined numbers and the next save
// leaves a clean one; a symbolic link in place of the file stays a link.

#include "core/best_five.h"
#include "platform/ini_codec.h"
#include "platform/ini_settings_store.h"
#include "tests/platform/small_disk.h"
#include "tests/platform/store_fixture.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <iterator>
#include <linux/capability.h>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace pm;

namespace {

// Makes every write past `bytes` fail with EFBIG, as a full disk would, even
// for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

// Root reads every file whatever its permissions; without the two
// capabilities that let it, this thread is refused as any user would be.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutPermissionOverride() {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

// Where a failing save is tried: the store's folders, and what each fault
// needs to stay in place until the save has failed.
struct Scene {
    QString root, folder, path;
    std::optional<SmallDisk> disk;
    std::optional<FileSizeLimit> limit;
    bool restorePermissions = false;
    bool unreadable = false; // the table loses its permissions once it is read for comparison
    std::optional<WithoutPermissionOverride> noOverride;
};

using Cause = StoreFailure::Cause;

// One fault: how it is made (false: this system cannot make it), what the
// store must say, and whether the table was read before the save failed.
struct Fault {
    const char* name;
    bool (*arrange)(Scene&);
    Cause cause;
    bool tableRead;
    bool failureNamesTheFolder; // else the table's file
};

bool ReadOnlyFolder(Scene& s) {
    s.disk.emplace(s.root);
    WriteTable(s.root, kOldTable);
    if (s.disk->mounted())
        return s.disk->makeReadOnly();
    if (::geteuid() == 0)
        return false; // root ignores permissions and cannot mount here
    s.restorePermissions = true;
    return QFile::setPermissions(s.folder, QFile::ReadOwner | QFile::ExeOwner);
}

bool FileInPlaceOfFolder(Scene& s) { return FileWhereTheFolderShouldBe(s.folder); }

bool FolderWhereTheFileShouldBe(Scene& s) { return QDir().mkpath(s.path); }

bool FullDisk(Scene& s) {
    s.disk.emplace(s.root);
    if (!s.disk->mounted())
        return false;
    WriteTable(s.root, kOldTable);
    s.disk->fill(0);
    return true;
}

// One page for a part of the file: the write itself fails.
bool NearlyFullDisk(Scene& s) {
    s.disk.emplace(s.root);
    if (!s.disk->mounted())
        return false;
    WriteTable(s.root, kOldTable, QByteArray(12000, 'p'));
    s.disk->fill(1);
    return true;
}

// The table is there, but nobody may read or write it.
bool NoPermission(Scene& s) {
    WriteTable(s.root, kOldTable);
    s.unreadable = true;
    return true;
}

// Writes fail past 4 KiB, even for root.
bool SizeLimit(Scene& s) {
    WriteTable(s.root, kOldTable, QByteArray(12000, 'p'));
    s.limit.emplace(4096);
    return true;
}

const Fault kFaults[] = {
    {"read-only folder", ReadOnlyFolder, Cause::NotAllowed, true, false},
    {"a file where the folder should be", FileInPlaceOfFolder, Cause::FileInPlaceOfFolder, false,
     true},
    {"a folder where the file should be", FolderWhereTheFileShouldBe, Cause::FolderInPlace, false,
     false},
    {"full disk", FullDisk, Cause::NoSpace, true, false},
    {"part of the file fits", NearlyFullDisk, Cause::NoSpace, true, false},
    {"writes fail past 4 KiB", SizeLimit, Cause::FileTooLarge, true, false},
    {"a table without permissions", NoPermission, Cause::NotAllowed, false, false},
};

} // namespace

class TestStoreFailures : public StoreTest {
    Q_OBJECT

private slots:
    void aFailedSaveLeavesTheTableAndSaysWhy_data() {
        QTest::addColumn<int>("fault");
        for (int i = 0; i < int(std::size(kFaults)); ++i)
            QTest::newRow(kFaults[i].name) << i;
    }
    void aFailedSaveLeavesTheTableAndSaysWhy() {
        QFETCH(int, fault);
        const Fault& f = kFaults[fault];
        Scene scene{root(), folder(), path(), {}, {}, false, false, {}};
        if (!f.arrange(scene))
            QSKIP("this system cannot make the fault here (mounting or permissions)");
        const QByteArray before = ReadAll(path());
        const QStringList filesBefore = QDir(folder()).entryList(QDir::Files);
        if (scene.unreadable) {
            QVERIFY(QFile::setPermissions(path(), {}));
            scene.noOverride.emplace();
        }

        IniSettingsStore store(root(), 1000);
        if (scene.unreadable) { // read as the defaults, and told why
            GameState read;
            const std::optional<StoreFailure> failure =
                LoadRanking(read, store, pm::ClockMode::Shown);
            QVERIFY(failure);
            QCOMPARE(failure->cause, f.cause);
            QCOMPARE(read.rank[ClockMode::Shown](0), 280000);
        }
        GameState state;
        state.totalPoint = 310000;
        const MergeOutcome outcome = MergeTotal(state, store);
        scene.limit.reset();
        scene.noOverride.reset();
        if (scene.unreadable) { // never overwritten, nor given other permissions
            // The mode bits themselves: QFileInfo's "user" bits say what this
            // process may do, and root, its capabilities back, may do all.
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(path()).constData(), &info), 0);
            QCOMPARE(info.st_mode & 07777u, 0u);
            QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner));
        }

        QCOMPARE(outcome.place, f.tableRead ? std::optional<std::int32_t>(1) : std::nullopt);
        QVERIFY(outcome.failure);
        QCOMPARE(outcome.failure->cause, f.cause);
        QCOMPARE(QString::fromStdString(outcome.failure->path),
                 f.failureNamesTheFolder ? folder() : path());
        QCOMPARE(ReadAll(path()), before);
        QStringList filesAfter = QDir(folder()).entryList(QDir::Files);
        filesAfter.removeOne("Pellimoran.ini.writer-lock"); // the lock file stays for good
        QCOMPARE(filesAfter, filesBefore);                  // nothing else left behind
        QCOMPARE(state.unsavedTotals[ClockMode::Shown], std::vector<std::int32_t>{310000});
        // The failed texts are not left staged: a read sees the file plus the
        // kept total, once.
        GameState again = state;
        LoadRanking(again, store, pm::ClockMode::Shown);
        QCOMPARE(again.rank[ClockMode::Shown](0), 310000);
        QCOMPARE(again.rank[ClockMode::Shown](1), before.isEmpty() ? 280000 : 300000);
        if (scene.restorePermissions) // lets the folder be cleaned up
            QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void aDamagedFileReadsAsDefinedNumbersAndTheNextSaveCleansIt_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("ranks"); // as the table reads

        const QList<int> defaults{280000, 270000, 260000, 250000, 240000};
        QByteArray noise(4096, 0);
        QRandomGenerator random(20261213);
        for (char& byte : noise)
            byte = static_cast<char>(random.bounded(256));
        const QByteArray good = "[Ranking]\nran0=\" 300000\"\nran1=\" 290000\"\nran2=\" 280000\"\n"
                                "ran3=\" 270000\"\nran4=\" 260000\"\n";

        QTest::newRow("empty") << QByteArray() << defaults;
        QTest::newRow("random bytes") << noise << defaults;
        QTest::newRow("random bytes after the header")
            << QByteArray("[Ranking]\n") + noise << defaults;
        QTest::newRow("cut off in a value") << good.left(good.indexOf("ran3") + 10)
                                            << QList<int>{300000, 290000, 280000, 270, 240000};
        QTest::newRow("unbalanced quote") << QByteArray("[Ranking]\nran0=\" 290000\nran1=\"\"\"\n")
                                          << QList<int>{290000, 0, 260000, 250000, 240000};
        QTest::newRow("NUL bytes") << QByteArray("[Ranking]\nran0=\" 29\0\0\"\nran1\0=5\n\0", 33)
                                   << QList<int>{280000, 270000, 260000, 250000, 240000};
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Ranking]\nran0=290000\n")
                                         << QList<int>{290000, 270000, 260000, 250000, 240000};
        QTest::newRow("no section header") << QByteArray("ran0=290000\nran1=1\n") << defaults;
        QTest::newRow("other section") << QByteArray("[Rank]\nran0=290000\n") << defaults;
        QTest::newRow("duplicate keys, the last counts")
            << QByteArray("[Ranking]\nran0=1\nran0=290000\n[Ranking]\nran1=7\n")
            << QList<int>{290000, 7, 260000, 250000, 240000};
        QTest::newRow("not numbers") << QByteArray("[Ranking]\nran0=abc\nran1=\nran2=--5\n")
                                     << QList<int>{0, 0, 0, 250000, 240000};
        QTest::newRow("signs, fractions, exponents")
            << QByteArray("[Ranking]\nran0=-5\nran1=2.5\nran2=3.5\nran3=2.9e5\nran4=1E-3\n")
            << QList<int>{-5, 2, 4, 290000, 0};
        QTest::newRow("beyond 32 bits")
            << QByteArray("[Ranking]\nran0=99999999999\nran1=-99999999999\nran2=1e999\n")
            << QList<int>{2147483647, -2147483647 - 1, 2147483647, 250000, 240000};
        QTest::newRow("nearer zero than any double")
            << QByteArray("[Ranking]\nran0=1e-400\nran1=-1e-400\nran2=1e-320\nran3=4.9e-324\n"
                          "ran4=2e-308\n")
            << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("CRLF line ends") << QByteArray("[Ranking]\r\nran0=\" 290000\"\r\n")
                                        << QList<int>{290000, 270000, 260000, 250000, 240000};
    }
    void aDamagedFileReadsAsDefinedNumbersAndTheNextSaveCleansIt() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, ranks);
        QDir().mkpath(folder());
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        IniSettingsStore store(root());
        GameState state;
        QCOMPARE(LoadRanking(state, store, pm::ClockMode::Shown), std::nullopt);
        for (int k = 0; k < 5; ++k)
            QCOMPARE(state.rank[ClockMode::Shown](k), ranks[k]);

        state.totalPoint = -2147483647 - 1; // takes no place: the table is saved as read
        QCOMPARE(MergeTotal(state, store), MergeOutcome{});
        QByteArray clean = "[Ranking]\n";
        for (int k = 0; k < 5; ++k)
            clean += QStringLiteral("ran%1=\"%2%3\"\n")
                         .arg(k)
                         .arg(ranks[k] >= 0 ? " " : "")
                         .arg(ranks[k])
                         .toUtf8();
        const QByteArray after = ReadAll(path());
        QVERIFY2(after.endsWith(clean), after.constData());
        QCOMPARE(ParseIni(after).value("Ranking").size(), 5);
        QCOMPARE(FormatIni(ParseIni(after)), after); // nothing but clean entries
    }

    void aSymbolicLinkStaysALinkAndItsTargetGetsTheTable() {
        const QString elsewhere = tmp_.path() + "/elsewhere";
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(QFile::link("../../elsewhere/real.ini", path()));
        WriteTable(root(), kOldTable); // through the link, before the target exists

        IniSettingsStore store(root());
        GameState state;
        state.totalPoint = 295000;
        QCOMPARE(MergeTotal(state, store), (MergeOutcome{2, std::nullopt}));

        const QFileInfo link(path());
        QVERIFY(link.isSymLink());
        QCOMPARE(link.symLinkTarget(), elsewhere + "/real.ini");
        QCOMPARE(ParseIni(ReadAll(elsewhere + "/real.ini")).value("Ranking").value("ran1"),
                 QStringLiteral(" 295000"));
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::System),
                 (QStringList{"Pellimoran.ini", "Pellimoran.ini.writer-lock"}));
    }
};

QTEST_GUILESS_MAIN(TestStoreFailures)
#include "test_store_failures.moc"
