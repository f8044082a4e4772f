#include "ui/program_windows.h"

#include "platform/window_system.h"
#include "ui/frm_history.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"
#include "ui/messages.h"

namespace pm {

ProgramWindows::ProgramWindows(OutsideWorld outside, MessageSink& messages)
    : Program(outside, messages, HistoryWords()) {}

ProgramWindows::~ProgramWindows() {
    // Closing happens in the body, while the window slots and the base Program are still whole; a
    // hidden window is left alone.
    if (main_ && main_->isVisible())
        main_->close();
}

FrmOpening* ProgramWindows::Start() { return ShowModeless(opening_, *this); }

FrmMain* ProgramWindows::ShowMain() { return ShowModeless(main_, *this); }

FrmRanking* ProgramWindows::ShowRanking(ClockMode mode) {
    return ShowModeless(rankings_[mode], *this, mode);
}

FrmVersion* ProgramWindows::ShowVersion() { return ShowModeless(version_); }

FrmHistory* ProgramWindows::ShowHistory() { return ShowModeless(historyWindow_, *this); }

FrmOpening* ProgramWindows::opening() const { return opening_; }
FrmMain* ProgramWindows::main() const { return main_; }
FrmRanking* ProgramWindows::ranking(ClockMode mode) const { return rankings_[mode]; }
FrmVersion* ProgramWindows::version() const { return version_; }
FrmHistory* ProgramWindows::historyWindow() const { return historyWindow_; }

} // namespace pm
