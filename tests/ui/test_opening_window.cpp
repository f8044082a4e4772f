// The title window: layout, focus, and its two buttons, the one that leads
// into the game and the one that opens the version window.

#include "platform/fonts.h"
#include "tests/events.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"
#include "ui/frm_version.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using pm::FrmOpening;

namespace {

// Notes whether the main window was already shown when the opening window
// got its close event.
class CloseWatcher : public QObject {
public:
    explicit CloseWatcher(pm::ProgramWindows& program) : program_(program) {}
    bool closed = false;
    bool mainShownAtClose = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            closed = true;
            mainShownAtClose = program_.main() && program_.main()->isVisible();
        }
        return false;
    }

private:
    pm::ProgramWindows& program_;
};

} // namespace

class TestOpeningWindow : public pm::test::WindowTest {
    Q_OBJECT

private slots:

    void window() {
        QWidget* w = fake_->program.Start();
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        QCOMPARE(pm::test::OpenWindows(), QStringList{"frmOpening"});
        pm::test::VerifyWindow(w, QStringLiteral("frmOpening"),
                               QStringLiteral("Ｐｅｌｌｉｍｏｒａｎ！"), QSize(413, 276));
        QCOMPARE(QFontInfo(w->font()).family(), pm::test::DesignFamily());
        QCOMPARE(w->font().pointSizeF(), 9.0);
        QVERIFY(fake_->store.stored.empty()); // the start reads nothing
    }

    void buttons_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("box"); // pixels: the design's twips / 15
        QTest::newRow("cmdStart") << "スタート" << QRect(88, 128, 225, 57);
        QTest::newRow("cmdVersion") << "バージョン情報" << QRect(88, 192, 225, 57);
    }

    void buttons() {
        QFETCH(QString, text);
        QFETCH(QRect, box);
        QWidget* w = fake_->program.Start();
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        auto* button = pm::test::FindButton(w, QTest::currentDataTag());
        QVERIFY(button);
        QCOMPARE(QByteArray(button->metaObject()->className()), QByteArray("QPushButton"));
        QCOMPARE(button->text(), text);
        QCOMPARE(button->geometry(), box);
        QCOMPARE(button->font().family(), pm::test::DesignFamily());
        QCOMPARE(QFontInfo(button->font()).family(), pm::test::DesignFamily());
        QCOMPARE(button->font().pointSizeF(), 9.0);
        QVERIFY(!button->font().bold());
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }

    // At natural size and unframed; the transparent background is not
    // painted over, so the window shows through it.
    void titlePicture() {
        QWidget* w = fake_->program.Start();
        auto* image = w->findChild<QLabel*>("Image1");
        QVERIFY(image);
        QCOMPARE(QByteArray(image->metaObject()->className()), QByteArray("QLabel"));
        QCOMPARE(image->geometry(), QRect(32, 32, 351, 67)); // 480, 480, 5265, 1005 twips
        QCOMPARE(image->pixmap().size(), QSize(351, 67));
        QVERIFY(image->pixmap().hasAlphaChannel());
        QVERIFY(!image->hasScaledContents());
        QCOMPARE(image->frameShape(), QFrame::NoFrame);
        QVERIFY(!image->autoFillBackground());
        QCOMPARE(image->focusPolicy(), Qt::NoFocus);
    }

    void focusStartsOnStartThenTabsToVersion() {
        QWidget* w = fake_->program.Start();
        QVERIFY(QTest::qWaitForWindowActive(w, pm::test::kWaitMs));
        QCOMPARE(QApplication::focusWidget(), pm::test::FindButton(w, "cmdStart"));
        QTest::keyClick(w, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), pm::test::FindButton(w, "cmdVersion"));
        QTest::keyClick(w, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), pm::test::FindButton(w, "cmdStart"));
    }

    // The focused button answers Space, Enter and the keypad's Enter: the
    // version button opens its window, the start button leads into the game.
    void keysPressTheFocusedButton_data() { pm::test::ButtonKeyRows(); }
    void keysPressTheFocusedButton() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QWidget* w = fake_->program.Start();
        QVERIFY(QTest::qWaitForWindowActive(w, pm::test::kWaitMs));
        QTest::keyClick(w, Qt::Key_Tab);
        pm::test::PressOnFocus(key, modifiers);
        QVERIFY(fake_->program.version());
        QVERIFY(!fake_->program.main());

        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w, pm::test::kWaitMs));
        QTest::keyClick(w, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), pm::test::FindButton(w, "cmdStart"));
        pm::test::PressOnFocus(key, modifiers);
        pm::test::ProcessDeferredDeletes();
        QVERIFY(!fake_->program.opening());
        QVERIFY(fake_->program.main());
        QCOMPARE(fake_->program.state().targetTime, 5000);
        QCOMPARE(pm::test::OpenWindows(), (QStringList{"frmMain", "frmVersion"}));
    }

    // The main window loads before the opening window goes, and a version
    // window opened from the title stays open into the game.
    void startLeadsIntoGame() {
        FrmOpening* w = fake_->program.Start();
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        pm::test::ClickButton(w, "cmdVersion");
        QPointer<pm::FrmVersion> version = fake_->program.version();
        QPointer<FrmOpening> opening = w;
        CloseWatcher watcher(fake_->program);
        w->installEventFilter(&watcher);

        pm::test::ClickButton(w, "cmdStart");
        QVERIFY(watcher.closed);
        QVERIFY(watcher.mainShownAtClose);
        pm::test::ProcessDeferredDeletes();

        QVERIFY(opening.isNull());
        QVERIFY(!fake_->program.opening());
        QVERIFY(fake_->program.main());
        QCOMPARE(fake_->program.version(), version.data());
        QCOMPARE(pm::test::OpenWindows(), (QStringList{"frmMain", "frmVersion"}));
        QCOMPARE(fake_->program.state().targetTime, 5000); // the main window has loaded
    }
};

QTEST_MAIN(TestOpeningWindow)
#include "test_opening_window.moc"
