#pragma once
// The main window's display as text, for a test's failure to print.

#include "core/main_display.h"
#include "core/targets.h"

#include <sstream>
#include <string>

namespace pm {

// Every field of the display as "name=value" lines, in window order.
inline std::string DisplayText(const MainDisplay& d) {
    std::ostringstream out;
    auto flag = [](bool on) { return on ? "1" : "0"; };
    out << "lblMokuhyou=" << d.lblMokuhyou << '\n' << "lblTime=" << d.lblTime << '\n';
    for (int k = 1; k <= kLastTry; ++k)
        out << "lblPastTime(" << k << ")=" << d.lblPastTime(k) << '\n';
    for (int k = 1; k <= kTotalColumn; ++k)
        out << "lblPoint(" << k << ")=" << d.lblPoint(k) << '\n';
    out << "cmdAction.Visible=" << flag(d.cmdActionVisible) << '\n'
        << "cmdStop.Visible=" << flag(d.cmdStopVisible) << '\n'
        << "cmdAgain.Visible=" << flag(d.cmdAgainVisible) << '\n'
        << "mnuStart.Enabled=" << flag(d.mnuStartEnabled) << '\n';
    for (int k = kFirstTargetSeconds; k <= kLastTargetSeconds; ++k)
        out << "mnuByou(" << k << ").Checked=" << flag(d.mnuByouChecked(k)) << '\n';
    out << "Timer1.Interval=" << d.timer1Interval << '\n';
    return out.str();
}

} // namespace pm
