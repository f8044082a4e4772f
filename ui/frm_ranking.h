#pragma once

#include "core/clock_mode.h"
#include "core/game_state.h"

#include <QWidget>

#include <array>

class QPushButton;

namespace pm {

class FitLabel;
class Program;

// The best-five window. It reads the table from the settings store when it
// loads, and shows it until it is closed. The same window shows the hidden
// clock's table, named as such in its caption and above its title.
class FrmRanking : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "Window")
public:
    FrmRanking(Program& program, ClockMode mode);

private:
    std::array<FitLabel*, kPlaces> lblRank_{};
    QPushButton* cmdOK_;
};

} // namespace pm
