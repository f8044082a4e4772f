#include "services/message_stamps.h"

#include <algorithm>

namespace pm {

namespace {
// Messages no event came from (a key pressed in another program's window
// that ours never sees, say) are let go beyond this many.
constexpr std::size_t kKept = 16;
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

} // namespace pm
