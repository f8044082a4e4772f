#include "ui/clock_surface.h"

#include "ui/clock_label.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QMouseEvent>
#include <QPainter>

namespace pm {

// The top-level window must have its native window already, or this one would get no parent.
ClockSurface::ClockSurface(ClockLabel* label)
    : QWindow(label->window()->windowHandle()), label_(label), store_(this) {
    setObjectName(QStringLiteral("lblTimeSurface"));
    setGeometry(PlaceOf(label));
}

QRect ClockSurface::PlaceOf(const ClockLabel* label) {
    return label->inkBand().translated(label->mapTo(label->window(), QPoint(0, 0)));
}

void ClockSurface::paint(const QRegion& region) {
    if (!label_ || !isExposed())
        return;
    // The surface's origin in the label.
    const QPoint origin = label_->inkBand().topLeft();
    // With the band starting at row 12, label row 15 becomes surface row 3; rows outside the band
    // drop out.
    const QRegion dirty = region.translated(-origin) & QRect(QPoint(0, 0), size());
    if (dirty.isEmpty())
        return;
    store_.resize(size());
    store_.beginPaint(dirty);
    {
        QPainter painter(store_.paintDevice());
        painter.translate(-origin);
        const QBrush background = label_->palette().brush(label_->backgroundRole());
        const QRegion inLabel = dirty.translated(origin);
        // Digit pictures cover only their own columns, so this fill is what erases a digit that
        // went away.
        for (const QRect& rect : inLabel)
            painter.fillRect(rect, background);
        label_->paintDigits(painter, inLabel.boundingRect());
    }
    store_.endPaint();
    store_.flush(dirty);
}

QImage ClockSurface::picture() const {
    // Null unless the store paints into a QImage; the copy outlives later frames.
    auto* image = dynamic_cast<QImage*>(const_cast<QBackingStore&>(store_).paintDevice());
    return image ? image->copy() : QImage();
}

void ClockSurface::exposeEvent(QExposeEvent* event) {
    // All of it, in the label's coordinates, as paint() takes them.
    if (isExposed() && label_)
        paint(label_->inkBand());
    QWindow::exposeEvent(event);
}

// The pointer over the clock is over the label: its events go on to it, and
// from it to the window, as they would without the surface.
bool ClockSurface::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (label_) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // With the label at (40, 100) and the band at row 12, (5, 3) becomes (5, 15) in the
            // label and (45, 115) in the window.
            QMouseEvent copy(mouse->type(), mouse->position() + label_->inkBand().topLeft(),
                             mouse->position() + PlaceOf(label_).topLeft(), mouse->globalPosition(),
                             mouse->button(), mouse->buttons(), mouse->modifiers(),
                             mouse->pointingDevice());
            copy.setTimestamp(mouse->timestamp());
            QCoreApplication::sendEvent(label_, &copy);
            return true;
        }
        break;
    default:
        break;
    }
    return QWindow::event(event);
}

} // namespace pm
