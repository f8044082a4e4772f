#include "platform/application.h"

#include "core/checked.h"
#include "platform/app_info.h"
#include "platform/fonts.h"
#include "platform/held_keys.h"
#include "platform/qt_message_sink.h"
#include "platform/window_system.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QStyle>

namespace pm {

namespace {

// Runs before Qt starts. Qt's plain Unix event loop waits with
// sub-millisecond precision and costs less per wake-up than the GLib one.
// On X11 the windows are drawn without shared memory: each shared-memory
// draw sends back a completion event that wakes the program twice more,
// three wake-ups per frame of the running clock instead of one, while the
// few changed digits of a frame cost the X server little to copy.
int& BeforeQtStarts(int& argc) {
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    return argc;
}

} // namespace

Application::Application(int& argc, char** argv, Words words)
    : QApplication(BeforeQtStarts(argc), argv), words_(std::move(words)) {
    setApplicationName(kAppName);
    setApplicationVersion(kAppVersion);
    // Wayland shows no window icons: the compositor finds the icon and name
    // through the desktop entry that this app id names.
    setDesktopFileName(kAppId);
    setFont(JapaneseFont(kDefaultPointSize));
    // Qt 6.7 and later draw Windows 11 in a style of their own, with other
    // metrics, flat buttons and translucent grounds: the windows are laid out
    // in the one every other Windows gets, which Qt 6.4 gives Windows 11 too.
    if (style()->name().compare(QLatin1String("windows11"), Qt::CaseInsensitive) == 0)
        setStyle(QStringLiteral("windowsvista"));
    // Every word Qt itself draws (its own file dialog, the menu of a text)
    // in Japanese; without the file, in English, and the game plays on.
    if (qtWords_.load(QStringLiteral("qtbase_ja"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(&qtWords_);
        installTranslator(&lackingQtWords_);
    }
    new HeldKeys(this);
}

QString Application::LackingQtWords::translate(const char* context, const char* sourceText,
                                               const char*, int) const {
    const auto inContext = words_.qtLacking.constFind(QString::fromLatin1(context));
    return inContext == words_.qtLacking.cend() ? QString()
                                                : inContext->value(QString::fromUtf8(sourceText));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        Fail(Describe(error));
    } catch (...) {
        Fail(words_.unknown);
    }
    return true;
}

void Application::Fail(const QString& description) {
    if (failing_) // a second failure while the first is reported adds nothing
        return;
    failing_ = true;
    if (onFailure_)
        onFailure_(description);
    else
        ReportErrorAndExit(description);
    failing_ = false;
}

QString Application::Describe(const std::exception& error) const {
    if (dynamic_cast<const OverflowError*>(&error))
        return words_.overflow;
    if (dynamic_cast<const SubscriptError*>(&error))
        return words_.subscript;
    return words_.unexpected + u'\n' + QString::fromStdString(error.what());
}

void Application::ReportErrorAndExit(const QString& description) const {
    QMessageBox box(QMessageBox::Critical, kAppName,
                    words_.ending + QStringLiteral("\n\n") + description, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    FitToTitle(box);
    box.exec();
    EndProgram(1);
}

} // namespace pm
