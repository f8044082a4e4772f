// The game's own start, exactly as its main() does it, up to the opening
// window's first paint.

#include "application.h"
#include "first_paint.h"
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
    bench::FirstPaint probe;
    program.Start()->installEventFilter(&probe);
    const int status = app.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
