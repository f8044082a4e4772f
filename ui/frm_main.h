#pragma once

#include "core/control_array.h"
#include "core/game_state.h"
#include "core/history.h"
#include "core/round_outcome.h"
#include "core/targets.h"

#include <QMainWindow>

class QAction;
class QCloseEvent;
class QMenu;
class QPushButton;

namespace pm {

class ClockLabel;
class FitLabel;
class PeriodicTimer;
class Program;
class RoundSession;

// The game's window: target, running clock, score sheet, the one button
// place and the menu bar. It turns its events into the round session's
// calls and shows what they write and what they tell.
class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(Program& program);

    PeriodicTimer* timer1() const { return timer1_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls(QWidget* client);
    void buildMenus();
    void sync(); // the whole window from the round's display
    void syncSheet();
    void syncControls();
    void start();
    void onTick();
    void stop();
    bool clockHidden() const;
    void announce(const MergeOutcome& roundEnd, ClockMode mode);
    void farewell();

    Program& program_;
    RoundSession& session_;
    // Why the round in play is left when the window closes: おわり, or the
    // window closed.
    history::AbandonReason endReason_ = history::AbandonReason::Closed;

    FitLabel* lblMokuhyou_;
    ClockLabel* lblTime_;
    ControlArray<FitLabel*, 1, kLastTry> lblPastTime_;
    ControlArray<FitLabel*, 1, kTotalColumn> lblPoint_;
    QPushButton* cmdAction_;
    QPushButton* cmdStop_;
    QPushButton* cmdAgain_;
    QAction* mnuStart_;
    TargetArray<QAction*> mnuByou_;
    QAction* mnuHideClock_;
    PeriodicTimer* timer1_;
};

} // namespace pm
