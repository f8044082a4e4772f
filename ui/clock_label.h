#pragma once

#include "fit_label.h"

#include <QElapsedTimer>
#include <QRawFont>
#include <QTimer>

namespace pm {

// The large running clock. The timer ticks every millisecond, far faster
// than any screen refreshes, so a tick only keeps its text and asks for a
// repaint at most once per frame of the screen. The newest text goes into
// the label just before the window repaints, so a paint never shows a stale
// tick, and the ticks between two paints cost next to nothing.
class ClockLabel : public FitLabel {
public:
    ClockLabel(const QString& objectName, const QFont& font, QRect designBox, QWidget* parent);

    // Every tick: keeps the newest text; it is shown at the next frame.
    void setPacedText(const QString& text);
    // Shows a text at once (a stop, a reset), dropping any paced one.
    void setTextNow(const QString& text);

    int paintCount() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void requestFrame();
    int frameMs() const;

    QString newest_;
    bool frameRequested_ = false; // an update is pending for newest_
    QElapsedTimer sinceFrame_;
    QTimer frameTimer_; // shows a last tick that no other follows
    int frameMs_ = 16;
    int paints_ = 0;
    QRawFont rawFont_;
};

} // namespace pm
