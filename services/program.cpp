/*
 * Builds what the windows share; messageGate_ is declared before history_, which is handed a
 * reference to it.
 */
#include "services/program.h"

namespace pm {

Program::Program(OutsideWorld outside, MessageSink& messages, std::function<bool()> tryTimed,
                 History::Words words)
    : outside_(outside), messageGate_(messages, std::move(tryTimed)),
      history_(messageGate_, std::move(words)) {}

} // namespace pm
