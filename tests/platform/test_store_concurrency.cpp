// Copies of the program sharing one best-five table: merges that take turns,
// a lock that no dead holder keeps, saves killed midway, and the player's own
// files beside the table, which no save touches.

#include "core/best_five.h"
#include "platform/ini_codec.h"
#include "platform/ini_settings_store.h"
#include "tests/platform/store_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <functional>
#include <signal.h>

using namespace pm;

namespace {

const QString kLockName = QStringLiteral("Pellimoran.ini.writer-lock");

// What the folder may hold after a save: the table and the lock file, which
// stays in place for good.
const QStringList kAfterSave{QStringLiteral("Pellimoran.ini"), kLockName};

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void Kill(QProcess& process) {
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    QVERIFY(process.waitForFinished());
}

} // namespace

class TestStoreConcurrency : public StoreTest {
    Q_OBJECT

private:
    // Kills a loop of saves at a random moment of one, once its first save
    // is done.
    void killASave(int maxMicroseconds = 20000) {
        QProcess saver;
        StartProbe(saver, root(), {"saveloop"});
        QVERIFY(saver.waitForReadyRead(120000));
        QCOMPARE(saver.readLine(), QByteArray("saved\n"));
        QThread::usleep(QRandomGenerator::global()->bounded(0, maxMicroseconds));
        Kill(saver);
    }

private slots:
    void threeCopiesMergingAtOnceLoseNoTotal() {
        constexpr int kCopies = 3, kRounds = 200;
        QProcess copies[kCopies];
        for (int i = 0; i < kCopies; ++i)
            StartProbe(copies[i], root(),
                       {"merge", QString::number(1000 + i), QString::number(kRounds)});

        std::vector<int> all{280000, 270000, 260000, 250000, 240000};
        for (auto& copy : copies) {
            QVERIFY(copy.waitForFinished(300000));
            QCOMPARE(copy.exitCode(), 0);
            const QList<QByteArray> lines = copy.readAllStandardOutput().split('\n');
            QCOMPARE(lines.size(), kRounds + 1); // no "failed" line, and the last newline
            for (const QByteArray& line : lines)
                if (!line.isEmpty())
                    all.push_back(line.toInt());
        }
        std::sort(all.begin(), all.end(), std::greater<>());
        QStringList best;
        for (int k = 0; k < 5; ++k)
            best << QStringLiteral(" %1").arg(all[static_cast<std::size_t>(k)]);
        QCOMPARE(StoredRanking(), best);
    }

