#include "services/message_gate.h"

#include <QTimer>

namespace pm {

MessageGate::MessageGate(MessageSink& sink) : sink_(sink) {
    connect(this, &MessageGate::allClosed, this, &MessageGate::showWaiting);
}

void MessageGate::ShowMessage(const std::string& text) {
    const Open box(*this);
    sink_.ShowMessage(text);
}

MessageGate::Open::Open(MessageGate& gate) : gate_(gate) { ++gate_.open_; }

MessageGate::Open::~Open() {
    if (--gate_.open_ == 0)
        emit gate_.allClosed();
}

void MessageGate::Tell(const std::string& text) {
    waiting_.push_back(text);
    showWaiting();
}

void MessageGate::TryStarted() { tryTimed_ = true; }

void MessageGate::TryEnded() {
    tryTimed_ = false;
    showWaiting();
}

// A modal message during a timed try would stand between the player and the
// stop button, and one over another box would be read first: it waits.
bool MessageGate::mayShow() const { return !tryTimed_ && !anyOpen(); }

// Opens from the event loop, after whatever handler is running has finished
// (a stop that ends a round shows the round-over window first, a closing
// game window is hidden by then); when it is not the time then, the next
// stop or closed box tries again.
void MessageGate::showWaiting() {
    if (showPosted_ || waiting_.empty())
        return;
    showPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        showPosted_ = false;
        while (!waiting_.empty() && mayShow()) {
            const std::string text = waiting_.front();
            waiting_.erase(waiting_.begin());
            ShowMessage(text);
        }
    });
}

} // namespace pm
