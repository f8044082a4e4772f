#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace pm {

// A periodic timer whose interval 0 means stopped. Where the kernel offers a
// periodic timer (Linux timerfd on the monotonic clock) it fires on whole
// milliseconds of that clock, so every event reads a fresh tick count; a
// precise QTimer stands in elsewhere. Events arrive on the thread's event
// loop, one at a time; expirations missed while the loop was busy fold into
// one event.
class PeriodicTimer : public QObject {
    Q_OBJECT
public:
    enum class Source { Best, QtTimer };

    explicit PeriodicTimer(QObject* parent = nullptr, Source source = Source::Best);
    ~PeriodicTimer() override;

    void setInterval(int ms);
    // Delivers at once a timer event that is already due but still waits in
    // the event queue, so that whatever runs next sees it first.
    void deliverDue();
    int interval() const { return interval_; }
    bool isKernelTimer() const { return fd_ >= 0; }

signals:
    void timeout();

private:
    void onKernelTimer();

    int interval_ = 0;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer fallback_;
};

} // namespace pm
