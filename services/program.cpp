#include "services/program.h"

namespace pm {

Program::Program(Services services, MessageSink& messages, std::function<bool()> tryTimed,
                 History::Words words)
    : services_(services), messageGate_(messages),
      history_(messageGate_, std::move(tryTimed), std::move(words)) {}

} // namespace pm
