#pragma once

namespace pm {

// Tells Qt's accessibility how to present the program's own controls: the
// score sheet's cells by their headings, its lines as separators, and any
// widget whose class states its role. Every window calls it before it makes
// any control; it installs once.
//
// A class states the role its widgets take where Qt would guess another (a
// plain QWidget passes as a client area) in its own declaration, by the
// name of a QAccessible::Role:
//     Q_CLASSINFO("accessibleRole", "Window")
void InstallAccessibility();

} // namespace pm
