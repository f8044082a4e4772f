#pragma once
// Shared by the settings store tests: a fresh folder for every test function
// and the probe process.

#include "platform/ini_codec.h"
#include "platform/ini_settings_store.h"
#include "tests/events.h"
#include "tests/files.h"

#include <QCoreApplication>
#include <QDir>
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
    QStringList StoredRanking() const {
        const IniSection ranking = ParseIni(ReadAll(path())).value("Ranking");
        QStringList texts;
        for (int k = 0; k < 5; ++k)
            texts << ranking.value(QStringLiteral("ran%1").arg(k), "-");
        return texts;
    }

private slots:
    void init() {
        QVERIFY(tmp_.isValid());
        QDir(tmp_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(root()));
    }
};

} // namespace pm
