#pragma once
// Where a picture of a window has ink: dark pixels on a light background.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>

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

// A line one logical pixel wide from `from` to `to` (both included, along a
// row or a column), in a picture drawn at `scale` device pixels to the
// logical pixel with the logical origin at `origin`: the device positions
// along the line with no dark pixel across it. Every device pixel whose
// centre lies inside the line's length (not on an end, where rounding
// decides) must be dark in one of the device rows (or columns) that the
// line's width touches, widened by `slack` each side. Empty when the line
// is whole.
inline QList<int> LineGaps(const QImage& image, QPointF origin, double scale, QPoint from,
                           QPoint to, int slack = 0) {
    const QRect line = QRect(from, to).normalized();
    const bool horizontal = line.height() == 1;
    const double alongStart =
        horizontal ? origin.x() + line.left() * scale : origin.y() + line.top() * scale;
    const double alongEnd = horizontal ? origin.x() + (line.right() + 1) * scale
                                       : origin.y() + (line.bottom() + 1) * scale;
    const double acrossStart =
        horizontal ? origin.y() + line.top() * scale : origin.x() + line.left() * scale;
    const int acrossFirst = int(std::floor(acrossStart)) - slack;
    const int acrossLast = int(std::ceil(acrossStart + scale)) - 1 + slack;
    QList<int> gaps;
    for (int d = int(std::floor(alongStart - 0.5)) + 1; d + 0.5 < alongEnd; ++d) {
        bool ink = false;
        for (int a = acrossFirst; a <= acrossLast && !ink; ++a) {
            const QPoint p = horizontal ? QPoint(d, a) : QPoint(a, d);
            ink = image.rect().contains(p) && IsInk(image.pixelColor(p));
        }
        if (!ink)
            gaps << d;
    }
    return gaps;
}

// The relative luminance of a colour and the contrast of two, as the Web
// Content Accessibility Guidelines define them: 1 (none) to 21 (black on
// white); text should have 4.5, lines and shapes 3.
inline double Luminance(QColor c) {
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}
inline double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of `area` has: what a text or a chart stands on.
inline QColor Commonest(const QImage& image, QRect area) {
    std::map<QRgb, int> counts;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto a, auto b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor(most->first);
}

// The strongest contrast of any pixel of `area` with `background`: a text's
// ink at its fullest.
inline double StrongestContrast(const QImage& image, QRect area, QColor background) {
    double strongest = 1;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, Contrast(image.pixelColor(x, y), background));
    return strongest;
}

// Width over height.
inline double Aspect(QRect r) { return double(r.width()) / r.height(); }

} // namespace pm::test
