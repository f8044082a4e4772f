#pragma once

#include "core/outside_world.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>

#include <cstdint>
#include <deque>
#include <optional>

namespace pm {

// Windows stamps its input messages with its tick count (GetMessageTime), a
// clock far coarser than the performance counter the game's tick counter
// reads there, and the toolkit turns a message into an event a few
// milliseconds after taking it from the queue. So the counter is read once as
// each key or mouse button message is taken from the queue, as a program with
// no toolkit reads it at its message, and the event the message becomes takes
// that reading as its stamp.
class MessageStamps : public QAbstractNativeEventFilter {
public:
    enum class Kind { KeyDown, KeyUp, ButtonDown, ButtonUp };
    // The kind of message an input event comes from, if it is one.
    static std::optional<Kind> KindOf(QEvent::Type type);

    explicit MessageStamps(TickCounter& counter) : counter_(counter) {}

    // A message of `kind` taken from the queue at `stamp`.
    void Record(Kind kind, std::int32_t stamp);
    // The stamp of the latest message of `kind`, which the event at hand
    // comes from; it and every message before it are done with.
    std::optional<std::int32_t> Take(Kind kind);

    // Reads the counter for a key or mouse button message as Qt's dispatcher
    // takes it from the queue, and for nothing else; on Windows only
    // (message_stamps_windows.cpp), elsewhere it reads nothing.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Stamp {
        Kind kind;
        std::int32_t ms;
    };
    TickCounter& counter_;
    std::deque<Stamp> stamps_; // oldest first
};

} // namespace pm
