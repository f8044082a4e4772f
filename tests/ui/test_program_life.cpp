// The program's life: it starts at the opening window, leads into the game,
// runs while any window is open, and ends with the last one, by the end
// command, or through the error report.

#include "core/checked.h"
#include "platform/application.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace pm;

namespace {

// Runs the steps, one per event-loop turn with a pause between, inside the
// application's own event loop; returns the loop's exit status, or 99 when the
// program was still running after the last step.
int RunProgram(const std::vector<std::function<void()>>& steps, int* stepsRun) {
    *stepsRun = 0;
    QObject context; // its timers end with this run
    for (std::size_t i = 0; i < steps.size(); ++i)
        QTimer::singleShot(static_cast<int>(50 * (i + 1)), &context, [&, i] {
            steps[i]();
            ++*stepsRun;
        });
    QTimer::singleShot(static_cast<int>(50 * (steps.size() + 4)), &context,
                       [] { QCoreApplication::exit(99); });
    const int status = QApplication::exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

void Click(QWidget* window, const char* button) {
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

class Throwing : public QObject {
public:
    bool event(QEvent*) override { throw OverflowError(); }
};

} // namespace

class TestProgramLife : public test::WindowTest {
    Q_OBJECT

private:
    Program& program() { return fake_->program; }

private slots:
    void startsAtTheOpeningWindowAlone() {
        FrmOpening* opening = program().Start();
        QVERIFY(QTest::qWaitForWindowActive(opening));
        QCOMPARE(test::OpenWindows(), QStringList{"frmOpening"});
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdStart"));
        QVERIFY(!program().main());
        QCOMPARE(program().state(), GameState{}); // nothing read, nothing set
        QVERIFY(fake_->store.stored.empty());
    }

    void startButtonLeadsIntoTheGameAndKeepsTheVersionWindow() {
        FrmOpening* opening = program().Start();
        Click(opening, "cmdVersion");
        Click(opening, "cmdVersion"); // one version window, brought forward
        QCOMPARE(test::OpenWindows(), (QStringList{"frmOpening", "frmVersion"}));
        Click(opening, "cmdStart");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(test::OpenWindows(), (QStringList{"frmMain", "frmVersion"}));
        QVERIFY(!program().opening());
        QCOMPARE(program().state().targetTime, 5000);
    }

    void endsWhenTheLastWindowCloses() {
        int stepsRun = 0;
        QStringList afterMainClosed;
        const int status =
            RunProgram({[&] { Click(program().Start(), "cmdStart"); },
                        [&] { program().main()->findChild<QAction*>("mnuRanking")->trigger(); },
                        [&] { program().main()->close(); }, // the close box
                        [&] { afterMainClosed = test::OpenWindows(); },
                        [&] { Click(program().ranking(), "cmdOK"); }},
                       &stepsRun);
        QCOMPARE(afterMainClosed, QStringList{"frmRanking"}); // still running
        QCOMPARE(stepsRun, 5);
        QCOMPARE(status, 0);
    }

    void closingTheOpeningWindowEndsWithoutTheGame() {
        int stepsRun = 0;
        QStringList afterOpeningClosed;
        const int status = RunProgram({[&] { Click(program().Start(), "cmdVersion"); },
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
            RunProgram({[&] { Click(program().Start(), "cmdVersion"); },
                        [&] { Click(program().opening(), "cmdStart"); },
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
        app->setFailureHandler(ReportErrorAndExit);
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
        QTimer closer;
        connect(&closer, &QTimer::timeout, qApp, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                reported = box->text();
                box->accept();
            }
        });
        closer.start(20);
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
        const int status = QApplication::exec();
        QCOMPARE(status, 1);
        QVERIFY2(reported.contains(QStringLiteral("オーバーフローしました。")),
                 qPrintable(reported));
        QVERIFY(test::OpenWindows().isEmpty());
    }
};

int main(int argc, char** argv) {
    Application app(argc, argv);
    TestProgramLife test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_program_life.moc"
