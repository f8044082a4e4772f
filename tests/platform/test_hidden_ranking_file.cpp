// The hidden clock's best five in the settings file: a section of its own,
// written under the same lock, leaving every byte of [Ranking] as it was.

#include "core/best_five.h"
#include "platform/ini_codec.h"
#include "platform/ini_settings_store.h"
#include "tests/platform/store_fixture.h"

#include <QTest>

using namespace pm;

namespace {

// The lines of a section, from its heading to the next heading or the end,
// without the blank lines that part it from the next.
QByteArray SectionBytes(const QByteArray& file, const QByteArray& name) {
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

QStringList Texts(const QByteArray& file, const QString& section) {
    const IniSection values = ParseIni(file).value(section);
    QStringList texts;
    for (int k = 0; k < 5; ++k)
        texts << values.value(QStringLiteral("ran%1").arg(k), "-");
    return texts;
}

} // namespace

class TestHiddenRankingFile : public StoreTest {
    Q_OBJECT

private slots:
    void hiddenRoundsLeaveRankingAsItWas() {
        RunProbe(root(), {"write", " 290000", " 280000", " 3", " 2", " 1"});
        const QByteArray ranking = SectionBytes(ReadAll(path()), "Ranking");
        QVERIFY(ranking.startsWith("[Ranking]\n"));
        QVERIFY(ranking.contains("ran4="));

        // Totals that would take first and third place in [Ranking].
        for (const std::int32_t total : {295000, 200000, 10}) {
            IniSettingsStore store(root());
            GameState state;
            state.clockMode = pm::ClockMode::Hidden;
            state.totalPoint = total;
            MergeTotal(state, store);
        }
        const QByteArray after = ReadAll(path());
        QCOMPARE(SectionBytes(after, "Ranking"), ranking);
        QCOMPARE(Texts(after, "RankingHidden"),
                 (QStringList{" 295000", " 200000", " 150000", " 120000", " 90000"}));
        QCOMPARE(StoredRanking(), (QStringList{" 290000", " 280000", " 3", " 2", " 1"}));

        // A designed round after them reads [Ranking] as it always did.
        IniSettingsStore store(root());
        GameState state;
        state.totalPoint = 4;
        QCOMPARE(MergeTotal(state, store), (MergeOutcome{3, std::nullopt}));
        QCOMPARE(StoredRanking(), (QStringList{" 290000", " 280000", " 4", " 3", " 2"}));
        QCOMPARE(Texts(ReadAll(path()), "RankingHidden")[0], QStringLiteral(" 295000"));
    }

    void aHiddenRoundEndReadsOnceAndWritesOnce() {
        IniSettingsStore store(root());
        GameState state;
        state.clockMode = pm::ClockMode::Hidden;
        state.totalPoint = 100000;
        QCOMPARE(MergeTotal(state, store), (MergeOutcome{3, std::nullopt}));
        QCOMPARE(store.fileReads(), 2);
        QCOMPARE(store.fileWrites(), 1);
        QVERIFY(SectionBytes(ReadAll(path()), "Ranking").isEmpty()); // never written
    }

    // Another copy holding the lock: the total waits in memory and the file
    // is untouched; the next hidden round end saves both.
    void aHeldLockKeepsTheHiddenTotal() {
        QProcess holder;
        StartProbe(holder, root(), {"hold"});
        QVERIFY(holder.waitForReadyRead(120000)); // the probe says when it holds the lock
        IniSettingsStore store(root(), 50);
        GameState state;
        state.clockMode = pm::ClockMode::Hidden;
        state.totalPoint = 250000;
        const MergeOutcome held = MergeTotal(state, store);
        QVERIFY(held.failure);
        QCOMPARE(held.failure->cause, StoreFailure::Cause::OtherCopySaving);
        QVERIFY(!QFile::exists(path()));
        QCOMPARE(state.unsavedTotals[ClockMode::Hidden], std::vector<std::int32_t>{250000});
        holder.kill();
        holder.waitForFinished();

        state.totalPoint = 5;
        QCOMPARE(MergeTotal(state, store), (MergeOutcome{std::nullopt, std::nullopt}));
        QCOMPARE(Texts(ReadAll(path()), "RankingHidden"),
                 (QStringList{" 250000", " 150000", " 120000", " 90000", " 60000"}));
    }
};

QTEST_GUILESS_MAIN(TestHiddenRankingFile)
#include "test_hidden_ranking_file.moc"
