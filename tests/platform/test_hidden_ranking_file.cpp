// The hidden clock's best five in the settings file: a section of its own,
// written under the same lock, leaving every byte of [Ranking] as it was.

#include "core/best_five.h"
#include "platform/ini_codec.h"
#include "platform/ini_settings_store.h"
#include "tests/platform/store_fixture.h"

#include <QTest>

using namespace pm;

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

    // A hidden round end's single read and write, and a hidden round end
    // while another copy holds the lock: rows of the tables of
    // test_settings_store and test_store_concurrency, by the clock mode.
};

QTEST_GUILESS_MAIN(TestHiddenRankingFile)
#include "test_hidden_ranking_file.moc"
