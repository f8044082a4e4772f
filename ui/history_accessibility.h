#pragma once

namespace pm {

// Tells Qt's accessibility that the history window is a window and its
// pictures are charts, whose descriptions hold their figures. Installs once.
void InstallHistoryAccessibility();

} // namespace pm
