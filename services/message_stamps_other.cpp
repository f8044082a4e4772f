#include "services/message_stamps.h"

namespace pm {

// Elsewhere an input event carries the window system's own stamp, read on
// the tick counter's clock or converted to it (InputClock): no message is
// stamped here.
bool MessageStamps::nativeEventFilter(const QByteArray&, void*, qintptr*) { return false; }

} // namespace pm
