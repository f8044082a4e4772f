// The per-user settings store: defaults, exact texts, a table that outlives
// the process.

#include "core/best_five.h"
#include "platform/ini_codec.h"
#include "platform/ini_settings_store.h"
#include "tests/guiless_main.h"
#include "tests/platform/store_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

using namespace pm;

namespace {
const std::string kApp = "Pellimoran";
const std::string kSection = "Ranking";
} // namespace

class TestSettingsStore : public StoreTest {
    Q_OBJECT

private slots:
#ifndef Q_OS_WIN // Windows has its own folder: test_store_windows checks %LOCALAPPDATA%
    // $XDG_CONFIG_HOME/Pellimoran/Pellimoran.ini, ~/.config/... when the
    // variable is unset or empty.
    void usesTheUsersConfigFolder_data() {
        QTest::addColumn<QByteArray>("xdgConfigHome"); // null: unset
        QTest::addColumn<QString>("expected");         // under the test's folder
        QTest::newRow("set") << QByteArray("/xdg") << "/xdg/Pellimoran/Pellimoran.ini";
        QTest::newRow("unset") << QByteArray() << "/home/.config/Pellimoran/Pellimoran.ini";
        // Empty but not null, so it differs from the row above: the variable exists with no text,
        // and the fallback must be the same.
        QTest::newRow("empty") << QByteArray("") << "/home/.config/Pellimoran/Pellimoran.ini";
    }
    void usesTheUsersConfigFolder() {
        QFETCH(QByteArray, xdgConfigHome);
        QFETCH(QString, expected);
        const QByteArray under = QFile::encodeName(tmp_.path());
        // HOME points into the test's folder too, so the fallback rows never resolve to the real
        // home of whoever runs the test.
        ScopedVariable home("HOME", under + "/home");
        // isEmpty() holds for both null and "", so both pass on unchanged and stay distinct. Only
        // "/xdg" gets the test folder in front; prefixing the others would turn them into a set,
        // valid path.
        ScopedVariable xdg("XDG_CONFIG_HOME",
                           xdgConfigHome.isEmpty() ? xdgConfigHome : under + xdgConfigHome);
        // Built without a root, so the path has to come from the environment, while both variables
        // above are still in scope.
        QCOMPARE(IniSettingsStore().FilePath("Pellimoran"), tmp_.path() + expected);
    }
#endif

    void missingFileSectionOrKeyGivesTheDefault() {
        IniSettingsStore store(root());
        QCOMPARE(store.GetSetting(kApp, kSection, "ran0", "280000"), std::string("280000"));
        QVERIFY(!QFile::exists(path())); // reading writes nothing

        // The file now exists but has no Ranking section, which separates a missing section from a
        // missing file; the key "y" below then covers a missing key in a section that is there.
        store.SaveSetting(kApp, "Other", "x", "1");
        store.Commit();
        QCOMPARE(store.GetSetting(kApp, kSection, "ran0", "280000"), std::string("280000"));
        QCOMPARE(store.GetSetting(kApp, "Other", "y", "d"), std::string("d"));
    }

