#pragma once

#include <QObject>

#include <vector>

class QKeyEvent;

namespace pm {

// Which keys are down, from the key events the program's windows receive
// (each reaches a window before the widget with the focus). A press of a key
// that is already down is its repeat, and passes on marked as one whatever
// the window system said: buttons and boxes then act once for a held key.
// A release can miss every window (sent while the keyboard moved between
// them, or to a window being destroyed): whenever a window gets the
// keyboard, the keys the window system says are up are forgotten. One lives
// with the application, watching every window.
class HeldKeys : public QObject {
public:
    explicit HeldKeys(QObject* application);
    ~HeldKeys() override;

    // The keys down now reach no window until they are released: a box that
    // opens while one is held is answered only by a fresh press of it (or by
    // another key, or the mouse). Does nothing without the application's.
    static void HushHeld();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The key's place on the keyboard where the window system tells it
    // (the keypad's Enter is not Return), else Qt's key.
    struct Id {
        int key;
        unsigned scanCode;
        bool operator==(const Id&) const = default;
    };
    static Id IdOf(const QKeyEvent& key);
    bool keyEvent(QObject* window, QKeyEvent& key);
    // Forgets the keys the window system says are up, where it says.
    void ForgetReleased();

    std::vector<Id> down_;
    std::vector<Id> hushed_; // down, and kept from every window until released
};

} // namespace pm
