#pragma once

#include "core/history.h"
#include "core/round_outcome.h"
#include "platform/message_sink.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pm {

class HistoryThread;

// The game's side of the play history: the main window tells it of every
// stopped try and of how each round ended, and it hands them to the history
// thread, which writes them while the game goes on. Nothing is opened or
// started before the first try is recorded or the history window asks.
//
// When the history cannot be kept, the player is told once per run, with
// the reason, and the game goes on; when a damaged file had to be moved
// aside, they are told where it went. A message never opens while a try is
// being timed: it waits for the stop.
class History : public QObject {
    Q_OBJECT
public:
    // `timing` tells whether a try is being timed now. An empty `path` is
    // the user's history file.
    History(MessageSink& messages, std::function<bool()> timing, QString path = {});
    // A round left with tries and no end is recorded as abandoned.
    ~History() override;

    // At each stop: the try, and after the last of a round the round's end,
    // with when it was stopped.
    void RecordStop(const StopOutcome& outcome, std::int64_t stoppedAtMs);

    // The same in parts: the try's number in its round (1 begins a round),
    // the target, the recorded time and points, and whether the clock was
    // hidden; then the place its round took, which ends the round with the
    // total of its tries.
    void RecordTry(std::int32_t tryNumber, std::int32_t targetTime, std::int32_t recordedTime,
                   std::int32_t point, std::int64_t stoppedAtMs, bool clockHidden = false);
    void RecordRound(std::optional<std::int32_t> place);
    // The round is left before its end; nothing when it has no try yet.
    void AbandonRound(history::AbandonReason reason);

    // Tells the player `text` in a message box, once no try is timed.
    void Tell(const QString& text);

    // Milliseconds since 1970 (UTC), for RecordTry.
    static std::int64_t Now();

    // The history file's thread, for the history window; made on first use.
    HistoryThread& thread();
    bool timing() const { return timing_(); }

    static QString FailedMessage(const QString& reason);
    static QString MovedAsideMessage(const QString& aside);

signals:
    // A try was stopped and its record sent off.
    void tryRecorded();

private:
    void onFailed(const QString& reason);
    void showWaiting();

    MessageSink& messages_;
    std::function<bool()> timing_;
    QString path_;
    std::unique_ptr<HistoryThread> thread_;

    // The round in play, as far as it has been recorded.
    std::string roundKey_;
    std::int32_t roundTarget_ = 0;
    std::int32_t roundTotal_ = 0;
    std::int32_t roundTries_ = 0;
    bool roundClockHidden_ = false;
    std::int64_t lastStopMs_ = 0;

    bool failureTold_ = false;
    bool showPosted_ = false;
    std::vector<QString> waiting_; // messages not shown yet
};

} // namespace pm
