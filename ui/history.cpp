#include "ui/history.h"

#include "platform/history_thread.h"
#include "ui/message_gate.h"
#include "ui/messages.h"

#include <QDateTime>
#include <QDir>
#include <QTimer>
#include <QUuid>

namespace pm {

History::History(MessageGate& messages, std::function<bool()> tryTimed, QString path)
    : messages_(messages), tryTimed_(std::move(tryTimed)), path_(std::move(path)) {
    connect(&messages_, &MessageGate::allClosed, this, &History::showWaiting);
}

// thread_ finishes what is queued as it goes.
History::~History() = default;

std::int64_t History::Now() { return QDateTime::currentMSecsSinceEpoch(); }

HistoryThread& History::thread() {
    if (!thread_) {
        thread_ = std::make_unique<HistoryThread>(path_);
        connect(thread_.get(), &HistoryThread::failed, this, [this](const StoreFailure& failure) {
            if (std::exchange(failureTold_, true))
                return;
            Tell(HistoryFailedMessage(failure));
        });
        connect(thread_.get(), &HistoryThread::movedAside, this, [this](const QString& aside) {
            Tell(HistoryMovedAsideMessage(QDir::toNativeSeparators(aside).toStdString()));
        });
    }
    return *thread_;
}

namespace {
std::string NewRoundKey() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}
bool IsHidden(ClockMode mode) { return mode == ClockMode::Hidden; }
} // namespace

void History::RecordStart(const StartOutcome& outcome) {
    if (outcome.beganRound())
        roundKey_ = NewRoundKey();
}

void History::RecordStop(const StopOutcome& outcome, std::int64_t stoppedAtMs) {
    if (roundKey_.empty()) // a stop whose start was not told
        roundKey_ = NewRoundKey();
    const bool hidden = IsHidden(outcome.clockMode);
    thread().AddTry(roundKey_, {stoppedAtMs, outcome.targetTime, outcome.recordedTime,
                                outcome.recordedTime - outcome.targetTime, outcome.point, 0,
                                outcome.tryNumber, hidden});
    if (outcome.endedRound()) {
        thread().EndRound(roundKey_,
                          {outcome.targetTime, outcome.roundTotal, history::RoundOutcome::Finished,
                           outcome.roundEnd->place, std::nullopt, stoppedAtMs, hidden});
        roundKey_.clear();
    }
    emit tryEnded();
    showWaiting();
}

void History::RecordLeave(const LeaveOutcome& outcome) {
    if (outcome.leftRound() && !roundKey_.empty())
        thread().EndRound(roundKey_,
                          {outcome.targetTime, outcome.roundTotal, history::RoundOutcome::Abandoned,
                           std::nullopt, outcome.reason, Now(), IsHidden(outcome.clockMode)});
    roundKey_.clear();
    emit tryEnded();
    showWaiting();
}

void History::Tell(const std::string& text) {
    waiting_.push_back(text);
    showWaiting();
}

// A modal message during a timed try would stand between the player and the
// stop button, and one over another box would be read first: it waits.
bool History::mayShow() const { return !tryTimed() && !messages_.anyOpen(); }

// Opens from the event loop, after whatever handler is running has finished
// (a stop that ends a round shows the round-over window first, a closing
// game window is hidden by then); when it is not the time then, the next
// stop or closed box tries again.
void History::showWaiting() {
    if (showPosted_ || waiting_.empty())
        return;
    showPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        showPosted_ = false;
        while (!waiting_.empty() && mayShow()) {
            const std::string text = waiting_.front();
            waiting_.erase(waiting_.begin());
            messages_.ShowMessage(text);
        }
    });
}

} // namespace pm
