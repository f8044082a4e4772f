// The best five and the history on Windows' own calls: LockFileEx held by a
// live copy and by one that was killed, the one-step replace, a read-only
// file, folders named in Japanese with spaces, what stands in the file's or
// the folder's place, and Windows' error codes named as the store's causes.

#include "core/best_five.h"
#include "platform/history_store.h"
#include "platform/ini_codec.h"
#include "platform/ini_settings_store.h"
#include "platform/save_notes.h"
#include "platform/windows_errors.h"
#include "platform/windows_paths.h"
#include "tests/events.h"
#include "tests/guiless_main.h"
#include "tests/platform/store_fixture.h"
#include "ui/messages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <memory>

#include <windows.h>
// windows.h names its own ReplaceFile macro after ReplaceFileW.
#undef ReplaceFile

using namespace pm;
using Cause = StoreFailure::Cause;

namespace {

// A table holding one total, 300000, as Windows writes it (CR LF): the one
// the read-only disk of scripts/test-windows.sh holds too.
QByteArray OneBest() {
    const QByteArray bytes = pm::ReadAll(QStringLiteral(PELLIMORAN_ONE_BEST_INI));
    if (bytes.isEmpty())
        qFatal("cannot read %s", PELLIMORAN_ONE_BEST_INI);
    return bytes;
}

// Ends a round of `total` points on the table under `root`; the store waits
// `lockWaitMs` for the lock and `heldWaitMs` for a file another program
// holds.
MergeOutcome EndRound(const QString& root, std::int32_t total, int lockWaitMs = 1000,
                      int heldWaitMs = kHeldFileWaitMs) {
    IniSettingsStore store(root, lockWaitMs, heldWaitMs);
    GameState state;
    state.totalPoint = total;
    return MergeTotal(state, store);
}

// A save refused by a file another program holds waits a second before it
// tells: checked from below alone (a slow machine waits longer), less what
// the system clock's coarse ticks may take off its sleeps.
constexpr qint64 kAtLeastASecondMs = 900;

// The `number`th try of a round on the five-second target, stopped at `ms`,
// one hundredth of a second from it.
history::TryRecord Tried(int number, int ms) {
    history::TryRecord tried;
    tried.atMs = 1765584000000 + number * 10000;
    tried.targetMs = 5000;
    tried.recordedMs = ms;
    tried.errorMs = std::abs(ms - 5000);
    tried.points = 99999;
    tried.numberInRound = number;
    return tried;
}

} // namespace

Q_DECLARE_METATYPE(Cause)

class TestStoreWindows : public StoreTest {
    Q_OBJECT

private:
    // Another program opens `file` with the sharing named ("none" or
    // "read") for `hold`: milliseconds, or "stdin" until closeWriteChannel.
    void startFileHolder(QProcess& holder, const QString& file, const QString& share,
                         const QString& hold) {
        holder.start(QCoreApplication::applicationDirPath() + "/file_holder",
                     {QDir::toNativeSeparators(file), share, hold});
        QVERIFY(holder.waitForReadyRead(pm::test::kWaitMs));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
    }

    static void addHolderRows() {
        QTest::addColumn<QString>("share");
        QTest::newRow("shared with no one") << "none";
        QTest::newRow("shared for reading") << "read";
    }

    // Whether a save of `file` on another thread of this program is under
    // way, so that the holder is let go while the save waits for it: where
    // the file is shared with no one, the save's first read is refused once
    // the table's lock is taken; otherwise the replacement is refused once
    // the save's own file is written beside it.
    static bool SaveUnderWay(const QString& file, const QString& lock, const QString& share) {
        if (share == QLatin1String("none") && !lock.isEmpty()) {
            FileLock probe(lock);
            StoreFailure failure;
            return probe.tryLock(failure) == FileLock::Try::Busy;
        }
        return QFileInfo::exists(SavePathOf(file));
    }

