#pragma once

#include "core/game_state.h"
#include "core/services.h"
#include "platform/message_sink.h"
#include "platform/periodic_timer.h"
#include "ui/history.h"
#include "ui/input_clock.h"
#include "ui/message_gate.h"

#include <QPointer>

#include <array>

namespace pm {

class FrmHistory;
class FrmMain;
class FrmOpening;
class FrmRanking;
class FrmVersion;

// What the windows take from the outside world as it is. Messages are not
// here: they go through the program's MessageGate.
struct Services {
    TickCounter& ticks;
    SettingsStore& settings;
    PeriodicTimer::Source timerSource = PeriodicTimer::Source::Best;
    // Whether input events carry stamps of the tick counter's clock.
    bool inputStampedOnTicks = InputClock::PlatformStampsOnCounterClock();
};

// The program's single-instance windows and the state they share. The
// program starts at the opening window and nothing else; it ends when its
// last window closes.
class Program {
public:
    // Every message box goes to `messages` through messageGate().
    Program(Services services, MessageSink& messages);
    // A game window still open leaves its round as the program goes.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    FrmOpening* Start();
    FrmMain* ShowMain();
    // The best five of the clock mode's rounds; one window per mode.
    FrmRanking* ShowRanking(ClockMode mode = ClockMode::Shown);
    FrmVersion* ShowVersion();
    FrmHistory* ShowHistory();

    GameState& state() { return module1_.state; }
    const Services& services() const { return services_; }
    // Every message box and dialog of the program opens through here.
    MessageGate& messageGate() { return messageGate_; }
    // The play history, which the game window records into.
    History& history() { return history_; }

    // The loaded windows; null when not loaded.
    FrmOpening* opening() const;
    FrmMain* main() const;
    FrmRanking* ranking(ClockMode mode = ClockMode::Shown) const;
    FrmVersion* version() const;
    FrmHistory* historyWindow() const;

private:
    const Services services_;
    MessageGate messageGate_;
    Module1 module1_;
    History history_;
    QPointer<FrmOpening> opening_;
    QPointer<FrmMain> main_;
    std::array<QPointer<FrmRanking>, 2> rankings_; // by clock mode
    QPointer<FrmVersion> version_;
    QPointer<FrmHistory> historyWindow_;
};

} // namespace pm
