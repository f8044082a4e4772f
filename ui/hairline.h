#pragma once
// Straight lines one pixel wide, whole at every scale of the screen.
//
// A one-pixel pen is stroked half a pixel either side of its line; at a
// fractional scale (125 %, 175 %) both halves can fall between the device
// pixels' centres, and the line vanishes or loses a stretch. A filled
// rectangle one pixel wide always covers the centre of at least one device
// pixel at a scale of 1 or more, so these lines are filled, not stroked.

#include <QFrame>
#include <QPoint>
#include <QRect>

class QBrush;
class QPainter;

namespace pm {

// The pixels of a line along a row or a column, both ends included.
QRect HairlineRect(QPoint from, QPoint to);

void DrawHairline(QPainter& painter, QPoint from, QPoint to, const QBrush& ink);

// The outermost ring of pixels of `box`.
void DrawHairlineBox(QPainter& painter, const QRect& box, const QBrush& ink);

// A designed line of a window, from one point to another (both included),
// in the text colour. A plain one-pixel separator to screen readers.
class Hairline : public QFrame {
public:
    Hairline(const QString& objectName, QPoint from, QPoint to, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pm
