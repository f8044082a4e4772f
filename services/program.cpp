#include "services/program.h"

namespace pm {

Program::Program(Services services, MessageSink& messages, std::function<bool()> tryTimed,
                 History::Words words)
    : services_(services), messageGate_(messages, std::move(tryTimed)),
      history_(messageGate_, std::move(words)) {}

} // namespace pm
