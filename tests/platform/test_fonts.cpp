// The labels' face on the systems the game meets.

#include "platform/fonts.h"

#include <QTest>

// Hands JapaneseFamilyAmong lists of family names, a row per system, and compares the name it
// picks; the names are plain strings, so the fonts need not be installed where the test runs.
class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void japaneseFaceChosen_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("chosen");
        // Two Japanese faces are listed, and the later one must win: the choice follows the
        // function's preference, not the order of the list.
        QTest::newRow("Japanese Windows") << QStringList{"Arial", "Yu Gothic UI", "ＭＳ Ｐゴシック"}
                                          << "ＭＳ Ｐゴシック";
        QTest::newRow("MS PGothic by its English name")
            << QStringList{"Meiryo UI", "MS PGothic"} << "MS PGothic";
        QTest::newRow("English Windows 10") << QStringList{"Arial", "Segoe UI", "Yu Gothic UI"}
                                            << "Yu Gothic UI";
        QTest::newRow("English Windows 7") << QStringList{"Arial", "Meiryo UI"} << "Meiryo UI";
        QTest::newRow("Debian") << QStringList{"DejaVu Sans", "IPAPGothic"} << "IPAPGothic";
        QTest::newRow("Wine with IPAPGothic") << QStringList{"Tahoma", "IPAPGothic"}
                                              << "IPAPGothic";
        // With no Japanese face listed the result is still a family name, not an empty string.
        QTest::newRow("nothing Japanese") << QStringList{"DejaVu Sans"} << "IPAPGothic";
    }
    void japaneseFaceChosen() {
        QFETCH(QStringList, installed);
        QFETCH(QString, chosen);
        QCOMPARE(pm::JapaneseFamilyAmong(installed), chosen);
    }
};

QTEST_APPLESS_MAIN(TestFonts)
#include "test_fonts.moc"