    QString exportFolder() const { return tmp_.path() + "/書き出し 先"; }
    QString notesFolder() const { return tmp_.path() + "/data/unfinished-exports"; }

private slots:
    void errorCodesNameTheirCauses_data() {
        QTest::addColumn<uint>("code");
        QTest::addColumn<Cause>("cause");
        // The codes as Windows documents them (winerror.h).
        QTest::newRow("ERROR_DISK_FULL") << 112u << Cause::NoSpace;
        QTest::newRow("ERROR_HANDLE_DISK_FULL") << 39u << Cause::NoSpace;
        QTest::newRow("ERROR_DISK_QUOTA_EXCEEDED") << 1295u << Cause::NoSpace;
        QTest::newRow("ERROR_ACCESS_DENIED") << 5u << Cause::NotAllowed;
        QTest::newRow("ERROR_WRITE_PROTECT") << 19u << Cause::NotAllowed;
        QTest::newRow("ERROR_PRIVILEGE_NOT_HELD") << 1314u << Cause::NotAllowed;
        QTest::newRow("ERROR_DIRECTORY") << 267u << Cause::FileInPlaceOfFolder;
        QTest::newRow("ERROR_FILE_TOO_LARGE") << 223u << Cause::FileTooLarge;
        QTest::newRow("ERROR_PATH_NOT_FOUND") << 3u << Cause::NoFolder;
        QTest::newRow("ERROR_SHARING_VIOLATION") << 32u << Cause::InUse;
        QTest::newRow("ERROR_LOCK_VIOLATION") << 33u << Cause::InUse;
        QTest::newRow("ERROR_DELETE_PENDING") << 303u << Cause::InUse;
        QTest::newRow("ERROR_USER_MAPPED_FILE") << 1224u << Cause::InUse;
        QTest::newRow("ERROR_GEN_FAILURE") << 31u << Cause::Unforeseen;
    }
    void errorCodesNameTheirCauses() {
        QFETCH(uint, code);
        QFETCH(Cause, cause);
        QCOMPARE(CauseOfWindowsError(code, Cause::Unforeseen), cause);
    }

    // Where the table is kept when no folder is given: %LOCALAPPDATA%.
    void tableUnderLocalAppData() {
        const QString local = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
        QVERIFY(!local.isEmpty());
        QCOMPARE(IniSettingsStore().FilePath("Pellimoran"), local + "/Pellimoran/Pellimoran.ini");
        QCOMPARE(HistoryStore::DefaultPath(), local + "/Pellimoran/history.sqlite3");
    }

