#include "services/input_clock.h"

#include "core/checked.h"
#include "platform/window_system.h"
#include "services/button_keys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputEvent>

namespace pm {

namespace {
// A stamp older than this, or from the future, is not the input at hand.
constexpr std::int32_t kFreshMs = 250;
} // namespace

InputClock::Stamps InputClock::PlatformStamps() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || OnWayland())
        return Stamps::Events;
    if (platform == QLatin1String("windows"))
        return Stamps::Messages;
    return Stamps::None;
}

InputClock::InputClock(TickCounter& counter, Stamps stamps)
    : messages_(counter), counter_(counter), stamps_(stamps) {
    if (stamps_ == Stamps::Messages && QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(&messages_);
}

std::int32_t InputClock::GetTickCount() { return pinned_ ? *pinned_ : counter_.GetTickCount(); }

bool InputClock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (ClicksOnPress(*static_cast<QKeyEvent*>(event))) {
            keepStamp(*static_cast<QInputEvent*>(event));
            break;
        }
        // Other keys and repeats fall through and drop the stamp, so that an old one cannot be
        // taken for this input.
        [[fallthrough]];
    case QEvent::MouseButtonPress:
        stamp_.reset();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
        keepStamp(*static_cast<QInputEvent*>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void InputClock::keepStamp(const QInputEvent& event) {
    switch (stamps_) {
    case Stamps::Events:
        // Keeps the low 32 bits of the timestamp: 4294967301 becomes 5.
        stamp_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(event.timestamp()));
        break;
    case Stamps::Messages:
        if (const std::optional<MessageStamps::Kind> kind = MessageStamps::KindOf(event.type()))
            stamp_ = messages_.Take(*kind);
        break;
    case Stamps::None:
        break;
    }
}

InputClock::Reading::Reading(InputClock& clock) : clock_(clock) {
    if (!clock.stamp_)
        return;
    const std::int32_t now = clock.counter_.GetTickCount();
    const std::int32_t age = WrappingDiff32(now, *clock.stamp_);
    // With the counter at 1000, a stamp of 900 is pinned; 700 is too old at 300 ms, and 1005 lies
    // ahead at -5.
    if (age >= 0 && age <= kFreshMs)
        clock.pinned_ = clock.stamp_;
    clock.stamp_.reset(); // one input, one reading
}

InputClock::Reading::~Reading() { clock_.pinned_.reset(); }

} // namespace pm