    // Whenever a holder dies, the next save takes the lock at once: with no
    // wait at all, its first try must get it, so a lock that outlived its
    // holder makes the save fail however fast or slow the machine. It leaves
    // nothing but the table and the lock file.
    void aHolderKilledAtAnyStepDoesNotBlock_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("right after creating the lock file") << "created";
        QTest::newRow("while holding the lock") << "holding";
        QTest::newRow("in the middle of a save") << "saving";
        QTest::newRow("an earlier version's lock and its take-over") << "old-lock";
    }
    void aHolderKilledAtAnyStepDoesNotBlock() {
        QFETCH(QString, step);
        RunProbe(root(), {"write", " 5", " 4", " 3", " 2", " 1"});
        if (step == "created") {
            QFile::remove(folder() + u'/' + kLockName);
            WriteBytes(folder() + u'/' + kLockName,
                       {}); // empty, as a kill right after open leaves it
        } else if (step == "holding") {
            QProcess holder;
            startHolder(holder);
            Kill(holder);
        } else if (step == "saving") {
            killASave();
        } else {
            // What the earlier lock left when its holder and the one taking
            // it over were killed: a process id that no longer runs.
            WriteBytes(folder() + u'/' + kLockName, "2147483646\npellimoran\nhost\n");
            WriteBytes(folder() + u'/' + kLockName + ".rmlock", "2147483646\n");
        }

        IniSettingsStore store(root(), 0);
        GameState state;
        state.totalPoint = 290000;
        QCOMPARE(MergeTotal(state, store), (MergeOutcome{1, std::nullopt}));
        QCOMPARE(StoredRanking().first(), QStringLiteral(" 290000"));
        QCOMPARE(FilesIn(folder()), kAfterSave);
    }

    // A live holder is waited for (1 s by default), then the save gives up:
    // told, nothing written, the total kept for the next round end of its
    // clock mode (liveHolderBlocks).
    void aLiveHolderMakesTheSaveFailAndDamagesNothing_data() {
        QTest::addColumn<ClockMode>("mode");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<int>("lockWaitMs"); // 0: the store's default
        QTest::addColumn<int>("waitsAtLeastMs");
        QTest::addColumn<QStringList>("after");
        const QStringList shownAfter{" 290000", " 5", " 4", " 3", " 2"};
        const QStringList hiddenAfter{" 290000", " 150000", " 120000", " 90000", " 60000"};
        QTest::newRow("a wait of 300 ms") << ClockMode::Shown << true << 300 << 300 << shownAfter;
        QTest::newRow("the default wait") << ClockMode::Shown << true << 0 << 1000 << shownAfter;
        QTest::newRow("clock hidden, no file yet")
            << ClockMode::Hidden << false << 50 << 50 << hiddenAfter;
        QTest::newRow("clock hidden, beside the designed table")
            << ClockMode::Hidden << true << 300 << 300 << hiddenAfter;
    }
    void aLiveHolderMakesTheSaveFailAndDamagesNothing() {
        QFETCH(ClockMode, mode);
        QFETCH(bool, withFile);
        QFETCH(int, lockWaitMs);
        QFETCH(int, waitsAtLeastMs);
        QFETCH(QStringList, after);
        liveHolderBlocks(mode, withFile, lockWaitMs, waitsAtLeastMs, after);
    }

    // Table n holds ran(k) = 10n + k: a file mixing two tables, or an empty
    // or broken one, shows at once.
    void aSaveKilledAtAnyMomentLeavesTheOldTableOrTheNew() {
        constexpr int kKills = 100;
        long long last = 0;
        for (int i = 0; i < kKills; ++i) {
            killASave();
            const QStringList texts = StoredRanking();
            const long long n = texts[0].toLongLong() / 10;
            QVERIFY2(n >= last && n > 0, qPrintable(texts.join(',')));
            for (int k = 0; k < 5; ++k)
                QCOMPARE(texts[k], QStringLiteral(" %1").arg(10 * n + k));
            last = n;
        }
        // What killed saves left behind is cleared by the next round end.
        IniSettingsStore store(root());
        GameState state;
        MergeTotal(state, store);
        QCOMPARE(FilesIn(folder()), kAfterSave);
    }

    // Files of the player's own whose names start like the table's, beside
    // the table or beside the target of a link to it, stay as they are
    // through round ends and killed saves.
    void thePlayersFilesBesideTheTableStayUntouched_data() {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("beside the table") << false;
        QTest::newRow("beside a link's target") << true;
    }
    void thePlayersFilesBesideTheTableStayUntouched() {
        QFETCH(bool, throughLink);
        QVERIFY(QDir().mkpath(folder()));
        QString besideTable = folder();
        if (throughLink) {
            besideTable = tmp_.path() + "/elsewhere";
            QVERIFY(QDir().mkpath(besideTable));
            QVERIFY(QFile::link(besideTable + "/Pellimoran.ini", path()));
        }
        const QStringList names{"Pellimoran.ini.backup", "Pellimoran.ini.mynote",
                                "Pellimoran.ini.abc123", "Pellimoran.ini~",
                                "Pellimoran.ini.pellimoran-save-x1"};
        for (const QString& name : names)
            WriteBytes(besideTable + u'/' + name, "the player's own: " + name.toUtf8());

        for (int round = 0; round < 5; ++round) {
            killASave(5000);
            IniSettingsStore store(root());
            GameState state;
            state.totalPoint = 280001 + round;
            QCOMPARE(MergeTotal(state, store).failure, std::nullopt);
        }
        for (const QString& name : names)
            QCOMPARE(ReadAll(besideTable + u'/' + name), "the player's own: " + name.toUtf8());
        QStringList expected = names;
        expected << "Pellimoran.ini";
        if (!throughLink)
            expected << kLockName;
        expected.sort();
        QCOMPARE(FilesIn(besideTable), expected);
        QCOMPARE(QFileInfo(path()).isSymLink(), throughLink);
    }
};

QTEST_GUILESS_MAIN(TestStoreConcurrency)
#include "test_store_concurrency.moc"
