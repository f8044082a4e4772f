#pragma once

#include "core/history.h"
#include "core/history_digest.h"
#include "core/round_outcome.h"
#include "core/store_failure.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pm {

class HistoryThread;
class MessageGate;

// The program's one door to the play history. The round session tells it of
// every stopped try and of how each round ended, and it hands them to the
// history thread, which writes them while the game goes on. The history
// window follows the history through it, and exports and clears it. Nothing
// is opened or started before the first try is recorded or the history
// window asks.
//
// When the history cannot be kept, the player is told once per run, with
// the reason, and the game goes on; when a damaged file had to be moved
// aside, they are told where it went, and the history window follows the
// new file from then on. Such a message is told through the message gate,
// which opens it once the player is idle.
class History : public QObject {
    Q_OBJECT
public:
    // What the player is told of the history's own troubles, in their words.
    struct Words {
        // The history cannot be kept, and why.
        std::function<std::string(const StoreFailure& failure)> failed;
        // A damaged file was moved aside to `aside` (a native path).
        std::function<std::string(const std::string& aside)> movedAside;
    };

    // What the player is told goes to `messages`. An empty `path` is the
    // user's history file.
    History(MessageGate& messages, Words words, QString path = {});
    ~History() override;

    // What the round did, as the game's round operations report it. A try's
    // start that begins a round opens one.
    void RecordStart(const StartOutcome& outcome);
    // At each stop: the try, and after the last of a round the round's end,
    // with when it was stopped.
    void RecordStop(const StopOutcome& outcome, std::int64_t stoppedAtMs);
    // The round left before its end, recorded as abandoned when it has a
    // stopped try.
    void RecordLeave(const LeaveOutcome& outcome);

    // Milliseconds since 1970 (UTC), for RecordStop.
    static std::int64_t Now();

    // Reads the history's digest, with the last `keep` finished rounds of
    // each target and clock, and from then on keeps it up to date with every
    // try and round written, until `follower` is destroyed. followed() tells
    // of every change.
    void Follow(const QObject* follower, std::size_t keep);
    // The digest followed; none before it has been read.
    const history::Digest* digest() const { return digest_.get(); }
    // Writes every try the history holds to `path` as CSV text; exported()
    // tells how it went.
    void ExportCsv(const QString& path);
    // Removes every try and round; cleared() tells when it is done.
    void Clear();

    // Blocks until what the history was asked so far is done, at most
    // `timeoutMs`; what comes of it is told when the event loop runs.
    bool WaitDone(int timeoutMs);

signals:
    // The digest followed was read, took a write, or was cleared.
    void followed();
    void cleared();
    // `failure` is empty when the file was written; `triesLeftOut` tries,
    // not yet written to the history, were not in it.
    void exported(const QString& path, const std::optional<pm::StoreFailure>& failure,
                  int triesLeftOut);
    // A read or write failed, and why (after the player has been told, the
    // first time in a run).
    void failed(const pm::StoreFailure& failure);

private:
    HistoryThread& thread();
    void Unfollow();

    MessageGate& messages_;
    Words words_;
    QString path_;
    std::unique_ptr<HistoryThread> thread_;

    // While the history window follows the history.
    const QObject* follower_ = nullptr;
    std::size_t keep_ = 0;
    std::unique_ptr<history::Digest> digest_;

    // The round in play since its first try's start; no key when none is.
    std::string roundKey_;

    bool failureTold_ = false;
};

} // namespace pm
