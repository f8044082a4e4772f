#pragma once
// Shared by the settings store tests: a fresh folder for every test function
// and the probe process.

#include "core/best_five.h"
#include "core/clock_mode.h"
#include "platform/ini_codec.h"
#include "platform/ini_settings_store.h"
#include "tests/events.h"
#include "tests/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace pm {

// A full table, as a player's file holds it before the round under test.
inline const QStringList kOldTable{" 300000", " 290000", " 280000", " 270000", " 260000"};

// Writes `texts` as the table under `root`, as the game does; a `padding`
// makes the file longer (longer than a disk page, say).
inline void WriteTable(const QString& root, const QStringList& texts,
                       const QByteArray& padding = {}) {
    IniSettingsStore store(root);
    for (int k = 0; k < texts.size(); ++k)
        store.SaveSetting("Pellimoran", "Ranking", "ran" + std::to_string(k),
                          texts[k].toStdString());
    if (!padding.isEmpty())
        store.SaveSetting("Pellimoran", "Padding", "text", padding.toStdString());
    store.Commit();
}

// The lines of a section, from its heading to the next heading or the end,
// without the blank lines that part it from the next.
inline QByteArray SectionBytes(const QByteArray& file, const QByteArray& name) {
    const QByteArray heading = '[' + name + "]\n";
    const qsizetype start = file.indexOf(heading);
    if (start < 0)
        return {};
    const qsizetype next = file.indexOf("\n[", start);
    QByteArray section = file.mid(start, next < 0 ? -1 : next + 1 - start);
    while (section.endsWith("\n\n"))
        section.chop(1);
    return section;
}

// The ranking texts of `section` in `file`, "-" where absent.
inline QStringList Texts(const QByteArray& file, const QString& section) {
    const IniSection values = ParseIni(file).value(section);
    QStringList texts;
    for (int k = 0; k < 5; ++k)
        texts << values.value(QStringLiteral("ran%1").arg(k), "-");
    return texts;
}

// The section of each clock mode's table.
inline QByteArray SectionOf(ClockMode mode) {
    return mode == ClockMode::Hidden ? "RankingHidden" : "Ranking";
}

// settings_probe with its store under `configRoot`, started, not waited for.
inline void StartProbe(QProcess& probe, const QString& configRoot, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configRoot);
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationDirPath() + "/settings_probe", args);
}

inline QByteArray RunProbe(const QString& configRoot, const QStringList& args) {
    QProcess probe;
    StartProbe(probe, configRoot, args);
    probe.waitForFinished(120000);
    return probe.readAllStandardOutput();
}

// The base of a store test: root() is an empty configuration folder for
// every test function; the table lives at path().
class StoreTest : public QObject {
    Q_OBJECT

protected:
    QTemporaryDir tmp_;
    QString root() const { return tmp_.path() + "/config"; }
    QString folder() const { return root() + "/Pellimoran"; }
    QString path() const { return folder() + "/Pellimoran.ini"; }

    // Another copy of the game, holding the table's write lock until it is
    // ended.
    void startHolder(QProcess& holder) {
        StartProbe(holder, root(), {"hold"});
        QVERIFY(holder.waitForReadyRead(pm::test::kWaitMs));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
    }

    // The ranking texts in the file, "-" where absent.
    QStringList StoredRanking() const { return Texts(ReadAll(path()), "Ranking"); }

    // A round end of `mode` while another copy holds the table's lock, with
    // a table of " 5" to " 1" in the file first or no file: told (place 1,
    // the other copy saving, the table's file) after the whole wait, at
    // least `waitsAtLeastMs`; the file as it was and the total kept for the
    // mode's next round end, which saves it once the holder is gone, into
    // `after`, every byte of the other table as it was. The failure, for
    // what the caller tells of it.
    void liveHolderBlocks(ClockMode mode, bool withFile, int lockWaitMs, int waitsAtLeastMs,
                          const QStringList& after, StoreFailure* toldOut = nullptr) {
        if (withFile)
            RunProbe(root(), {"write", " 5", " 4", " 3", " 2", " 1"});
        const QByteArray before = withFile ? ReadAll(path()) : QByteArray();
        const ClockMode other = mode == ClockMode::Hidden ? ClockMode::Shown : ClockMode::Hidden;
        QProcess holder;
        startHolder(holder);

        IniSettingsStore store =
            lockWaitMs ? IniSettingsStore(root(), lockWaitMs) : IniSettingsStore(root());
        if (!lockWaitMs)
            QCOMPARE(store.lockWaitMs(), 1000);
        GameState state;
        state.clockMode = mode;
        state.totalPoint = 290000;
        QElapsedTimer waited;
        waited.start();
        const MergeOutcome told = MergeTotal(state, store);
        const qint64 waitedMs = waited.elapsed();
        QCOMPARE(told.place, 1);
        QVERIFY(told.failure);
        QCOMPARE(told.failure->cause, StoreFailure::Cause::OtherCopySaving);
        QCOMPARE(QDir::fromNativeSeparators(QString::fromStdString(told.failure->path)), path());
        QVERIFY2(waitedMs >= waitsAtLeastMs, qPrintable(QString::number(waitedMs)));
        QCOMPARE(QFile::exists(path()), withFile);
        if (withFile)
            QCOMPARE(ReadAll(path()), before);
        QCOMPARE(state.unsavedTotals[mode], std::vector<std::int32_t>{290000});
        QVERIFY(state.unsavedTotals[other].empty());
        if (toldOut)
            *toldOut = *told.failure;

        holder.kill();
        QVERIFY(holder.waitForFinished(pm::test::kWaitMs));
        state.totalPoint = 0; // the next round end stores the kept total
        QCOMPARE(MergeTotal(state, store), MergeOutcome{});
        const QByteArray now = ReadAll(path());
        QCOMPARE(Texts(now, QString::fromLatin1(SectionOf(mode))), after);
        QCOMPARE(SectionBytes(now, SectionOf(other)), SectionBytes(before, SectionOf(other)));
    }

private slots:
    void init() {
        QVERIFY(tmp_.isValid());
        QDir(tmp_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(root()));
    }
};

} // namespace pm
