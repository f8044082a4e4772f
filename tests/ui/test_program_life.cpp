// The program's life: it starts at the opening window, leads into the game,
// runs while any window is open, and ends with the last one, by the end
// command, or through the error report.

#include "core/checked.h"
#include "platform/application.h"
#include "tests/events.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_history.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"
#include "ui/messages.h"

#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace pm;

namespace {

// Runs the steps inside the application's own event loop, each in a turn of
// its own after whatever the step before posted (an end of the program
// among it); returns the loop's exit status, or 99 when the program was
// still running a few turns after the last step.
int RunProgram(const std::vector<std::function<void()>>& steps, int* stepsRun) {
    *stepsRun = 0;
    QObject context; // its queued calls end with this run
    const std::size_t turns = steps.size() + 3;
    std::function<void(std::size_t)> turn = [&](std::size_t i) {
        QMetaObject::invokeMethod(
            &context,
            [&, i] {
                if (i == turns)
                    return QCoreApplication::exit(99);
                if (i < steps.size()) {
                    steps[i]();
                    ++*stepsRun;
                }
                turn(i + 1);
            },
            Qt::QueuedConnection);
    };
    turn(0);
    const int status = QApplication::exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

using test::ClickButton;

class Throwing : public QObject {
public:
    bool event(QEvent*) override { throw OverflowError(); }
};

} // namespace

class TestProgramLife : public test::WindowTest {
    Q_OBJECT

private:
    ProgramWindows& program() { return fake_->program; }

    // The loaded window of that name; null when there is none.
    QWidget* loaded(const QString& name) {
        if (name == QLatin1String("frmRanking"))
            return program().ranking(pm::ClockMode::Shown);
        if (name == QLatin1String("frmVersion"))
            return program().version();
        if (name == QLatin1String("frmHistory"))
            return program().historyWindow();
        return nullptr;
    }

private slots:
    // The best-five, version and history windows are modeless and single:
    // asked for again, from the menu or the opening window, the one window
    // comes to the front.
    void singleWindowsComeToTheFront_data() {
        QTest::addColumn<QString>("from");    // the window that asks
        QTest::addColumn<QString>("command"); // its menu item or button
        QTest::addColumn<QString>("window");
        QTest::newRow("ランキング") << "frmMain"
                                    << "mnuRanking"
                                    << "frmRanking";
        QTest::newRow("成績") << "frmMain"
                              << "mnuHistory"
                              << "frmHistory";
        QTest::newRow("バージョン情報 from the menu") << "frmMain"
                                                      << "mnuVersion"
                                                      << "frmVersion";
        QTest::newRow("バージョン情報 from the opening window") << "frmOpening"
                                                                << "cmdVersion"
                                                                << "frmVersion";
    }
    void singleWindowsComeToTheFront() {
        QFETCH(QString, from);
        QFETCH(QString, command);
        QFETCH(QString, window);
        QWidget* asker = from == QLatin1String("frmMain")
                             ? static_cast<QWidget*>(program().ShowMain())
                             : program().Start();
        QVERIFY(QTest::qWaitForWindowActive(asker, pm::test::kWaitMs));
        auto ask = [&] {
            if (auto* item = asker->findChild<QAction*>(command))
                item->trigger();
            else
                ClickButton(asker, qPrintable(command));
        };

        ask();
        QPointer<QWidget> first = loaded(window);
        QVERIFY(first);
        QVERIFY(QTest::qWaitForWindowActive(first, pm::test::kWaitMs));
        // Modeless: nothing is blocked, and the asking window takes the
        // focus back while it stays open.
        QCOMPARE(first->windowModality(), Qt::NonModal);
        QVERIFY(!QApplication::activeModalWidget());
        asker->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(asker, pm::test::kWaitMs));
        QVERIFY(first->isVisible());

        ask();
        QCOMPARE(loaded(window), first.data());
        QVERIFY(QTest::qWaitForWindowActive(first, pm::test::kWaitMs));
        QCOMPARE(QApplication::activeWindow(), first.data());
        QCOMPARE(test::OpenWindows().count(window), 1);
        int named = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            named += top->objectName() == window;
        QCOMPARE(named, 1);
    }

