#include "app/run_game.h"

#include "platform/application.h"
#include "platform/ini_settings_store.h"
#include "platform/qt_message_sink.h"
#include "platform/qt_tick_counter.h"
#include "ui/frm_opening.h"
#include "ui/messages.h"
#include "ui/program_windows.h"

namespace pm {

int RunGame(int& argc, char** argv, QObject* openingFilter) {
    Application app(argc, argv, ApplicationWords());
    QtTickCounter ticks;
    IniSettingsStore settings;
    QtMessageSink messages;
    ProgramWindows program(OutsideWorld{ticks, settings}, messages);

    FrmOpening* opening = program.Start();
    if (openingFilter)
        opening->installEventFilter(openingFilter);
    const int status = app.exec();
    // Closed windows delete themselves later; let them go while the program
    // they refer to still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

} // namespace pm
