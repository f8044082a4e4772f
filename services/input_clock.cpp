#include "services/input_clock.h"

#include "services/button_keys.h"

#include <QGuiApplication>
#include <QInputEvent>

namespace pm {

namespace {
// A stamp older than this, or from the future, is not the input at hand.
constexpr std::int32_t kFreshMs = 250;
} // namespace

bool InputClock::PlatformStampsOnCounterClock() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

InputClock::InputClock(TickCounter& counter, bool stampsOnCounterClock)
    : counter_(counter), stampsOnCounterClock_(stampsOnCounterClock) {}

std::int32_t InputClock::GetTickCount() { return pinned_ ? *pinned_ : counter_.GetTickCount(); }

bool InputClock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (ClicksOnPress(*static_cast<QKeyEvent*>(event))) {
            keepStamp(*static_cast<QInputEvent*>(event));
            break;
        }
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
    if (stampsOnCounterClock_)
        stamp_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(event.timestamp()));
}

InputClock::Reading::Reading(InputClock& clock) : clock_(clock) {
    if (!clock.stamp_)
        return;
    const std::int32_t now = clock.counter_.GetTickCount();
    const auto age = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                               static_cast<std::uint32_t>(*clock.stamp_));
    if (age >= 0 && age <= kFreshMs)
        clock.pinned_ = clock.stamp_;
    clock.stamp_.reset(); // one input, one reading
}

InputClock::Reading::~Reading() { clock_.pinned_.reset(); }

} // namespace pm
