#include "services/message_stamps.h"

#include <windows.h>

namespace pm {

namespace {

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

} // namespace

bool MessageStamps::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Qt's dispatcher shows the filters each message it takes from the queue
    // as "windows_generic_MSG"; its own window shows what it gets again as
    // "windows_dispatcher_MSG", and the windows' procedure shows them only
    // messages that are not input. Only the first look is the moment a
    // message was taken, so each is stamped once.
    if (eventType != kTakenFromTheQueue)
        return false;
    if (const std::optional<Kind> kind = KindOfMessage(static_cast<const MSG*>(message)->message))
        Record(*kind, counter_.GetTickCount());
    return false; // the message goes on as ever
}

} // namespace pm
