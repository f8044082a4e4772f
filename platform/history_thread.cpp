#include "platform/history_thread.h"

#include "core/history_csv.h"
#include "platform/file_system.h"
#include "platform/history_store.h"
#include "platform/save_notes.h"

#include <QFileInfo>

#include <QSemaphore>

#include <algorithm>
#include <deque>
#include <variant>

namespace pm {

// Everything here runs on the history's thread, and tells the owner through
// queued calls.
class HistoryThread::Worker : public QObject {
public:
    Worker(HistoryThread& owner, QString path) : owner_(owner), path_(std::move(path)) {}

    void Write(std::string key, std::variant<history::TryRecord, history::RoundEnding> what) {
        if (waiting_.size() >= kMaxWaitingWrites)
            waiting_.pop_front(); // the oldest: the history cannot keep up at all
        waiting_.push_back({std::move(key), std::move(what)});
        Flush();
    }

    void ReadDigest(std::size_t keep) {
        Flush();
        try {
            auto digest = std::make_shared<const history::Digest>(store().ReadDigest(keep));
            Tell([digest](HistoryThread& owner) { emit owner.digestRead(digest); });
        } catch (const HistoryError& error) {
            Failed(error);
        }
        TellMovedAside();
    }

    void Clear() {
        try {
            store().Clear();
            // What still waited is part of what was cleared; a clear that
            // fails keeps it for the next time.
            waiting_.clear();
            Tell([](HistoryThread& owner) { emit owner.cleared(); });
        } catch (const HistoryError& error) {
            Failed(error);
        }
        TellMovedAside();
    }

    void ExportCsv(const QString& path) {
        Flush();
        std::optional<StoreFailure> failure;
        try {
            const QByteArray csv = QByteArray::fromStdString(history::CsvText(store().Load()));
            // Not only at the history's first use: another copy may have
            // been killed exporting since.
            notes().RemoveLeftovers();
            failure = notes().Replace(path, csv);
        } catch (const HistoryError& error) {
            failure = error.failure();
        }
        // What waits to be written is not in the file, and so not in the
        // CSV, whose round numbers are the file's.
        const int triesLeftOut =
            static_cast<int>(std::count_if(waiting_.begin(), waiting_.end(), [](const Waiting& w) {
                return std::holds_alternative<history::TryRecord>(w.what);
            }));
        TellMovedAside();
        Tell([path, failure, triesLeftOut](HistoryThread& owner) {
            emit owner.exported(path, failure, triesLeftOut);
        });
    }

    // Before the thread ends: a last try at what waits, which never keeps
    // the program from ending for long, then the file closes on the thread
    // that opened it.
    void Finish() {
        if (store_ && !waiting_.empty())
            store_->SetBusyTimeout(kLastWaitMs);
        Flush();
        store_.reset();
        moveToThread(owner_.thread()); // so that the owner may delete it
    }

private:
    struct Waiting {
        std::string key;
        std::variant<history::TryRecord, history::RoundEnding> what;
    };

    QString historyPath() const { return path_.isEmpty() ? HistoryStore::DefaultPath() : path_; }

    HistoryStore& store() {
        if (!store_) {
            store_ = std::make_unique<HistoryStore>(historyPath());
            // The first use of the history in a run: what exports killed
            // in earlier runs left in the player's folders goes now.
            notes().RemoveLeftovers();
        }
        return *store_;
    }

    // The exports' notes, beside the history.
    SaveNotes notes() const {
        return SaveNotes(QFileInfo(historyPath()).absolutePath() +
                         QStringLiteral("/unfinished-exports"));
    }

    // Writes what waits, in order; stops at the first failure, which keeps
    // its place for the next time.
    void Flush() {
        while (!waiting_.empty()) {
            const Waiting& w = waiting_.front();
            try {
                if (const auto* t = std::get_if<history::TryRecord>(&w.what)) {
                    history::TryRecord written = *t;
                    written.roundId = store().AddTry(w.key, *t);
                    Tell([written](HistoryThread& owner) { emit owner.tryAdded(written); });
                } else {
                    const history::RoundRecord round =
                        store().EndRound(w.key, std::get<history::RoundEnding>(w.what));
                    Tell([round](HistoryThread& owner) { emit owner.roundEnded(round); });
                }
            } catch (const HistoryError& error) {
                Failed(error);
                TellMovedAside();
                return;
            }
            TellMovedAside();
            waiting_.pop_front();
        }
    }

    void Failed(const HistoryError& error) {
        Tell([failure = error.failure()](HistoryThread& owner) { emit owner.failed(failure); });
    }

    void TellMovedAside() {
        if (!store_)
            return;
        if (const QString aside = store_->TakeMovedAside(); !aside.isEmpty())
            Tell([aside](HistoryThread& owner) { emit owner.movedAside(aside); });
    }

    template <typename F> void Tell(F&& tell) {
        HistoryThread* owner = &owner_;
        QMetaObject::invokeMethod(
            owner, [owner, tell = std::forward<F>(tell)] { tell(*owner); }, Qt::QueuedConnection);
    }

    HistoryThread& owner_;
    QString path_;
    std::unique_ptr<HistoryStore> store_;
    std::deque<Waiting> waiting_;
    static constexpr int kLastWaitMs = 1000;
};

HistoryThread::HistoryThread(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {
    thread_.setObjectName(QStringLiteral("history"));
}

HistoryThread::~HistoryThread() {
    if (!worker_)
        return;
    // After everything queued before it; quit() from here could leave some.
    Post([](Worker& worker) {
        worker.Finish();
        QThread::currentThread()->quit();
    });
    thread_.wait(); // then worker_ goes, its thread ended
}

void HistoryThread::Post(std::function<void(Worker&)> work) {
    if (!worker_) {
        worker_ = std::make_unique<Worker>(*this, path_);
        worker_->moveToThread(&thread_);
        thread_.start(QThread::LowPriority);
    }
    Worker* worker = worker_.get();
    QMetaObject::invokeMethod(
        worker, [worker, work = std::move(work)] { work(*worker); }, Qt::QueuedConnection);
}

void HistoryThread::AddTry(const std::string& roundKey, const history::TryRecord& record) {
    Post([roundKey, record](Worker& w) { w.Write(roundKey, record); });
}

void HistoryThread::EndRound(const std::string& roundKey, const history::RoundEnding& ending) {
    Post([roundKey, ending](Worker& w) { w.Write(roundKey, ending); });
}

void HistoryThread::ReadDigest(std::size_t keep) {
    Post([keep](Worker& w) { w.ReadDigest(keep); });
}

void HistoryThread::Clear() {
    Post([](Worker& w) { w.Clear(); });
}

void HistoryThread::ExportCsv(const QString& path) {
    Post([path](Worker& w) { w.ExportCsv(path); });
}

bool HistoryThread::WaitDone(int timeoutMs) {
    auto done = std::make_shared<QSemaphore>();
    Post([done](Worker&) { done->release(); });
    return done->tryAcquire(1, timeoutMs);
}

} // namespace pm
