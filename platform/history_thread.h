#pragma once

#include "core/history.h"
#include "core/history_digest.h"
#include "core/store_failure.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pm {

class HistoryStore;

// Runs a HistoryStore on a thread of its own, so that no read or write of
// the history ever holds up the thread that calls it. Calls return at once;
// the work is queued and done in order, and what comes of it is told by the
// signals below, on the calling thread.
//
// The thread starts at the first call and the store opens the file there;
// making a HistoryThread costs nothing else. Writes that fail are kept and
// tried again, in order, before the next piece of work, so a history that
// is locked for a while or a disk that fills up loses nothing that is
// written later; a few thousand at most are kept. Destroying it finishes
// the queued work first.
class HistoryThread : public QObject {
    Q_OBJECT
public:
    // At most this many failed writes wait for another try; beyond, the
    // oldest is dropped.
    static constexpr std::size_t kMaxWaitingWrites = 5000;

    explicit HistoryThread(QString path = {}, QObject* parent = nullptr);
    ~HistoryThread() override;

    void AddTry(const std::string& roundKey, const history::TryRecord& record);
    void EndRound(const std::string& roundKey, const history::RoundEnding& ending);
    // The digest, with the last `keep` finished rounds of each target and
    // clock.
    void ReadDigest(std::size_t keep);
    void Clear();
    void ExportCsv(const QString& path);

    // Blocks until the work asked for so far is done, at most `timeoutMs`.
    bool WaitDone(int timeoutMs);

signals:
    void tryAdded(const pm::history::TryRecord& record);
    void roundEnded(const pm::history::RoundRecord& round);
    void digestRead(std::shared_ptr<const pm::history::Digest> digest);
    void cleared();
    // `failure` is empty when the file was written. `triesLeftOut` tries
    // were not in it: they wait in memory, not yet written to the history.
    void exported(const QString& path, const std::optional<pm::StoreFailure>& failure,
                  int triesLeftOut);
    // A write or read failed, and why.
    void failed(const pm::StoreFailure& failure);
    // A damaged file was moved to `aside`, and a new history begun.
    void movedAside(const QString& aside);

private:
    class Worker;
    void Post(std::function<void(Worker&)> work);

    QString path_;
    QThread thread_;
    std::unique_ptr<Worker> worker_; // lives on thread_
};

} // namespace pm
