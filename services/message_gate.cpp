#include "services/message_gate.h"

namespace pm {

void MessageGate::ShowMessage(const std::string& text) {
    const Open box(*this);
    sink_.ShowMessage(text);
}

MessageGate::Open::Open(MessageGate& gate) : gate_(gate) { ++gate_.open_; }

MessageGate::Open::~Open() {
    if (--gate_.open_ == 0)
        emit gate_.allClosed();
}

} // namespace pm
