#include "services/message_stamps.h"

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace pm {

namespace {
// Messages no event came from (a key pressed in another program's window
// that ours never sees, say) are let go beyond this many.
constexpr std::size_t kKept = 16;

#ifdef Q_OS_WIN
// The event type of a message as Qt's dispatcher takes it from the queue.
constexpr char kTakenFromTheQueue[] = "windows_generic_MSG";

std::optional<MessageStamps::Kind> KindOfMessage(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return MessageStamps::Kind::KeyDown;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return MessageStamps::Kind::KeyUp;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
        return MessageStamps::Kind::ButtonDown;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP:
        return MessageStamps::Kind::ButtonUp;
    default:
        return std::nullopt;
    }
}
#endif
} // namespace

std::optional<MessageStamps::Kind> MessageStamps::KindOf(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
        return Kind::KeyDown;
    case QEvent::KeyRelease:
        return Kind::KeyUp;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return Kind::ButtonDown;
    case QEvent::MouseButtonRelease:
        return Kind::ButtonUp;
    default:
        return std::nullopt;
    }
}

void MessageStamps::Record(Kind kind, std::int32_t stamp) {
    if (stamps_.size() == kKept)
        stamps_.pop_front();
    stamps_.push_back({kind, stamp});
}

std::optional<std::int32_t> MessageStamps::Take(Kind kind) {
    const auto latest = std::find_if(stamps_.rbegin(), stamps_.rend(),
                                     [kind](const Stamp& s) { return s.kind == kind; });
    if (latest == stamps_.rend())
        return std::nullopt;
    const std::int32_t ms = latest->ms;
    stamps_.erase(stamps_.begin(), latest.base());
    return ms;
}

bool MessageStamps::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef Q_OS_WIN
    // Qt's dispatcher shows the filters each message it takes from the queue
    // as "windows_generic_MSG"; its own window shows what it gets again as
    // "windows_dispatcher_MSG", and the windows' procedure shows them only
    // messages that are not input. Only the first look is the moment a
    // message was taken, so each is stamped once.
    if (eventType != kTakenFromTheQueue)
        return false;
    if (const std::optional<Kind> kind = KindOfMessage(static_cast<const MSG*>(message)->message))
        Record(*kind, counter_.GetTickCount());
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false; // the message goes on as ever
}

} // namespace pm
