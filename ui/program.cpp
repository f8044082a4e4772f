#include "ui/program.h"

#include "platform/window_services.h"
#include "ui/frm_history.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"

namespace pm {

Program::Program(Services services, MessageSink& messages)
    : services_(services), messageGate_(messages),
      // A closed game window times nothing, whatever its round was doing.
      history_(messageGate_,
               [this] { return main_ && main_->isVisible() && main_->round().TryTimed(); }) {}

FrmOpening* Program::Start() { return ShowModeless(opening_, *this); }

FrmMain* Program::ShowMain() { return ShowModeless(main_, *this); }

FrmRanking* Program::ShowRanking() { return ShowModeless(ranking_, *this); }

FrmRanking* Program::ShowHiddenRanking() {
    return ShowModeless(hiddenRanking_, *this, FrmRanking::Table::ClockHidden);
}

FrmVersion* Program::ShowVersion() { return ShowModeless(version_); }

FrmHistory* Program::ShowHistory() { return ShowModeless(historyWindow_, *this); }

FrmOpening* Program::opening() const { return opening_; }
FrmMain* Program::main() const { return main_; }
FrmRanking* Program::ranking() const { return ranking_; }
FrmRanking* Program::hiddenRanking() const { return hiddenRanking_; }
FrmVersion* Program::version() const { return version_; }
FrmHistory* Program::historyWindow() const { return historyWindow_; }

} // namespace pm
