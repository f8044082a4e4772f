// The program starts at its opening window and nothing else; it ends when
// its last window closes, or at once by the main window's end command.

#include "application.h"
#include "frm_opening.h"
#include "ini_settings_store.h"
#include "program.h"
#include "qt_message_sink.h"
#include "qt_tick_counter.h"

int main(int argc, char** argv) {
    pm::Application app(argc, argv);
    pm::QtTickCounter ticks;
    pm::IniSettingsStore settings;
    pm::QtMessageSink messages;
    pm::Program program(pm::Services{ticks, settings, messages});

    program.Start();
    const int status = app.exec();
    // Closed windows delete themselves later; let them go while the program
    // they refer to still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
