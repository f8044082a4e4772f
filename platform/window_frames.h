#pragma once
// What the window system files of every kind of display share
// (window_system_x11.cpp, window_system_other.cpp).

#include <QMargins>
#include <QWidget>

#include <optional>

namespace pm {

// The frame as Qt reports it: known as soon as the platform window exists
// on most window systems; nothing while it makes no sense.
std::optional<QMargins> QtFrameMargins(const QWidget* window);

} // namespace pm
