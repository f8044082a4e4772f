#pragma once
// How the windows tell the player something and wait for the OK.

#include <string>

namespace pm {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A modal message with one OK button; returns when the player closes it.
    virtual void ShowMessage(const std::string& text) = 0;
};

} // namespace pm
