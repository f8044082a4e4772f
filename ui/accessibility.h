#pragma once

namespace pm {

// Tells Qt's accessibility how to present the program's own controls: the
// score sheet's cells by their headings, its lines as separators and the
// program's windows as windows. Every window calls it before it makes any
// control; it installs once.
void InstallAccessibility();

} // namespace pm
