#include "services/program.h"

namespace pm {

Program::Program(OutsideWorld outside, MessageSink& messages, History::Words words)
    : outside_(outside), messageGate_(messages), history_(messageGate_, std::move(words)),
      session_(module1_.state, outside_, history_, messageGate_) {}

} // namespace pm
