#pragma once

#include "platform/message_sink.h"

#include <QObject>

#include <string>
#include <vector>

namespace pm {

// Every message box and dialog the game opens goes through here, so that it
// is known whether one is open. A message that can wait (the history's
// troubles, an export that failed) is told here and opens once the player
// is idle: no try timed (the round session says when one starts and ends)
// and no other box open. Such messages open one at a time, in the order they
// were told.
class MessageGate : public QObject, public MessageSink {
    Q_OBJECT
public:
    explicit MessageGate(MessageSink& sink);

    // Opens a box with `text` now, and returns once it is closed.
    void ShowMessage(const std::string& text) override;
    bool anyOpen() const { return open_ > 0; }

    // Tells the player `text` in a message box once they are idle.
    void Tell(const std::string& text);
    // A try is timed from now: what can wait, waits.
    void TryStarted();
    // The timed try, if there was one, is over: stopped, or left with its
    // round. What waited for it may come now.
    void TryEnded();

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
    bool mayShow() const;
    void showWaiting();

    MessageSink& sink_;
    bool tryTimed_ = false;
    int open_ = 0;
    bool showPosted_ = false;
    std::vector<std::string> waiting_; // messages not shown yet, oldest first
};

} // namespace pm
