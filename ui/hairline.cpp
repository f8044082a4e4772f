/*
 * Turns two end points into a rectangle one pixel thick and fills it, either on a caller's painter
 * or as a widget covering just those pixels.
 */
#include "ui/hairline.h"

#include <QBrush>
#include <QPainter>

namespace pm {

// QRect counts both corners, so (2, 5) to (6, 5) is 5 wide and 1 high. Points that share neither
// row nor column would fill a block.
QRect HairlineRect(QPoint from, QPoint to) { return QRect(from, to).normalized(); }

void DrawHairline(QPainter& painter, QPoint from, QPoint to, const QBrush& ink) {
    painter.fillRect(HairlineRect(from, to), ink);
}

void DrawHairlineBox(QPainter& painter, const QRect& box, const QBrush& ink) {
    DrawHairline(painter, box.topLeft(), box.topRight(), ink);
    DrawHairline(painter, box.bottomLeft(), box.bottomRight(), ink);
    DrawHairline(painter, box.topLeft(), box.bottomLeft(), ink);
    DrawHairline(painter, box.topRight(), box.bottomRight(), ink);
}

Hairline::Hairline(const QString& objectName, QPoint from, QPoint to, QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    setFrameShape(from.y() == to.y() ? QFrame::HLine : QFrame::VLine);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setGeometry(HairlineRect(from, to));
}

// Stands in for QFrame's own drawing, so the shape and line width set in the constructor do not
// affect what is painted.
void Hairline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().windowText());
}

} // namespace pm
