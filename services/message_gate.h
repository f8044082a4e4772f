#pragma once

#include "platform/message_sink.h"

#include <QObject>

namespace pm {

// Every message box and dialog the game opens goes through here, so that it
// is known whether one is open: a message that can wait (the history's)
// opens only when none is.
class MessageGate : public QObject, public MessageSink {
    Q_OBJECT
public:
    explicit MessageGate(MessageSink& sink) : sink_(sink) {}

    void ShowMessage(const std::string& text) override;
    bool anyOpen() const { return open_ > 0; }

    // Marks a box or dialog as open for its lifetime.
    class Open {
    public:
        explicit Open(MessageGate& gate);
        ~Open();
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;

    private:
        MessageGate& gate_;
    };

signals:
    // The last open box has closed.
    void allClosed();

private:
    MessageSink& sink_;
    int open_ = 0;
};

} // namespace pm