    // As on every platform (liveHolderBlocks), and told in the player's words
    // with the table's Windows path.
    void aLiveHolderMakesTheSaveFailAndTheFileStays() {
        StoreFailure told;
        liveHolderBlocks(ClockMode::Shown, true, 1000, kAtLeastASecondMs,
                         {" 290000", " 5", " 4", " 3", " 2"}, &told);
        if (QTest::currentTestFailed())
            return;
        const QString message = QString::fromStdString(SaveFailedMessage(told, ClockMode::Shown));
        QVERIFY2(message.contains("別に起動しているこのゲームが保存中です。"), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(path())), qPrintable(message));
    }

    // TerminateProcess ends the holder; its handle, and with it the lock,
    // goes at once: a merge that does not wait at all gets it.
    void aKilledHolderFreesTheLockAtOnce() {
        WriteTable(root(), kOldTable);
        QProcess holder;
        startHolder(holder);
        holder.kill();
        QVERIFY(holder.waitForFinished());
        const MergeOutcome outcome = EndRound(root(), 295000, 0);
        QVERIFY(!outcome.failure);
        QCOMPARE(outcome.place, 2);
        QCOMPARE(StoredRanking(),
                 QStringList({" 300000", " 295000", " 290000", " 280000", " 270000"}));
    }

    // Saves killed at random moments leave either table whole, never a part
    // of one; the next round end clears what they left, and only that.
    void aKilledSaveLeavesAWholeTable() {
        WriteTable(root(), kOldTable);
        const QString mine = folder() + "/Pellimoran.ini.pellimoran-save-mine";
        WriteBytes(mine, "the player's");
        for (int i = 0; i < 5; ++i) {
            QProcess saver;
            StartProbe(saver, root(), {"saveloop"});
            QVERIFY(saver.waitForReadyRead(pm::test::kWaitMs));
            QThread::msleep(QRandomGenerator::global()->bounded(0, 50));
            saver.kill();
            QVERIFY(saver.waitForFinished());
            const QStringList table = StoredRanking();
            const qint64 n = table[0].trimmed().toLongLong() / 10;
            for (int k = 0; k < 5; ++k)
                QCOMPARE(table[k], QStringLiteral(" %1").arg(10 * n + k));
        }
        QVERIFY(!EndRound(root(), 1).failure);
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 QStringList({"Pellimoran.ini", "Pellimoran.ini.pellimoran-save-mine",
                              "Pellimoran.ini.writer-lock"}));
        QCOMPARE(ReadAll(mine), QByteArray("the player's"));
    }

    void whatStandsInTheWayIsNamed_data() {
        QTest::addColumn<QString>("blocker"); // under the config root
        QTest::addColumn<bool>("asFolder");
        QTest::addColumn<Cause>("cause");
        QTest::newRow("read-only file")
            << "Pellimoran/Pellimoran.ini" << false << Cause::NotAllowed;
        QTest::newRow("folder in the file's place")
            << "Pellimoran/Pellimoran.ini" << true << Cause::FolderInPlace;
        QTest::newRow("file in the folder's place")
            << "Pellimoran" << false << Cause::FileInPlaceOfFolder;
    }
    void whatStandsInTheWayIsNamed() {
        QFETCH(QString, blocker);
        QFETCH(bool, asFolder);
        QFETCH(Cause, cause);
        const QString at = root() + u'/' + blocker;
        QVERIFY(QDir().mkpath(QFileInfo(at).absolutePath()));
        if (asFolder)
            QVERIFY(QDir().mkpath(at));
        else
            WriteBytes(at, OneBest());
        const bool readOnly = cause == Cause::NotAllowed;
        if (readOnly)
            QVERIFY(QFile::setPermissions(at, QFile::ReadOwner | QFile::ReadUser));
        const QByteArray before = asFolder ? QByteArray() : ReadAll(at);

        const MergeOutcome outcome = EndRound(root(), 295000);
        if (readOnly)
            QFile::setPermissions(at, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(outcome.failure);
        QCOMPARE(outcome.failure->cause, cause);
        QCOMPARE(QFileInfo(at).isDir(), asFolder);
        if (!asFolder)
            QCOMPARE(ReadAll(at), before);
        const QString message =
            QString::fromStdString(SaveFailedMessage(*outcome.failure, pm::ClockMode::Shown));
        QVERIFY2(!message.contains("予期しない"), qPrintable(message));
    }

    // A full disk: the drive scripts/test-windows.sh makes of a small tmpfs
    // of its own, named in PELLIMORAN_SMALL_DISK (skipped where the system
    // does not let it mount one). Neither the table nor the history loses a
    // thing, and both say the disk is full.
    void aFullDiskLosesNothingAndSaysSo() {
        const QString disk = qEnvironmentVariable("PELLIMORAN_SMALL_DISK");
        if (disk.isEmpty())
            QSKIP("no small disk: PELLIMORAN_SMALL_DISK is not set");
        const QString at = QDir::fromNativeSeparators(disk) + "/" +
                           QString::number(QRandomGenerator::global()->generate());
        WriteTable(at, kOldTable);
        const QString table = at + "/Pellimoran/Pellimoran.ini";
        const QByteArray tableBefore = ReadAll(table);
        // The history as the game holds it: open since the first try, its
        // journal beside it.
        const QString historyPath = at + "/履歴/history.sqlite3";
        HistoryStore history(historyPath, 300);
        history.AddTry("round-1", Tried(1, 5012));

        FillDiskWith(at + "/filler");

        const MergeOutcome outcome = EndRound(at, 295000);
        QVERIFY(outcome.failure);
        QCOMPARE(outcome.failure->cause, Cause::NoSpace);
        QCOMPARE(ReadAll(table), tableBefore);
        QCOMPARE(QDir(at + "/Pellimoran").entryList(QDir::Files),
                 (QStringList{"Pellimoran.ini", "Pellimoran.ini.writer-lock"}));
        try {
            history.AddTry("round-1", Tried(2, 4990));
            QFAIL("written on a full disk");
        } catch (const HistoryError& error) {
            QVERIFY2(error.failure().cause == Cause::NoSpace, error.what());
        }

        // Room again: the table takes the same round, and the history kept
        // its first try and takes the second.
        QVERIFY(QFile::remove(at + "/filler"));
        QVERIFY(!EndRound(at, 295000).failure);
        QCOMPARE(ParseIni(ReadAll(table)).value("Ranking").value("ran0"),
                 QStringLiteral(" 300000"));
        QCOMPARE(ParseIni(ReadAll(table)).value("Ranking").value("ran1"),
                 QStringLiteral(" 295000"));
        const std::vector<history::TryRecord> kept = history.Load().tries;
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(kept[0].recordedMs, 5012);
        history.AddTry("round-1", Tried(2, 4990));
        QCOMPARE(history.Load().tries.size(), std::size_t(2));
    }

    // A read-only folder: drive R:, which scripts/test-windows.sh mounts
    // read-only with a table on it (PELLIMORAN_READONLY_DISK). The round is
    // refused as not allowed, the table as it was; so is the history.
    void aReadOnlyFolderLosesNothingAndSaysSo() {
        const QString disk = qEnvironmentVariable("PELLIMORAN_READONLY_DISK");
        if (disk.isEmpty())
            QSKIP("no read-only disk: PELLIMORAN_READONLY_DISK is not set");
        const QString at = QDir::cleanPath(QDir::fromNativeSeparators(disk));
        const QString table = at + "/Pellimoran/Pellimoran.ini";
        const QByteArray tableBefore = ReadAll(table);
        QVERIFY(!tableBefore.isEmpty());

        const MergeOutcome outcome = EndRound(at, 295000);
        QVERIFY(outcome.failure);
        QCOMPARE(outcome.failure->cause, Cause::NotAllowed);
        QCOMPARE(ReadAll(table), tableBefore);

        HistoryStore history(at + "/履歴/history.sqlite3", 300);
        try {
            history.AddTry("round-1", Tried(1, 5012));
            QFAIL("written on a read-only disk");
        } catch (const HistoryError& error) {
            QVERIFY2(error.failure().cause == Cause::NotAllowed, error.what());
        }
    }

    // Another program holds the table for a moment, and lets it go while
    // the save waits: the save goes through.
    void aTableHeldAMomentIsSaved_data() { addHolderRows(); }
    void aTableHeldAMomentIsSaved() {
        QFETCH(QString, share);
        WriteTable(root(), kOldTable);
        QProcess holder;
        startFileHolder(holder, path(), share, "stdin");
        MergeOutcome outcome;
        // A thread of Qt's own: a thread Qt only adopts (std::thread) may
        // crash as it ends under MinGW's runtime.
        const std::unique_ptr<QThread> save(QThread::create(
            [&] { outcome = EndRound(root(), 295000, test::kWaitMs, test::kWaitMs); }));
        save->start();
        const QString lock = IniSettingsStore(root()).LockPath("Pellimoran");
        const bool underWay =
            QTest::qWaitFor([&] { return SaveUnderWay(path(), lock, share); }, test::kWaitMs);
        holder.closeWriteChannel();
        save->wait();
        QVERIFY(underWay);
        QVERIFY2(!outcome.failure, outcome.failure ? outcome.failure->systemText.c_str() : "");
        QCOMPARE(StoredRanking(),
                 QStringList({" 300000", " 295000", " 290000", " 280000", " 270000"}));
        QVERIFY(holder.waitForFinished());
    }

    // Another program holds the table longer than the save waits (a
    // second at least): the player is told so, the file is as it was,
    // nothing is left beside it, and the total is saved at the next round
    // end, once.
    void aTableHeldLongIsToldAndNothingIsLost_data() { addHolderRows(); }
    void aTableHeldLongIsToldAndNothingIsLost() {
        QFETCH(QString, share);
        WriteTable(root(), kOldTable);
        const QByteArray before = ReadAll(path());
        QProcess holder;
        startFileHolder(holder, path(), share, "stdin");
        IniSettingsStore store(root());
        GameState state;
        state.totalPoint = 295000;
        QElapsedTimer waited;
        waited.start();
        const MergeOutcome outcome = MergeTotal(state, store);
        const qint64 waitedMs = waited.elapsed();
        holder.closeWriteChannel();
        QVERIFY2(waitedMs >= kAtLeastASecondMs, qPrintable(QString::number(waitedMs)));
        QVERIFY(holder.waitForFinished());
        QVERIFY(outcome.failure);
        QVERIFY(!outcome.unverified);
        QCOMPARE(outcome.failure->cause, Cause::InUse);
        QCOMPARE(ReadAll(path()), before);
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 (QStringList{"Pellimoran.ini", "Pellimoran.ini.writer-lock"}));
        const QString message =
            QString::fromStdString(SaveFailedMessage(*outcome.failure, pm::ClockMode::Shown));
        QVERIFY2(message.contains("ほかのプログラムがファイルを使用中です。"), qPrintable(message));
        QCOMPARE(state.unsavedTotals[ClockMode::Shown], std::vector<std::int32_t>{295000});

        state.totalPoint = 1;
        QCOMPARE(MergeTotal(state, store), MergeOutcome{});
        QCOMPARE(StoredRanking(),
                 QStringList({" 300000", " 295000", " 290000", " 280000", " 270000"}));
    }

    // The exported CSV open in another program (a spreadsheet): a hold let
    // go while the save waits is waited out; one longer than the save waits
    // (a second at least) is told, the file as it was.
    void anExportHeldIsWaitedForThenTold_data() {
        QTest::addColumn<QString>("share");
        QTest::addColumn<bool>("heldLong");
        QTest::newRow("a moment, shared with no one") << "none" << false;
        QTest::newRow("a moment, shared for reading") << "read" << false;
        QTest::newRow("long, shared with no one") << "none" << true;
        QTest::newRow("long, shared for reading") << "read" << true;
    }
    void anExportHeldIsWaitedForThenTold() {
        QFETCH(QString, share);
        QFETCH(bool, heldLong);
        QVERIFY(QDir().mkpath(exportFolder()));
        const QString file = exportFolder() + "/成績.csv";
        WriteBytes(file, "old\r\n");
        QProcess holder;
        startFileHolder(holder, file, share, "stdin");
        std::optional<StoreFailure> failure;
        if (heldLong) {
            QElapsedTimer waited;
            waited.start();
            failure = SaveNotes(notesFolder()).Replace(file, "new\r\n");
            const qint64 waitedMs = waited.elapsed();
            holder.closeWriteChannel();
            QVERIFY2(waitedMs >= kAtLeastASecondMs, qPrintable(QString::number(waitedMs)));
        } else {
            const std::unique_ptr<QThread> save(QThread::create([&] {
                failure = SaveNotes(notesFolder(), test::kWaitMs).Replace(file, "new\r\n");
            }));
            save->start();
            // The replacement is refused once the save's own file is there.
            const bool underWay =
                QTest::qWaitFor([&] { return SaveUnderWay(file, {}, share); }, test::kWaitMs);
            holder.closeWriteChannel();
            save->wait();
            QVERIFY(underWay);
        }
        QVERIFY(holder.waitForFinished());
        if (heldLong) {
            QVERIFY(failure);
            QCOMPARE(failure->cause, Cause::InUse);
            QCOMPARE(ReadAll(file), QByteArray("old\r\n"));
            QVERIFY2(QString::fromStdString(ExportFailedMessage(*failure))
                         .contains("ほかのプログラムがファイルを使用中です。"),
                     failure->systemText.c_str());
        } else {
            QVERIFY2(!failure, failure ? failure->systemText.c_str() : "");
            QCOMPARE(ReadAll(file), QByteArray("new\r\n"));
        }
        QCOMPARE(QDir(exportFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"成績.csv"});
    }

    // An export deep in the player's folders, past Windows' 260 characters.
    void anExportToALongPath() {
        QString deep = exportFolder();
        for (int i = 0; i < 3; ++i)
            deep += u'/' + QString(90, QChar(u'a' + i));
        const QString file = deep + "/成績 の 書き出し.csv";
        QVERIFY2(QDir::toNativeSeparators(file).size() > 300, qPrintable(file));
        QVERIFY(!MakeFolders(deep));
        QVERIFY(!SaveNotes(notesFolder()).Replace(file, "a,b\r\n"));
        const ReadResult read = ReadUpTo(file, 1024);
        QVERIFY(!read.failure);
        QCOMPARE(read.bytes, std::optional<QByteArray>("a,b\r\n"));
        QVERIFY(!ReplaceFile(file, "c,d\r\n"));
        QCOMPARE(ReadUpTo(file, 1024).bytes, std::optional<QByteArray>("c,d\r\n"));
    }

    void pathsTakeTheLongForm_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("win32");
        QTest::newRow("drive") << "C:/a/b c/d.csv"
                               << "\\\\?\\C:\\a\\b c\\d.csv";
        QTest::newRow("dots") << "C:/a/./x/../d.csv"
                              << "\\\\?\\C:\\a\\d.csv";
        QTest::newRow("backslashes") << "C:\\a\\d.csv"
                                     << "\\\\?\\C:\\a\\d.csv";
        QTest::newRow("share") << "//server/share/d.csv"
                               << "\\\\?\\UNC\\server\\share\\d.csv";
        QTest::newRow("already long") << "\\\\?\\C:\\a"
                                      << "\\\\?\\C:\\a";
    }
    void pathsTakeTheLongForm() {
        QFETCH(QString, path);
        QFETCH(QString, win32);
        QCOMPARE(QString::fromStdWString(Win32Path(path)), win32);
    }

    // Windows' own access check: a folder whose access list denies making
    // files in it, a read-only file, and what may be written.
    void mayWriteAsWindowsDecides() {
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(MayWrite(folder()));
        WriteBytes(path(), "x");
        QVERIFY(MayWrite(path()));
        QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadUser));
        QVERIFY(!MayWrite(path()));
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);

        const QString denied = tmp_.path() + "/拒否";
        QVERIFY(QDir().mkpath(denied));
        // Everyone: denied making files and folders; then everything else.
        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        PSID everyone = nullptr;
        QVERIFY(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0,
                                         &everyone));
        std::vector<char> aclBytes(1024);
        PACL acl = reinterpret_cast<PACL>(aclBytes.data());
        QVERIFY(InitializeAcl(acl, DWORD(aclBytes.size()), ACL_REVISION));
        QVERIFY(
            AddAccessDeniedAce(acl, ACL_REVISION, FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY, everyone));
        QVERIFY(AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, everyone));
        SECURITY_DESCRIPTOR descriptor;
        QVERIFY(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
        QVERIFY(SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE));
        const std::wstring wide = QDir::toNativeSeparators(denied).toStdWString();
        const bool set = SetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, &descriptor);
        FreeSid(everyone);
        QVERIFY2(set, qPrintable(QString::number(GetLastError())));
        QVERIFY(!MayWrite(denied));
        QVERIFY(MayWrite(folder()));
    }

    // A user or a folder named in Japanese, with spaces.
    void japaneseFolderWithSpaces() {
        const QString named = tmp_.path() + "/ユーザー 名/設定 フォルダ";
        QVERIFY(!EndRound(named, 295000).failure);
        const QString file = named + "/Pellimoran/Pellimoran.ini";
        QVERIFY(QFileInfo(file).isFile());
        const IniSection ranking = ParseIni(ReadAll(file)).value("Ranking");
        QCOMPARE(ranking.value("ran0"), QStringLiteral(" 295000"));

        HistoryStore history(named + "/履歴/history.sqlite3");
        history.AddTry("round-1", Tried(1, 5012));
        const history::Records records = history.Load();
        QCOMPARE(records.tries.size(), std::size_t(1));
        QCOMPARE(records.tries[0].recordedMs, 5012);
        QCOMPARE(records.tries[0].points, 99999);
        history.Close();
        QVERIFY(QFileInfo(named + "/履歴/history.sqlite3").isFile());
    }
};

PELLIMORAN_GUILESS_TEST_MAIN(TestStoreWindows)
#include "test_store_windows.moc"
