// Two hundred rounds through the real main window and the real settings
// file, with the best-five window opened and closed along the way: every
// total kept, and memory in use flat. The sanitizer build runs this under
// LeakSanitizer.

#include "platform/ini_codec.h"
#include "platform/ini_settings_store.h"
#include "tests/core/expected_points.h"
#include "tests/events.h"
#include "tests/files.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_main.h"
#include "ui/frm_ranking.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <malloc.h>
#include <random>

using namespace pm;

namespace {
// Plays rounds on a fake clock against a store that writes a real file, and keeps its own list of
// expected totals beside it. Each round's total is checked on screen, and the sorted list finally
// predicts the five stored places. BytesInUse reads glibc's count of allocated bytes, once after a
// warm-up and once at the end, to show growth.
std::size_t BytesInUse() { return mallinfo2().uordblks; }
} // namespace

class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void twoHundredRoundsKeepEveryTotalAndMemoryFlat() {
        constexpr int kRounds = 200, kWarmUp = 20;
        FakeTicks ticks;
        IniSettingsStore store; // under this test's own XDG_CONFIG_HOME
        QFile::remove(store.FilePath("Pellimoran"));
        FakeMessages messages;
        ProgramWindows program{OutsideWorld{ticks, store, PeriodicTimer::Source::QtTimer},
                               messages};
        FrmMain* window = program.ShowMain();
        QVERIFY(QTest::qWaitForWindowExposed(window, pm::test::kWaitMs));
        const test::MainWindowDriver player(window, ticks);
        QLabel* total = player.label(QStringLiteral("lblPoint(4)"));

        std::mt19937 random(7);
        std::uniform_int_distribution<std::int32_t> elapsed(4000, 6000);
        std::vector<int> totals{280000, 270000, 260000, 250000, 240000};
        totals.reserve(kRounds + totals.size());
        [[maybe_unused]] std::size_t warmBytes = 0;
        for (int r = 0; r < kRounds; ++r) {
            int expected = 0;
            for (int k = 0; k < 3; ++k) {
                const std::int32_t start = ticks.now + 1000;
                const std::int32_t ms = elapsed(random);
                player.playTry(start, start + ms);
                expected += test::ExpectedPoints(ms, 5000);
            }
            QCOMPARE(total->text(), QString::number(expected));
            totals.push_back(expected);
            player.click("cmdAgain");
            if (r % 10 == 0) {
                FrmRanking* ranking = program.ShowRanking(pm::ClockMode::Shown);
                QVERIFY(QTest::qWaitForWindowExposed(ranking, pm::test::kWaitMs));
                ranking->close();
                test::ProcessDeferredDeletes();
                QVERIFY(!program.ranking(pm::ClockMode::Shown));
            }
            QCoreApplication::processEvents();
            if (r == kWarmUp)
                warmBytes = BytesInUse();
        }

        std::sort(totals.begin(), totals.end(), std::greater<>());
        const IniSection stored = ParseIni(ReadAll(store.FilePath("Pellimoran"))).value("Ranking");
        for (int k = 0; k < 5; ++k)
            QCOMPARE(stored.value(QStringLiteral("ran%1").arg(k)),
                     QStringLiteral(" %1").arg(totals[static_cast<std::size_t>(k)]));
        QVERIFY(std::none_of(messages.shown.begin(), messages.shown.end(), [](const auto& text) {
            return text.find("保存") != std::string::npos;
        }));
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer's allocator keeps its own books
        const std::size_t now = BytesInUse();
        qInfo("bytes in use after %d rounds: %zu; after %d: %zu", kWarmUp, warmBytes, kRounds, now);
        QVERIFY2(now <= warmBytes + 256 * 1024,
                 qPrintable(QStringLiteral("%1 -> %2 bytes in use").arg(warmBytes).arg(now)));
#endif
        test::CloseAllWindows();
    }
};

QTEST_MAIN(TestSoak)
#include "test_soak.moc"
