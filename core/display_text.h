#pragma once

#include "core/main_display.h"

#include <string>

namespace pm {

// Every field of the display as "name=value" lines, in window order: for
// logs, and for reading a round played without a window.
std::string DisplayText(const MainDisplay& display);

} // namespace pm