    // The best-five and version windows start with the focus on OK, which
    // Tab keeps, and close by OK (a click, Space, Enter, the keypad's Enter)
    // or the close box, unloaded.
    void focusAndClosingWithOK_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key"); // 0: a click on OK, -1: the close box
        QTest::addColumn<int>("modifiers");
        for (const char* window : {"frmRanking", "frmVersion"}) {
            auto row = [window](const char* how, int key, int modifiers) {
                QTest::addRow("%s, %s", window, how)
                    << QString::fromLatin1(window) << key << modifiers;
            };
            row("click", 0, 0);
            row("Space", Qt::Key_Space, Qt::NoModifier);
            row("Enter", Qt::Key_Return, Qt::NoModifier);
            row("keypad Enter", Qt::Key_Enter, Qt::KeypadModifier);
            row("close box", -1, 0);
        }
    }
    void focusAndClosingWithOK() {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QPointer<QWidget> w = window == QLatin1String("frmRanking")
                                  ? static_cast<QWidget*>(program().ShowRanking(pm::ClockMode::Shown))
                                  : program().ShowVersion();
        QVERIFY(QTest::qWaitForWindowActive(w, pm::test::kWaitMs));
        QPushButton* ok = test::FindButton(w, "cmdOK");
        QCOMPARE(QApplication::focusWidget(), ok);
        QTest::keyClick(w, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ok);

        if (key > 0)
            test::PressOnFocus(key, modifiers);
        else if (key == 0)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        test::ProcessDeferredDeletes();
        QVERIFY(w.isNull());
        QVERIFY(!loaded(window));
        QVERIFY(!test::OpenWindows().contains(window));
    }

    void startsAtTheOpeningWindowAlone() {
        FrmOpening* opening = program().Start();
        QVERIFY(QTest::qWaitForWindowActive(opening, pm::test::kWaitMs));
        QCOMPARE(test::OpenWindows(), QStringList{"frmOpening"});
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdStart"));
        QVERIFY(!program().main());
        QCOMPARE(program().state(), GameState{}); // nothing read, nothing set
        QVERIFY(fake_->store.stored.empty());
    }

    // The version window opened from the opening window stays open into
    // the game, and is the one the game's menu brings to the front.
    void startButtonLeadsIntoTheGameAndKeepsTheVersionWindow() {
        FrmOpening* opening = program().Start();
        ClickButton(opening, "cmdVersion");
        QCOMPARE(test::OpenWindows(), (QStringList{"frmOpening", "frmVersion"}));
        const QPointer<FrmVersion> version = program().version();
        QVERIFY(version);
        ClickButton(opening, "cmdStart");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(test::OpenWindows(), (QStringList{"frmMain", "frmVersion"}));
        QVERIFY(!program().opening());
        QCOMPARE(program().state().targetTime, 5000);

        program().main()->findChild<QAction*>(QStringLiteral("mnuVersion"))->trigger();
        QCOMPARE(program().version(), version.data());
        QVERIFY(QTest::qWaitForWindowActive(version, pm::test::kWaitMs));
        QCOMPARE(test::OpenWindows(), (QStringList{"frmMain", "frmVersion"}));
    }

    void endsWhenTheLastWindowCloses() {
        int stepsRun = 0;
        QStringList afterMainClosed;
        const int status =
            RunProgram({[&] { ClickButton(program().Start(), "cmdStart"); },
                        [&] { program().main()->findChild<QAction*>("mnuRanking")->trigger(); },
                        [&] { program().main()->close(); }, // the close box
                        [&] { afterMainClosed = test::OpenWindows(); },
                        [&] { ClickButton(program().ranking(pm::ClockMode::Shown), "cmdOK"); }},
                       &stepsRun);
        QCOMPARE(afterMainClosed, QStringList{"frmRanking"}); // still running
        QCOMPARE(stepsRun, 5);
        QCOMPARE(status, 0);
    }

    void closingTheOpeningWindowEndsWithoutTheGame() {
        int stepsRun = 0;
        QStringList afterOpeningClosed;
        const int status = RunProgram({[&] { ClickButton(program().Start(), "cmdVersion"); },
                                       [&] { program().opening()->close(); },
                                       [&] { afterOpeningClosed = test::OpenWindows(); },
                                       [&] { program().version()->close(); }},
                                      &stepsRun);
        QCOMPARE(afterOpeningClosed, QStringList{"frmVersion"});
        QCOMPARE(stepsRun, 4);
        QCOMPARE(status, 0);
        QVERIFY(!program().main());
    }

    void endCommandEndsWithEveryWindowOpen() {
        int stepsRun = 0;
        const int status =
            RunProgram({[&] { ClickButton(program().Start(), "cmdVersion"); },
                        [&] { ClickButton(program().opening(), "cmdStart"); },
                        [&] { program().main()->findChild<QAction*>("mnuRanking")->trigger(); },
                        [&] { program().main()->findChild<QAction*>("mnuEnd")->trigger(); }},
                       &stepsRun);
        QCOMPARE(stepsRun, 4);
        QCOMPARE(status, 0);
        QVERIFY(test::OpenWindows().isEmpty());
        QCOMPARE(fake_->messages.shown, std::vector<std::string>{"お疲れさまでした。"});
    }

    // Wayland compositors find the program's name and icon through it.
    void desktopEntryIsNamedByTheAppId() {
        QCOMPARE(QGuiApplication::desktopFileName(),
                 QStringLiteral("io.github.pellimoran.Pellimoran"));
    }

    void uncaughtFailureGoesToTheErrorReport() {
        auto* app = static_cast<Application*>(qApp);
        QStringList reports;
        app->setFailureHandler([&](const QString& what) { reports << what; });
        Throwing thrower;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &event);
        app->setFailureHandler({});
        QCOMPARE(reports, QStringList{"オーバーフローしました。"});
    }

    void errorReportEndsTheProgramWithAFailureStatus() {
        program().Start();
        Throwing thrower;
        QString reported;
        QTimer::singleShot(0, qApp, [&] {
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&thrower, &event);
        });
        // Close the report once it is up, as the player would.
        const test::MessageBoxWatch closer([&](QMessageBox& box) {
            reported = box.text();
            box.accept();
            return false;
        });
        // Only if it hangs; stopped with this function, so nothing after it meets it.
        QTimer hang;
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        hang.start(pm::test::kWaitMs);
        const int status = QApplication::exec();
        QCOMPARE(status, 1);
        QVERIFY2(reported.contains(QStringLiteral("オーバーフローしました。")),
                 qPrintable(reported));
        QVERIFY(test::OpenWindows().isEmpty());
    }
};

int main(int argc, char** argv) {
    Application app(argc, argv, ApplicationWords());
    TestProgramLife test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_program_life.moc"
