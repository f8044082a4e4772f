// On Windows 11 the game keeps the style every other Windows gets: Qt 6.7 and
// later choose one of their own for Windows 11, which the windows are not laid
// out for. Wine is told to be Windows 11 for this program alone
// (tests/windows/prepare_prefix.sh).

#include "platform/application.h"

#include <QOperatingSystemVersion>
#include <QStyle>
#include <QtTest>

class TestWindowsStyle : public QObject {
    Q_OBJECT

private slots:
    void windows11GetsTheVistaStyle() {
        // Windows 11 is Windows 10.0 from build 22000 on. Wine 8 (Debian 12)
        // knows no Windows 11 and answers as its default Windows instead.
        const QOperatingSystemVersion system = QOperatingSystemVersion::current();
        const QOperatingSystemVersion windows11(QOperatingSystemVersion::Windows, 10, 0, 22000);
        if (system < windows11)
            QSKIP(qPrintable(
                QStringLiteral("this Wine cannot be Windows 11: it says Windows %1.%2.%3")
                    .arg(system.majorVersion())
                    .arg(system.minorVersion())
                    .arg(system.microVersion())));
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("windowsvista"));
    }
};

int main(int argc, char** argv) {
    pm::Application app(argc, argv, {}); // no failure is reported here
    TestWindowsStyle test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_windows_style.moc"
