#pragma once
// Where a picture of a window has ink: dark pixels on a light background.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace pm::test {

inline bool IsInk(QColor c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; }

// The smallest rectangle of `area` that holds every dark pixel; empty when
// there is none.
inline QRect InkBounds(const QImage& image, QRect area) {
    area &= image.rect();
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsInk(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The ink of `text` drawn whole in `font`, black on white, with room to
// spare on every side.
inline QRect InkOfText(const QString& text, const QFont& font) {
    QImage image(1200, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(100, 200), text);
    }
    return InkBounds(image, image.rect());
}

// Width over height.
inline double Aspect(QRect r) { return double(r.width()) / r.height(); }

} // namespace pm::test
