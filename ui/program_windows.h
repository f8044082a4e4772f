#pragma once

#include "core/clock_mode.h"
#include "services/program.h"

#include <QPointer>

namespace pm {

class FrmHistory;
class FrmMain;
class FrmOpening;
class FrmRanking;
class FrmVersion;

// The program's single-instance windows. The program starts at the opening
// window and nothing else; it ends when its last window closes.
class ProgramWindows final : public Program {
public:
    // Every message box goes to `messages` through messageGate().
    ProgramWindows(OutsideWorld outside, MessageSink& messages);
    // A game window still open closes as the program goes, leaving its
    // round.
    ~ProgramWindows() override;

    FrmOpening* Start();
    FrmMain* ShowMain();
    // The best five of the clock mode's rounds; one window per mode.
    FrmRanking* ShowRanking(ClockMode mode);
    FrmVersion* ShowVersion();
    FrmHistory* ShowHistory();

    void OpenMain() override { ShowMain(); }
    void OpenRanking(ClockMode mode) override { ShowRanking(mode); }
    void OpenVersion() override { ShowVersion(); }
    void OpenHistory() override { ShowHistory(); }

    // The loaded windows; null when not loaded.
    FrmOpening* opening() const;
    FrmMain* main() const;
    FrmRanking* ranking(ClockMode mode) const;
    FrmVersion* version() const;
    FrmHistory* historyWindow() const;

private:
    QPointer<FrmOpening> opening_;
    QPointer<FrmMain> main_;
    PerClockMode<QPointer<FrmRanking>> rankings_;
    QPointer<FrmVersion> version_;
    QPointer<FrmHistory> historyWindow_;
};

} // namespace pm
