#pragma once

#include "core/control_array.h"
#include "core/game_state.h"
#include "core/targets.h"

#include <cstdint>
#include <string>

namespace pm {

// What the main window shows, as the round controller writes it. Each field
// bears the name of the control that shows it. The initial values are those
// of the window as designed, before anything writes to it.
struct MainDisplay {
    std::string lblMokuhyou;
    std::string lblTime;
    ControlArray<std::string, 1, kLastTry> lblPastTime;
    ControlArray<std::string, 1, kTotalColumn> lblPoint;
    bool cmdActionVisible = true;
    bool cmdStopVisible = true;
    bool cmdAgainVisible = true;
    bool mnuStartEnabled = true;
    TargetArray<bool> mnuByouChecked = [] {
        TargetArray<bool> checks;
        checks(kStartTargetSeconds) = true;
        return checks;
    }();
    std::int32_t timer1Interval = 0; // ms; 0 means stopped

    bool operator==(const MainDisplay&) const = default;
};

} // namespace pm
