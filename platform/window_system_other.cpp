#include "platform/window_frames.h"
#include "platform/window_system.h"

namespace pm {

// Qt's word is the window system's own here, and no window manager is
// asked before a window is shown.
std::optional<QMargins> ReportedFrameMargins(const QWidget* window) {
    return QtFrameMargins(window);
}

QMargins AnnouncedFrameMargins(QWidget*) { return {}; }

void AskForRepeatsAsPresses() {}

std::optional<std::bitset<256>> KeysDownNow() { return std::nullopt; }

} // namespace pm
