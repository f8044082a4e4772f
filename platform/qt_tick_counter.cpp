/*
 * Starting the clock takes the reading; 2147483648 ms comes out as -2147483648.
 */
#include "platform/qt_tick_counter.h"

#include <QElapsedTimer>

namespace pm {

std::int32_t QtTickCounter::GetTickCount() {
    QElapsedTimer clock;
    clock.start();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(clock.msecsSinceReference()));
}

} // namespace pm
