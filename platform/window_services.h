#pragma once
// Showing, unloading and ending: what the windows ask of the run time.

#include <QPointer>
#include <QWidget>

#include <utility>

namespace pm {

// Brings a shown window to the front and gives it the focus.
void BringToFront(QWidget* window);

// Shows a single-instance modeless window without an owner. When `slot`
// holds no window, one is made first (its constructor is its load) and it
// unloads itself when closed; when it holds one, that one only comes forward.
template <typename Window, typename... Args>
Window* ShowModeless(QPointer<Window>& slot, Args&&... args) {
    // A closed window is hidden until its deferred deletion: load afresh.
    if (!slot || slot->isHidden()) {
        slot = new Window(std::forward<Args>(args)...); // owned by itself: deleted on close
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    BringToFront(slot);
    return slot;
}

// Closes and destroys a window; a later show loads it afresh.
void Unload(QWidget* window);

// Ends the program at once: every window closes and no further event runs.
void EndProgram(int status = 0);

} // namespace pm
