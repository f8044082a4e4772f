#include "platform/held_keys.h"

#include "platform/window_system.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>

namespace pm {

namespace {

HeldKeys* installed = nullptr;

template <typename T> bool Contains(const std::vector<T>& v, const T& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

} // namespace

HeldKeys::HeldKeys(QObject* application) : QObject(application) {
    application->installEventFilter(this);
    installed = this;
    // Without a release before each repeated press, a key is down from its
    // press to its release, and never up between.
    AskForRepeatsAsPresses();
}

HeldKeys::~HeldKeys() {
    if (installed == this)
        installed = nullptr;
}

void HeldKeys::HushHeld() {
    if (installed)
        installed->hushed_ = installed->down_;
}

HeldKeys::Id HeldKeys::IdOf(const QKeyEvent& key) {
    return key.nativeScanCode() ? Id{0, key.nativeScanCode()} : Id{key.key(), 0};
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Once, as the event reaches the window: the widgets are next.
        return watched->isWindowType() && keyEvent(watched, *static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        // The keyboard comes to one of the windows. A release sent while it
        // moved, or sent to a window already gone, never reached any of
        // them: what the keyboard itself holds down now is the truth.
        if (watched->isWindowType())
            ForgetReleased();
        return false;
    case QEvent::ApplicationStateChange:
        // A key released while another program has the keyboard is never
        // seen released here.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
            down_.clear();
            hushed_.clear();
        }
        return false;
    default:
        return false;
    }
}

void HeldKeys::ForgetReleased() {
    const std::optional<std::bitset<256>> held = KeysDownNow();
    if (!held)
        return;
    const auto released = [&](const Id& id) {
        return id.scanCode != 0 && id.scanCode < held->size() && !(*held)[id.scanCode];
    };
    std::erase_if(down_, released);
    std::erase_if(hushed_, released);
}

// Returns whether the event goes no further.
bool HeldKeys::keyEvent(QObject* window, QKeyEvent& key) {
    const Id id = IdOf(key);
    if (key.type() == QEvent::KeyRelease) {
        const bool hushed = Contains(hushed_, id);
        if (!key.isAutoRepeat()) {
            std::erase(down_, id);
            std::erase(hushed_, id);
        }
        return hushed;
    }
    if (!Contains(down_, id)) {
        down_.push_back(id);
        return false;
    }
    if (Contains(hushed_, id))
        return true;
    if (key.isAutoRepeat())
        return false;
    QKeyEvent repeat(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                     key.nativeVirtualKey(), key.nativeModifiers(), key.text(), true,
                     static_cast<quint16>(key.count()), key.device());
    repeat.setTimestamp(key.timestamp());
    QCoreApplication::sendEvent(window, &repeat);
    key.setAccepted(repeat.isAccepted());
    return true;
}

} // namespace pm
