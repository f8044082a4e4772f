// What the player reads when the best-five table cannot be kept: a short
// reason in Japanese for each cause, and the file it concerns.

#include "ui/messages.h"

#include <QTest>

using namespace pm;
using Cause = StoreFailure::Cause;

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
        QTest::newRow("unreadable") << Cause::Unreadable << "ファイルを読み込めません。";
        QTest::newRow("not as written") << Cause::NotAsWritten << "保存した内容を読み返せません。";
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
        QCOMPARE(QString::fromStdString(SaveFailedMessage(failure)),
                 "ベスト５を保存できませんでした。\n理由: " + reason + where);
        QCOMPARE(QString::fromStdString(LoadFailedMessage(failure)),
                 "ベスト５を読み込めませんでした。\n理由: " + reason + where);
    }

    void placesCountFromOne() {
        QCOMPARE(QString::fromStdString(PlaceMessage(1)), QStringLiteral("1位です！"));
        QCOMPARE(QString::fromStdString(PlaceMessage(5)), QStringLiteral("5位です！"));
    }
};

QTEST_APPLESS_MAIN(TestMessages)
#include "test_messages.moc"
