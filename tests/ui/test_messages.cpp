// What the player reads when the best-five table or the play history cannot
// be kept: a short reason in Japanese for each cause, and the file it
// concerns; the system's own words only for a cause not foreseen.

#include "ui/messages.h"

#include <QTest>

using namespace pm;
using Cause = StoreFailure::Cause;

// Lets a Cause travel through a test data column as a QVariant. The macro has to stand outside any
// namespace and before the first addColumn or QFETCH of the type; the alias Cause is the same
// type, so this covers it too.
Q_DECLARE_METATYPE(StoreFailure::Cause)

class TestMessages : public QObject {
    Q_OBJECT

private slots:
    void eachCauseHasItsReason_data() {
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no space") << Cause::NoSpace << "ディスクに空きがありません。";
        QTest::newRow("not allowed") << Cause::NotAllowed << "アクセスが許可されていません。";
        QTest::newRow("folder in place")
            << Cause::FolderInPlace << "ファイルの場所にフォルダーがあります。";
        QTest::newRow("file in place of a folder")
            << Cause::FileInPlaceOfFolder << "フォルダーの場所にファイルがあります。";
        QTest::newRow("too large") << Cause::FileTooLarge << "ファイルの大きさの上限を超えます。";
        QTest::newRow("another copy")
            << Cause::OtherCopySaving << "別に起動しているこのゲームが保存中です。";
        QTest::newRow("in use") << Cause::InUse << "ほかのプログラムがファイルを使用中です。";
        QTest::newRow("unreadable") << Cause::Unreadable << "ファイルを読み込めません。";
        QTest::newRow("not as written") << Cause::NotAsWritten << "保存した内容を読み返せません。";
        QTest::newRow("no folder") << Cause::NoFolder << "フォルダーがありません。";
        QTest::newRow("cannot open") << Cause::CannotOpen << "ファイルを開けません。";
        QTest::newRow("disk error") << Cause::DiskError << "ディスクの読み書きに失敗しました。";
        QTest::newRow("damaged") << Cause::Damaged
                                 << "ファイルが壊れていて、別の名前にして残すこともできません。";
        QTest::newRow("newer version")
            << Cause::NewerVersion
            << "新しい版のプログラムが作ったファイルなので、この版では読み書きできません。";
        QTest::newRow("no database")
            << Cause::NoDatabase << "記録に使うデータベースの部品が入っていません。";
        QTest::newRow("unforeseen")
            << Cause::Unforeseen << "予期しないエラーです（Input/output error）。";
    }
    void eachCauseHasItsReason() {
        QFETCH(Cause, cause);
        QFETCH(QString, reason);
        const StoreFailure failure{cause, "/home/a/.config/Pellimoran/Pellimoran.ini",
                                   "Input/output error"};
        const QString where =
            QStringLiteral("\nファイル: /home/a/.config/Pellimoran/Pellimoran.ini");
        QCOMPARE(QString::fromStdString(SaveFailedMessage(failure, pm::ClockMode::Shown)),
                 "ベスト５を保存できませんでした。\n理由: " + reason + where);
        QCOMPARE(QString::fromStdString(LoadFailedMessage(failure, pm::ClockMode::Shown)),
                 "ベスト５を読み込めませんでした。\n理由: " + reason + where);
        QCOMPARE(QString::fromStdString(UnverifiedSaveMessage(failure, ClockMode::Hidden)),
                 "時計なしのベスト５を保存しましたが、正しく保存できたかを確かめられませんでした。"
                 "\n理由: " +
                     reason + where);
        QCOMPARE(QString::fromStdString(HistoryFailedMessage(failure)),
                 "成績の記録を読み書きできませんでした。ゲームはこのまま続けられます。\n理由: " +
                     reason + where);
        QCOMPARE(QString::fromStdString(ExportFailedMessage(failure)),
                 "ファイルに書き出せませんでした。\n理由: " + reason + where);
        // The system's words, in another language, only where nothing
        // better is known.
        QCOMPARE(QString::fromStdString(HistoryFailedMessage(failure)).contains("Input/output"),
                 cause == Cause::Unforeseen);
    }

    // This message takes a bare path instead of a StoreFailure, so it has no reason line, and it
    // labels the path "古い記録", not "ファイル".
    void movedAsideTellsWhere() {
        QCOMPARE(QString::fromStdString(HistoryMovedAsideMessage("/d/history.damaged-1.sqlite3")),
                 QStringLiteral("成績の記録のファイルが壊れていたので、別の名前で残し、新しい記録"
                                "を始めました。\n古い記録: /d/history.damaged-1.sqlite3"));
    }

    void placesCountFromOne() {
        QCOMPARE(QString::fromStdString(PlaceMessage(1, pm::ClockMode::Shown)),
                 QStringLiteral("1位です！"));
        QCOMPARE(QString::fromStdString(PlaceMessage(5, pm::ClockMode::Shown)),
                 QStringLiteral("5位です！"));
    }
};

// Creates no application object, which is enough while the tests only compare strings; one that
// opens a widget would need QTEST_MAIN.
QTEST_APPLESS_MAIN(TestMessages)
#include "test_messages.moc"
