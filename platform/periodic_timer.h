#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace pm {

// The time from one frame to the next at `hz` frames a second, to the
// nearest nanosecond.
long long FramePeriodNs(double hz);

// A periodic timer whose interval 0 means stopped. It can be paced to a frame
// rate: then it fires once per frame, and the expirations of its interval
// within a frame fold into that frame's event, as expirations missed while
// the loop was busy always do. Where the kernel offers a periodic timer
// (Linux timerfd on the monotonic clock) it keeps the period to the
// nanosecond; a precise QTimer, to the millisecond, stands in elsewhere.
// Events arrive on the thread's event loop, one at a time.
class PeriodicTimer : public QObject {
    Q_OBJECT
public:
    enum class Source { Best, QtTimer };

    explicit PeriodicTimer(QObject* parent = nullptr, Source source = Source::Best);
    ~PeriodicTimer() override;

    void setInterval(int ms);
    // Fires at most `hz` times a second; 0 fires at every interval. Takes
    // effect at the next start.
    void setFrameRate(double hz);
    // Delivers at once a timer event that is already due but still waits in
    // the event queue, so that whatever runs next sees it first.
    void deliverDue();
    int interval() const { return interval_; }
    // The time between two events while running, in nanoseconds.
    long long periodNs() const;
    bool isKernelTimer() const { return fd_ >= 0; }

signals:
    void timeout();

private:
    void onKernelTimer();

    int interval_ = 0;
    double frameRate_ = 0;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer fallback_;
};

} // namespace pm
