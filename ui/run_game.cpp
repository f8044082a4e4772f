#include "run_game.h"

#include "application.h"
#include "frm_opening.h"
#include "ini_settings_store.h"
#include "program.h"
#include "qt_message_sink.h"
#include "qt_tick_counter.h"

namespace pm {

int RunGame(int& argc, char** argv, QObject* openingFilter) {
    Application app(argc, argv);
    QtTickCounter ticks;
    IniSettingsStore settings;
    QtMessageSink messages;
    Program program(Services{ticks, settings, messages});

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
