#pragma once

#include "platform/message_sink.h"

namespace pm {

// An application-modal message box titled with the program's name: no icon,
// one OK button.
class QtMessageSink : public MessageSink {
public:
    void ShowMessage(const std::string& text) override;
};

} // namespace pm
