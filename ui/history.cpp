#include "ui/history.h"

#include "platform/history_thread.h"

#include <QDateTime>
#include <QDir>
#include <QTimer>
#include <QUuid>

namespace pm {

namespace {
constexpr std::int32_t kLastTry = 3;
}

History::History(MessageSink& messages, std::function<bool()> timing, QString path)
    : messages_(messages), timing_(std::move(timing)), path_(std::move(path)) {}

History::~History() {
    AbandonRound(history::AbandonReason::Closed);
    // thread_ finishes what is queued as it goes.
}

std::int64_t History::Now() { return QDateTime::currentMSecsSinceEpoch(); }

HistoryThread& History::thread() {
    if (!thread_) {
        thread_ = std::make_unique<HistoryThread>(path_);
        connect(thread_.get(), &HistoryThread::failed, this, &History::onFailed);
        connect(thread_.get(), &HistoryThread::movedAside, this,
                [this](const QString& aside) { Tell(MovedAsideMessage(aside)); });
    }
    return *thread_;
}

void History::RecordTry(std::int32_t tryNumber, std::int32_t targetTime, std::int32_t recordedTime,
                        std::int32_t point, std::int64_t stoppedAtMs, bool clockHidden) {
    if (tryNumber == 1 || roundKey_.empty()) {
        roundKey_ = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        roundTarget_ = targetTime;
        roundClockHidden_ = clockHidden;
        roundTotal_ = 0;
        roundTries_ = 0;
    }
    roundTotal_ += point;
    ++roundTries_;
    lastStopMs_ = stoppedAtMs;
    thread().AddTry(roundKey_, {stoppedAtMs, targetTime, recordedTime, recordedTime - targetTime,
                                point, 0, tryNumber, clockHidden});
    emit tryRecorded();
    if (!waiting_.empty())
        showWaiting();
}

void History::RecordStop(const StopOutcome& outcome, std::int64_t stoppedAtMs) {
    RecordTry(outcome.tryNumber, outcome.targetTime, outcome.recordedTime, outcome.point,
              stoppedAtMs, outcome.clockHidden);
    if (outcome.roundEnd)
        RecordRound(outcome.roundEnd->place);
}

void History::RecordRound(std::optional<std::int32_t> place) {
    if (roundKey_.empty())
        return;
    thread().EndRound(roundKey_, {roundTarget_, roundTotal_, history::RoundOutcome::Finished, place,
                                  std::nullopt, lastStopMs_, roundClockHidden_});
    roundKey_.clear();
    roundTries_ = 0;
}

void History::AbandonRound(history::AbandonReason reason) {
    if (roundKey_.empty() || roundTries_ == 0 || roundTries_ >= kLastTry)
        return;
    thread().EndRound(roundKey_, {roundTarget_, roundTotal_, history::RoundOutcome::Abandoned,
                                  std::nullopt, reason, Now(), roundClockHidden_});
    roundKey_.clear();
    roundTries_ = 0;
}

QString History::FailedMessage(const QString& reason) {
    return QStringLiteral("成績の記録を読み書きできませんでした。ゲームはこのまま続けられます。\n"
                          "理由: ") +
           reason;
}

QString History::MovedAsideMessage(const QString& aside) {
    return QStringLiteral("成績の記録のファイルが壊れていたので、別の名前で残し、新しい記録を"
                          "始めました。\n古い記録: ") +
           QDir::toNativeSeparators(aside);
}

void History::onFailed(const QString& reason) {
    if (failureTold_)
        return;
    failureTold_ = true;
    Tell(FailedMessage(reason));
}

void History::Tell(const QString& text) {
    waiting_.push_back(text);
    showWaiting();
}

// A modal message during a timed try would stand between the player and the
// stop button: it waits for the stop. It opens from the event loop, after
// whatever handler is running has finished.
void History::showWaiting() {
    if (showPosted_ || timing())
        return;
    showPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        showPosted_ = false;
        while (!waiting_.empty() && !timing()) {
            const QString text = waiting_.front();
            waiting_.erase(waiting_.begin());
            messages_.ShowMessage(text.toStdString());
        }
    });
}

} // namespace pm
