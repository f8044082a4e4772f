#pragma once

#include <QKeyEvent>

namespace pm {

// Enter and the keypad's Enter, alone, press the focused button as Space
// does, but the button clicks when the key goes down, as a focused button
// does on the design's platform. A held key repeats nothing (its repeats are
// marked as such by platform/held_keys.h on every system).
inline bool IsEnterKey(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The key event that clicks the focused button at once: the first press of
// an Enter key.
inline bool ClicksOnPress(const QKeyEvent& key) {
    return key.type() == QEvent::KeyPress && IsEnterKey(key) && !key.isAutoRepeat();
}

} // namespace pm
