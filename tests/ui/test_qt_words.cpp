// The words Qt itself draws, in Japanese: its own save dialog as 成績's
// "CSV に書き出す" opens it, the menu of a text, while the design's own words
// stay as they are (a message box's "OK"). Built a second time with Qt's
// translations folder pointed at an empty one (PELLIMORAN_NO_QT_WORDS): the
// game starts all the same, and Qt speaks English.

#include "platform/application.h"
#include "platform/qt_message_sink.h"
#include "tests/events.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_history.h"
#include "ui/frm_main.h"
#include "ui/messages.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using namespace pm;

namespace {

// What Qt's own save dialog showed.
struct DialogWords {
    bool found = false;
    QMap<QString, QString> toolTips; // of its tool buttons, by object name
    QStringList columns;             // of its detail view
    QStringList buttons;             // of its button box
    QMap<QString, QString> actions;  // of its file list's menu, by object name
    QStringList editMenu;            // the file name's menu
};

// Opens 成績's save dialog and reads it, then cancels it.
DialogWords ReadExportDialog(test::FakeProgram& fake) {
    DialogWords seen;
    FrmHistory* history = fake.program.ShowHistory();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        seen.found = true;
        for (const char* name : {"backButton", "forwardButton", "toParentButton", "newFolderButton",
                                 "listModeButton", "detailModeButton"})
            if (auto* button = dialog->findChild<QToolButton*>(QString::fromLatin1(name)))
                seen.toolTips[QString::fromLatin1(name)] = button->toolTip();
        if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
            for (int c = 0; c < tree->model()->columnCount(); ++c)
                seen.columns << tree->model()->headerData(c, Qt::Horizontal).toString();
        for (QAbstractButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible())
                seen.buttons << button->text();
        for (const char* name : {"qt_new_folder_action", "qt_rename_action", "qt_delete_action",
                                 "qt_show_hidden_action"})
            if (auto* action = dialog->findChild<QAction*>(QString::fromLatin1(name)))
                seen.actions[QString::fromLatin1(name)] = action->text();
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    seen.editMenu << action->text().section(u'\t', 0, 0);
        }
        dialog->reject();
    });
    poll.start(10);
    QTest::mouseClick(test::FindButton(history, "cmdExport"), Qt::LeftButton);
    return seen;
}

} // namespace

class TestQtWords : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FakeProgram> fake_;

    static Application& app() { return *static_cast<Application*>(qApp); }

private slots:
    void init() { fake_ = std::make_unique<test::FakeProgram>(); }
    void cleanup() {
        test::CloseAllWindows();
        fake_.reset();
    }

#ifndef PELLIMORAN_NO_QT_WORDS
    void qtSpeaksJapanese() { QVERIFY(app().qtSpeaksJapanese()); }

    void saveDialogIsJapanese() {
        const DialogWords seen = ReadExportDialog(*fake_);
        QVERIFY(seen.found);
        const QMap<QString, QString> toolTips{
            {QStringLiteral("backButton"), QStringLiteral("戻る")},
            {QStringLiteral("forwardButton"), QStringLiteral("進む")},
            {QStringLiteral("toParentButton"), QStringLiteral("親ディレクトリ")},
            {QStringLiteral("newFolderButton"), QStringLiteral("新しいフォルダの作成")},
            {QStringLiteral("listModeButton"), QStringLiteral("一覧表示")},
            {QStringLiteral("detailModeButton"), QStringLiteral("詳細表示")},
        };
        QCOMPARE(seen.toolTips, toolTips);
        QCOMPARE(seen.columns, QStringList({QStringLiteral("名前"), QStringLiteral("サイズ"),
                                            QStringLiteral("タイプ"), QStringLiteral("更新日")}));
        // The design's words for the two buttons.
        QCOMPARE(seen.buttons, QStringList({QStringLiteral("保存"), QStringLiteral("キャンセル")}));
        const QMap<QString, QString> actions{
            {QStringLiteral("qt_new_folder_action"), QStringLiteral("新しいフォルダ(&N)")},
            {QStringLiteral("qt_rename_action"), QStringLiteral("名前の変更(&R)")},
            {QStringLiteral("qt_delete_action"), QStringLiteral("削除(&D)")},
            {QStringLiteral("qt_show_hidden_action"), QStringLiteral("隠しファイルの表示(&H)")},
        };
        QCOMPARE(seen.actions, actions);
        QVERIFY2(seen.editMenu.contains(QStringLiteral("元に戻す(&U)")) &&
                     seen.editMenu.contains(QStringLiteral("貼り付け(&P)")) &&
                     seen.editMenu.contains(QStringLiteral("すべてを選択")),
                 qPrintable(seen.editMenu.join(u'|')));
    }

    // The file list's type of a folder, a word that Qt's translation lacks
    // (its file dialog asks the icon provider, as here).
    void folderTypeIsJapanese() {
        const QFileIconProvider icons;
        QCOMPARE(icons.type(QFileInfo(QDir::tempPath())), QStringLiteral("フォルダー"));
        // What Qt's translation has stays its own.
        QCOMPARE(QFileDialog::tr("Back"), QStringLiteral("戻る"));
    }

    // The design's box keeps its one "OK".
    void messageBoxKeepsItsOk() {
        QString ok;
        const test::MessageBoxWatch watch([&ok](QMessageBox& box) {
            ok = box.buttons().size() == 1 ? box.buttons().constFirst()->text() : QString();
            box.button(QMessageBox::Ok)->click();
            return true;
        });
        QtMessageSink().ShowMessage("1位です！");
        QCOMPARE(ok, QStringLiteral("OK"));
    }
#else
    // Without Qt's translation the game starts, and Qt's words are its own.
    void gameStartsWithoutQtWords() {
        QVERIFY(!app().qtSpeaksJapanese());
        QWidget* main = fake_->program.ShowMain();
        QVERIFY(QTest::qWaitForWindowExposed(main, test::kWaitMs));
        const DialogWords seen = ReadExportDialog(*fake_);
        QVERIFY(seen.found);
        QCOMPARE(seen.toolTips.value(QStringLiteral("backButton")), QStringLiteral("Back"));
        // Not a word of Japanese among Qt's English.
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Folder"));
    }
#endif
};

int main(int argc, char** argv) {
    Application app(argc, argv, ApplicationWords());
    TestQtWords test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_qt_words.moc"
