// Copies of the program sharing one best-five table: merges that take turns,
// a lock that a dead or stuck holder cannot keep, and saves killed midway.

#include "core/best_five.h"
#include "platform/ini_codec.h"
#include "platform/ini_settings_store.h"
#include "tests/platform/store_fixture.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <signal.h>

using namespace pm;

class TestStoreConcurrency : public QObject {
    Q_OBJECT

private:
    QTemporaryDir root_;
    QString folder() const { return root_.path() + "/Pellimoran"; }
    QString path() const { return folder() + "/Pellimoran.ini"; }

    // The ranking texts in the file, "-" where absent.
    QStringList StoredRanking() const {
        const IniSection ranking = ParseIni(ReadAll(path())).value("Ranking");
        QStringList texts;
        for (int k = 0; k < 5; ++k)
            texts << ranking.value(QStringLiteral("ran%1").arg(k), "-");
        return texts;
    }

    static void StartHolder(QProcess& holder, const QString& root) {
        StartProbe(holder, root, {"hold"});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine(), QByteArray("held\n"));
    }

private slots:
    void init() {
        QVERIFY(root_.isValid());
        QDir(root_.path()).removeRecursively();
        QDir().mkpath(root_.path());
    }

    void threeCopiesMergingAtOnceLoseNoTotal() {
        constexpr int kCopies = 3, kRounds = 200;
        QProcess copies[kCopies];
        for (int i = 0; i < kCopies; ++i)
            StartProbe(copies[i], root_.path(),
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

    void aLockLeftByAKilledCopyDoesNotBlock() {
        QProcess holder;
        StartHolder(holder, root_.path());
        QVERIFY(QFile::exists(IniSettingsStore(root_.path()).LockPath("Pellimoran")));
        holder.kill(); // SIGKILL: the lock file stays behind
        QVERIFY(holder.waitForFinished());

        IniSettingsStore store(root_.path(), 3000);
        RecordedMessages messages;
        GameState state;
        state.totalPoint = 290000;
        MergeTotal(state, store, messages);
        QCOMPARE(messages.shown, std::vector<std::string>{"1位です！"});
        QCOMPARE(StoredRanking().first(), QStringLiteral(" 290000"));
    }

    void aLockHeldTooLongIsToldAndDamagesNothing() {
        RunProbe(root_.path(), {"write", " 5", " 4", " 3", " 2", " 1"});
        const QByteArray before = ReadAll(path());
        QProcess holder;
        StartHolder(holder, root_.path());

        IniSettingsStore store(root_.path(), 300);
        RecordedMessages messages;
        GameState state;
        state.totalPoint = 290000;
        MergeTotal(state, store, messages);
        QCOMPARE(messages.shown.size(), std::size_t{2});
        QCOMPARE(messages.shown[0], std::string("1位です！"));
        QVERIFY2(messages.shown[1].starts_with(SaveFailedMessage("")), messages.shown[1].c_str());
        QCOMPARE(ReadAll(path()), before);
        QCOMPARE(state.unsavedTotals, std::vector<std::int32_t>{290000});

        holder.kill();
        QVERIFY(holder.waitForFinished());
        state.totalPoint = 0; // the next round end stores the kept total
        MergeTotal(state, store, messages);
        QCOMPARE(StoredRanking(), (QStringList{" 290000", " 5", " 4", " 3", " 2"}));
    }

    // Table n holds ran(k) = 10n + k: a file mixing two tables, or an empty
    // or broken one, shows at once.
    void aSaveKilledAtAnyMomentLeavesTheOldTableOrTheNew() {
        constexpr int kKills = 100;
        long long last = 0;
        for (int i = 0; i < kKills; ++i) {
            QProcess saver;
            StartProbe(saver, root_.path(), {"saveloop"});
            QVERIFY(saver.waitForReadyRead(30000)); // saving from now on
            QThread::usleep(QRandomGenerator::global()->bounded(0, 20000));
            ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
            QVERIFY(saver.waitForFinished());

            if (!QFile::exists(path()))
                continue; // killed in its first save
            const QStringList texts = StoredRanking();
            const long long n = texts[0].toLongLong() / 10;
            QVERIFY2(n >= last && n > 0, qPrintable(texts.join(',')));
            for (int k = 0; k < 5; ++k)
                QCOMPARE(texts[k], QStringLiteral(" %1").arg(10 * n + k));
            last = n;
        }
        QVERIFY2(last > 0, "no save finished before a kill");
        // What killed saves left behind is cleared by the next save.
        IniSettingsStore store(root_.path());
        store.SaveSetting("Pellimoran", "Ranking", "ran0", " 1");
        store.Lock("Pellimoran");
        store.Commit();
        store.Unlock("Pellimoran");
        QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"Pellimoran.ini"});
    }
};

QTEST_GUILESS_MAIN(TestStoreConcurrency)
#include "test_store_concurrency.moc"
