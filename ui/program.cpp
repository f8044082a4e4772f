/*
 * Opens the program's windows, each through a QPointer slot handed to ShowModeless. A slot turns
 * null when its window is destroyed, so the getters and the history's timing check need no
 * bookkeeping of their own.
 */
#include "ui/program.h"

#include "platform/window_services.h"
#include "ui/frm_history.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"

namespace pm {

// The callback reads main_, which is constructed after history_, so it may run only once
// construction is over.
Program::Program(Services services, MessageSink& messages)
    : services_(services), messageGate_(messages),
      // A closed game window times nothing, whatever its round was doing.
      history_(messageGate_,
               [this] { return main_ && main_->isVisible() && main_->round().TryTimed(); }) {}

Program::~Program() {
    // Done in the body because main_ and history_ both still exist here.
    if (main_)
        history_.RecordLeave(main_->round().End(history::AbandonReason::Closed));
}

FrmOpening* Program::Start() { return ShowModeless(opening_, *this); }

FrmMain* Program::ShowMain() { return ShowModeless(main_, *this); }

FrmRanking* Program::ShowRanking(ClockMode mode) {
    // The mode's value is the index, so it must be 0 or 1.
    return ShowModeless(rankings_[static_cast<std::size_t>(mode)], *this, mode);
}

FrmVersion* Program::ShowVersion() { return ShowModeless(version_); }

FrmHistory* Program::ShowHistory() { return ShowModeless(historyWindow_, *this); }

FrmOpening* Program::opening() const { return opening_; }
FrmMain* Program::main() const { return main_; }
FrmRanking* Program::ranking(ClockMode mode) const {
    return rankings_[static_cast<std::size_t>(mode)];
}
FrmVersion* Program::version() const { return version_; }
FrmHistory* Program::historyWindow() const { return historyWindow_; }

} // namespace pm
