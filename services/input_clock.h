#pragma once

#include "core/outside_world.h"
#include "services/message_stamps.h"

#include <QObject>

#include <optional>

class QInputEvent;

namespace pm {

// The tick counter as the round reads it. Watching the buttons, it keeps the
// time stamp of the input that clicks one (a key or mouse button release, or
// the press of Enter, which clicks as it goes down). While a Reading is alive
// the counter reads that stamp, so a start or a stop counts from the moment
// of the input and no delay inside the program reaches the record; without a
// usable stamp (synthetic events, other platforms) it reads the counter.
class InputClock : public QObject, public TickCounter {
public:
    enum class Stamps {
        None,     // the counter read as the event is handled
        Events,   // the events' own stamps, on the counter's clock (X11, Wayland:
                  // milliseconds of the monotonic clock)
        Messages, // the counter read as the input's message is taken from the
                  // queue (Windows: MessageStamps)
    };
    static Stamps PlatformStamps();

    explicit InputClock(TickCounter& counter, Stamps stamps = PlatformStamps());

    void watch(QObject* button) { button->installEventFilter(this); }
    std::int32_t GetTickCount() override;

    // Pins the counter to the input that is being handled, for one handler.
    class Reading {
    public:
        explicit Reading(InputClock& clock);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        InputClock& clock_;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    MessageStamps messages_; // what the queue's messages were stamped with

private:
    void keepStamp(const QInputEvent& event);

    TickCounter& counter_;
    Stamps stamps_;
    std::optional<std::int32_t> stamp_;  // of the last input that clicks
    std::optional<std::int32_t> pinned_; // while a Reading is alive
};

} // namespace pm
