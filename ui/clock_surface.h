#pragma once

#include <QBackingStore>
#include <QPointer>
#include <QWindow>

namespace pm {

class ClockLabel;

// The running clock's own surface over its label, for window systems where a
// frame of the label would cost a frame of the whole window. On Wayland, Qt
// 6.4's shared-memory backing store copies the whole window into a fresh
// buffer whenever the compositor still holds the last one (with a compositor
// that draws from the buffer, every frame), whatever part of it changed. A
// child window of the label's size has a backing store of its own, so a frame
// of the clock copies the clock alone. (Qt 6.8's copies only what changed
// since that buffer was last shown: there the surface saves about a seventh
// of a frame's instructions, and the CPU per frame is alike; docs/timing.md.)
//
// The surface covers the label exactly and shows the same pixels: its
// background, then the label's own pictures of the digits. The label still
// paints itself in the window beneath, so what is seen does not depend on
// the surface being there.
class ClockSurface : public QWindow {
public:
    // A child window of `label`'s top-level window, which must have a
    // platform window of its own; shown at the label's place.
    explicit ClockSurface(ClockLabel* label);

    // The label's place in its top-level window.
    static QRect PlaceOf(const ClockLabel* label);

    // Paints `region` (label coordinates) now and shows it, when exposed.
    void paint(const QRegion& region);

    // What the surface shows now (for checking it against the label).
    QImage picture() const;

protected:
    void exposeEvent(QExposeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointer<ClockLabel> label_;
    QBackingStore store_;
};

} // namespace pm
