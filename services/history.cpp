/*
 * Passes the game's tries and rounds to a HistoryThread, made at the first call that needs it, and
 * turns that thread's signals into messages for the player and updates of a digest held in memory.
 * A round is tied together by roundKey_: RecordStart makes it, RecordStop writes under it, and the
 * round's end or RecordLeave clears it. The digest takes in tries and rounds only as the thread
 * reports them back, and only while there is a follower.
 */
#include "services/history.h"

#include "platform/history_thread.h"
#include "services/message_gate.h"

#include <QDateTime>
#include <QDir>
#include <QUuid>

namespace pm {

History::History(MessageGate& messages, Words words, QString path)
    : messages_(messages), words_(std::move(words)), path_(std::move(path)) {}

// thread_ finishes what is queued as it goes.
History::~History() = default;

std::int64_t History::Now() { return QDateTime::currentMSecsSinceEpoch(); }

HistoryThread& History::thread() {
    if (thread_)
        return *thread_;
    thread_ = std::make_unique<HistoryThread>(path_);
    HistoryThread* t = thread_.get();
    connect(t, &HistoryThread::failed, this, [this](const StoreFailure& failure) {
        // std::exchange hands back the old flag, so only the first failure is told to the player,
        // while failed() goes out for each one.
        if (!std::exchange(failureTold_, true))
            messages_.Tell(words_.failed(failure));
        emit failed(failure);
    });
    connect(t, &HistoryThread::movedAside, this, [this](const QString& aside) {
        // The digest followed counts the file set aside: the new one is read
        // in its place, and what was written to it so far comes with it.
        if (follower_) {
            digest_.reset();
            thread().ReadDigest(keep_);
        }
        messages_.Tell(words_.movedAside(QDir::toNativeSeparators(aside).toStdString()));
    });
    // What is written before the digest is read comes with the read.
    connect(t, &HistoryThread::digestRead, this,
            [this](std::shared_ptr<const history::Digest> digest) {
                // A read asked for earlier can arrive after Unfollow and is dropped.
                if (!follower_)
                    return;
                // A copy of its own, since the shared digest is const and the handlers below
                // change this one.
                digest_ = std::make_unique<history::Digest>(*digest);
                emit followed();
            });
    connect(t, &HistoryThread::tryAdded, this, [this](const history::TryRecord& record) {
        if (!digest_)
            return;
        digest_->AddTry(record);
        emit followed();
    });
    connect(t, &HistoryThread::roundEnded, this, [this](const history::RoundRecord& round) {
        if (!digest_)
            return;
        digest_->PutRound(round);
        emit followed();
    });
    connect(t, &HistoryThread::cleared, this, [this] {
        if (digest_) {
            *digest_ = {};
            // Assigning an empty digest wiped `keep` too, so the followed number is put back.
            digest_->keep = keep_;
        }
        emit cleared();
        if (digest_)
            emit followed();
    });
    connect(t, &HistoryThread::exported, this, &History::exported);
    return *t;
}

namespace {
std::string NewRoundKey() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}
} // namespace

void History::RecordStart(const StartOutcome& outcome) {
    if (outcome.beganRound())
        roundKey_ = NewRoundKey();
}

void History::Follow(const QObject* follower, std::size_t keep) {
    // Without this, the destruction of an earlier follower would still call Unfollow and end the
    // new one's following.
    if (follower_)
        disconnect(follower_, &QObject::destroyed, this, nullptr);
    follower_ = follower;
    keep_ = keep;
    digest_.reset();
    connect(follower, &QObject::destroyed, this, &History::Unfollow);
    thread().ReadDigest(keep);
}

void History::Unfollow() {
    follower_ = nullptr;
    digest_.reset();
}

void History::ExportCsv(const QString& path) { thread().ExportCsv(path); }

void History::Clear() { thread().Clear(); }

// No thread yet means nothing was asked, which counts as done.
bool History::WaitDone(int timeoutMs) { return !thread_ || thread_->WaitDone(timeoutMs); }

void History::RecordStop(const StopOutcome& outcome, std::int64_t stoppedAtMs) {
    if (roundKey_.empty()) // a stop whose start was not told
        roundKey_ = NewRoundKey();
    // The fourth value is recorded less target: 1012 against a target of 1000 gives 12, and 990
    // gives -10.
    thread().AddTry(roundKey_, {stoppedAtMs, outcome.targetTime, outcome.recordedTime,
                                outcome.recordedTime - outcome.targetTime, outcome.point, 0,
                                outcome.tryNumber, outcome.clockMode});
    if (outcome.endedRound()) {
        thread().EndRound(roundKey_,
                          {outcome.targetTime, outcome.roundTotal, history::RoundOutcome::Finished,
                           outcome.roundEnd->place, std::nullopt, stoppedAtMs, outcome.clockMode});
        roundKey_.clear();
    }
}

void History::RecordLeave(const LeaveOutcome& outcome) {
    // A round finished by RecordStop has no key left, so leaving after it writes no second end.
    if (outcome.leftRound() && !roundKey_.empty())
        thread().EndRound(roundKey_,
                          {outcome.targetTime, outcome.roundTotal, history::RoundOutcome::Abandoned,
                           std::nullopt, outcome.reason, Now(), outcome.clockMode});
    roundKey_.clear();
}

} // namespace pm
