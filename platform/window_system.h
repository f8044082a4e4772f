#pragma once
// Showing, unloading and ending: what the windows ask of the run time.

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <bitset>
#include <optional>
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

// The frame around a window as the window system reports it now: on X11
// the window manager's own word (_NET_FRAME_EXTENTS), set once it frames the
// window or answers AnnouncedFrameMargins; elsewhere Qt's, known as soon as
// the platform window exists. Nothing while unknown.
std::optional<QMargins> ReportedFrameMargins(const QWidget* window);

// The frame the window manager will put around a window not yet shown, as
// it announces it when asked (X11 window managers that follow the EWMH);
// null where nobody answers. Waits for the answer a moment at most.
QMargins AnnouncedFrameMargins(QWidget* window);

// Whether the program runs on a Wayland compositor, under any of the names
// Qt's Wayland platform goes by ("wayland", "wayland-egl", ...).
bool OnWayland();
// Asks the window system to send a held key's repeats as presses alone. An
// X server by default sends a release before each repeated press, which Qt
// tells from a real release only when the press has already arrived with
// the same time stamp: often it has not, and a held key then reaches a
// button as several releases. Elsewhere nothing needs asking. Every press
// after the first reaches the program unmarked then: HeldKeys marks it.
void AskForRepeatsAsPresses();
// The keys down at the keyboard now, by the window system's code for each
// (a key event's nativeScanCode): on X11 the server's own state, which no
// lost event can make wrong. Nothing where the window system does not say.
std::optional<std::bitset<256>> KeysDownNow();

// How often the screen that `widget` is on shows a new frame, in hertz; 60
// where the screen does not say.
qreal ScreenRefreshHz(const QWidget* widget);
// The time from one of its frames to the next, in nanoseconds.
long long ScreenFramePeriodNs(const QWidget* widget);

} // namespace pm
