#pragma once

#include <QWidget>

#include <array>

class QPushButton;

namespace pm {

class FitLabel;
class Program;

// The best-five window. It reads the table from the settings store when it
// loads, and shows it until it is closed.
class FrmRanking : public QWidget {
    Q_OBJECT
public:
    explicit FrmRanking(Program& program);

private:
    std::array<FitLabel*, 5> lblRank_{};
    QPushButton* cmdOK_;
};

} // namespace pm