    void textsReadBackExactly_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("leading space") << " 285000";
        QTest::newRow("plain") << "285000";
        QTest::newRow("negative") << "-5";
        QTest::newRow("empty") << "";
        QTest::newRow("spaces both sides") << "  7  ";
        QTest::newRow("quotes and backslash") << "a\"b\\c";
        QTest::newRow("line breaks and tab") << "1\n2\r3\t4";
        QTest::newRow("equals and brackets") << "[x]=y;z";
        QTest::newRow("japanese") << "ベスト５";
    }
    void textsReadBackExactly() {
        QFETCH(QString, text);
        const std::string value = text.toStdString();
        {
            IniSettingsStore writer(root());
            writer.SaveSetting(kApp, kSection, "ran0", value);
            QCOMPARE(writer.GetSetting(kApp, kSection, "ran0", "d"), value); // staged
            writer.Commit();
        }
        IniSettingsStore reader(root()); // a fresh store reads the file
        QCOMPARE(reader.GetSetting(kApp, kSection, "ran0", "d"), value);
    }

    void fileIsIniWithARankingSection() {
        IniSettingsStore store(root());
        store.SaveSetting(kApp, kSection, "ran0", " 285000");
        store.Commit();
        const IniFile file = ParseIni(ReadAll(path()));
        QCOMPARE(file.value("Ranking").value("ran0"), QStringLiteral(" 285000"));
        // The raw bytes are checked as well, since a mistake shared by writer and parser would
        // cancel out above. The quotes are what keep the leading space.
        QVERIFY(ReadAll(path()).startsWith("[Ranking]\nran0=\" 285000\""));
    }

    // A round end reads the file once under the lock, writes it once and
    // reads it back once, into its clock mode's table alone.
    void aRoundEndReadsOnceAndWritesOnce_data() {
        QTest::addColumn<ClockMode>("mode");
        QTest::addColumn<bool>("withFile"); // a table of " 5" to " 1" first
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("place");
        QTest::addColumn<QStringList>("after"); // the mode's table
        QTest::newRow("clock in view")
            << ClockMode::Shown << true << 3 << 4 << QStringList{" 5", " 4", " 3", " 3", " 2"};
        QTest::newRow("clock hidden, no file yet")
            << ClockMode::Hidden << false << 100000 << 3
            << QStringList{" 150000", " 120000", " 100000", " 90000", " 60000"};
        QTest::newRow("clock hidden, beside the designed table")
            << ClockMode::Hidden << true << 100000 << 3
            << QStringList{" 150000", " 120000", " 100000", " 90000", " 60000"};
    }
    void aRoundEndReadsOnceAndWritesOnce() {
        QFETCH(ClockMode, mode);
        QFETCH(bool, withFile);
        QFETCH(int, total);
        QFETCH(int, place);
        QFETCH(QStringList, after);
        if (withFile)
            RunProbe(root(), {"write", " 5", " 4", " 3", " 2", " 1"});
        const QByteArray before = withFile ? ReadAll(path()) : QByteArray();
        const ClockMode other = mode == ClockMode::Hidden ? ClockMode::Shown : ClockMode::Hidden;
        IniSettingsStore store(root());
        GameState state;
        state.clockMode = mode;
        state.totalPoint = total;
        QCOMPARE(MergeTotal(state, store), (MergeOutcome{place, std::nullopt}));
        QCOMPARE(store.fileReads(), 2);
        QCOMPARE(store.fileWrites(), 1);
        const QByteArray now = ReadAll(path());
        QCOMPARE(Texts(now, QString::fromLatin1(SectionOf(mode))), after);
        // The other table never written, or every byte of it as it was.
        QCOMPARE(SectionBytes(now, SectionOf(other)), SectionBytes(before, SectionOf(other)));
    }

    // A file too long for the read-back to take whole was still written in
    // place of the old: the commit says it is unchecked, not unsaved.
    void aReplacedFileThatDoesNotReadBackIsUnverified() {
        IniSettingsStore store(root());
        store.SaveSetting(kApp, kSection, "ran0", std::string(1100000, 'x'));
        try {
            store.Commit();
            // Ends the test, so a commit that returns normally cannot pass unnoticed.
            QFAIL("the commit did not throw");
        } catch (const SettingsUnverifiedError& error) {
            QCOMPARE(error.failure().cause, StoreFailure::Cause::NotAsWritten);
        }
        // The value alone has 1100000 bytes and the header and key add more, so a larger size
        // proves the new file is in place.
        QVERIFY(QFileInfo(path()).size() > 1100000);
    }

    void tableSurvivesANewProcess() {
        auto run = [&](const QStringList& args) { return RunProbe(root(), args); };
        // No file exists yet, so these are the defaults, without a leading space. The stored texts
        // below carry one, and the brackets make it visible, so the output also tells which source
        // was read.
        QCOMPARE(run({"read"}), QByteArray("[280000]\n[270000]\n[260000]\n[250000]\n[240000]\n"));
        run({"write", " 300000", " 290000", " 280000", " 270000", " 260000"});
        QCOMPARE(run({"read"}),
                 QByteArray("[ 300000]\n[ 290000]\n[ 280000]\n[ 270000]\n[ 260000]\n"));
    }
};

PELLIMORAN_GUILESS_TEST_MAIN(TestSettingsStore)
#include "test_settings_store.moc"
