// The CSV export's temporary file in a folder the player chose: noted in the
// program's own folder while it is written, and removed after a kill by the
// next run, but only that file, never another.

#include "platform/file_system.h"
#include "platform/save_notes.h"
#include "tests/events.h"
#include "tests/guiless_main.h"
#include "tests/platform/store_fixture.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

using namespace pm;

class TestSaveNotes : public StoreTest {
    Q_OBJECT

private:
    QString notes() const { return tmp_.path() + "/data/unfinished-exports"; }
    QString chosen() const { return tmp_.path() + "/選んだ フォルダ"; }

    // The number of a process that ran and has ended.
    static qint64 EndedProcess() {
        QProcess ended;
        StartProbe(ended, QDir::tempPath() + "/pellimoran-no-store", {"read"});
        ended.waitForStarted(120000);
        const qint64 pid = ended.processId();
        ended.waitForFinished(120000);
        return pid;
    }

    static QStringList Files(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

private slots:
    // A save that ends leaves neither a temporary file nor a note.
    void aSaveLeavesNothingButTheFile() {
        QVERIFY(QDir().mkpath(chosen()));
        SaveNotes saves(notes());
        QVERIFY(!saves.Replace(chosen() + "/成績.csv", "a,b\r\n"));
        QCOMPARE(Files(chosen()), QStringList{"成績.csv"});
        QCOMPARE(ReadAll(chosen() + "/成績.csv"), QByteArray("a,b\r\n"));
        QCOMPARE(Files(notes()), QStringList());
    }

    // Exports killed at random moments: the next run's clearing leaves the
    // chosen folder with the exported file alone, whole, and no note.
    void aKilledExportLeavesNothingBehind() {
        QVERIFY(QDir().mkpath(chosen()));
        const QString file = chosen() + "/成績.csv";
        WriteBytes(chosen() + "/成績.csv.pellimoran-save-mine", "the player's");
        for (int i = 0; i < 3; ++i) {
            QProcess exporter;
            StartProbe(exporter, root(), {"exportloop", notes(), file});
            QVERIFY(exporter.waitForReadyRead(pm::test::kWaitMs));
            QThread::msleep(QRandomGenerator::global()->bounded(0, 50));
            exporter.kill();
            QVERIFY(exporter.waitForFinished());
            SaveNotes(notes()).RemoveLeftovers();
            QCOMPARE(Files(chosen()), (QStringList{"成績.csv", "成績.csv.pellimoran-save-mine"}));
            QCOMPARE(ReadAll(file).size(), 4 << 20);
            QCOMPARE(Files(notes()), QStringList());
        }
        QCOMPARE(ReadAll(chosen() + "/成績.csv.pellimoran-save-mine"), QByteArray("the player's"));
    }

    // What a note names is removed only when its process has ended and the
    // file is named as that process's save.
    void onlyTheEndedProcessSaveGoes_data() {
        QTest::addColumn<QString>("named"); // the file the note names, in the chosen folder
        QTest::addColumn<bool>("running");  // whether the note's process runs
        QTest::addColumn<bool>("removed");  // whether the file goes
        QTest::newRow("ended process's save") << "a.csv.pellimoran-save-%1" << false << true;
        QTest::newRow("running process's save") << "a.csv.pellimoran-save-%1" << true << false;
        QTest::newRow("the player's file") << "a.csv" << false << false;
        QTest::newRow("another process's save") << "a.csv.pellimoran-save-1%1" << false << false;
        QTest::newRow("a longer name") << "a.csv.pellimoran-save-%1.txt" << false << false;
    }
    void onlyTheEndedProcessSaveGoes() {
        QFETCH(QString, named);
        QFETCH(bool, running);
        QFETCH(bool, removed);
        const qint64 pid = running ? QCoreApplication::applicationPid() : EndedProcess();
        QVERIFY(pid > 0);
        QVERIFY(QDir().mkpath(chosen()));
        QVERIFY(QDir().mkpath(notes()));
        const QString file = chosen() + u'/' + (named.contains("%1") ? named.arg(pid) : named);
        WriteBytes(file, "bytes");
        const QString note = notes() + QStringLiteral("/%1-0.note").arg(pid);
        WriteBytes(note, file.toUtf8());
        WriteBytes(notes() + "/other.txt", file.toUtf8());

        SaveNotes(notes()).RemoveLeftovers();
        QCOMPARE(QFileInfo::exists(file), !removed);
        QCOMPARE(QFileInfo::exists(note), running);
        QVERIFY(QFileInfo::exists(notes() + "/other.txt"));
    }

    void processesAreTold() {
        QVERIFY(ProcessIsRunning(QCoreApplication::applicationPid()));
        QVERIFY(!ProcessIsRunning(EndedProcess()));
    }
};

PELLIMORAN_GUILESS_TEST_MAIN(TestSaveNotes)
#include "test_save_notes.moc"
