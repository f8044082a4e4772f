#include "ui/history_charts.h"

#include "ui/hairline.h"
#include "ui/history_words.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pm {

namespace {

namespace words = history_words;

QString Text(const char* words) { return QString::fromUtf8(words); }

// The plots' ground. The views paint every pixel themselves
// (WA_OpaquePaintEvent), so the ground must cover what was there: a style's
// translucent Base (Qt 6.8's Windows 11 style gives white at 70 %, meant to
// show over the window) is laid over the window's colour, as it would show.
QColor Ground(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    if (base.alpha() == 255)
        return base;
    const QColor window = palette.color(QPalette::Window);
    const float a = base.alphaF();
    auto over = [a](float top, float under) { return top * a + under * (1 - a); };
    return QColor::fromRgbF(over(base.redF(), window.redF()), over(base.greenF(), window.greenF()),
                            over(base.blueF(), window.blueF()));
}

// Blue bars and line; a lighter blue where the theme's background is dark.
QColor BarColour(const QPalette& palette) {
    return Ground(palette).lightness() < 128 ? QColor(90, 160, 255) : QColor(0, 102, 204);
}
const QColor kTarget(255, 0, 0); // the target is red in the game window too
const QColor kGrid(200, 200, 200);

// The plot's margins; the left one grows with the scale's widest label.
constexpr int kLeft = 40, kRight = 10, kTop = 22, kBottom = 20, kLabelGap = 4;

// The top of a scale for `largest`: 1, 2 or 5 times a power of ten.
double ScaleTop(double largest) {
    // With no data the scale still needs a positive top: log10 has no value at 0, and the painters
    // divide by the result.
    if (largest <= 0)
        return 1;
    // For 37 the power is 10; the steps 10 and 20 are too small, so the top becomes 50.
    const double power = std::pow(10.0, std::floor(std::log10(largest)));
    for (const double step : {1.0, 2.0, 5.0, 10.0})
        if (largest <= step * power)
            return step * power;
    return 10 * power;
}

QString ScaleLabel(double top) { return QString::number(top, 'f', 0); }

QRect PlotArea(const QWidget* view, double top) {
    // The gap counts twice, once on each side of the label: a label 50 pixels wide gives a left
    // margin of 58, a short one keeps 40.
    const int left =
        std::max(kLeft, view->fontMetrics().horizontalAdvance(ScaleLabel(top)) + 2 * kLabelGap);
    return QRect(left, kTop, view->width() - left - kRight, view->height() - kTop - kBottom);
}

// Gives 0 for no points, which ScaleTop turns into a scale of 1.
double LargestMean(const std::vector<history::RoundPoint>& points) {
    double largest = 0;
    for (const auto& point : points)
        largest = std::max(largest, point.meanDistanceMs);
    return largest;
}

void DrawFrame(QPainter& p, const QRect& plot, double top, const QString& unit, const QColor& ink) {
    DrawHairline(p, plot.topLeft(), plot.topRight(), kGrid);
    DrawHairline(p, QPoint(plot.left(), plot.center().y()), QPoint(plot.right(), plot.center().y()),
                 kGrid);
    DrawHairline(p, plot.bottomLeft(), plot.bottomRight(), ink);
    DrawHairline(p, plot.bottomLeft(), plot.topLeft(), ink);
    p.setPen(ink);
    // Reaches 8 pixels past the plot at both ends, so that the two labels sit beside the top line
    // and the axis instead of wholly inside them.
    const QRect labels(0, plot.top() - 8, plot.left() - kLabelGap, plot.height() + 16);
    p.drawText(labels, Qt::AlignRight | Qt::AlignTop, ScaleLabel(top));
    p.drawText(labels, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("0"));
    p.drawText(QRect(plot.left() + 4, 2, 200, kTop - 4), Qt::AlignLeft | Qt::AlignVCenter, unit);
}

void DrawEmpty(QPainter& p, const QRect& area) {
    p.drawText(area, Qt::AlignCenter, Text(words::kNoRecords));
}

QFont SmallFont(const QWidget* parent) {
    QFont font = parent->font();
    // A 9-point window font gives 8 points. The parent's font is read here, so the parent must not
    // be null.
    font.setPointSizeF(font.pointSizeF() * 8 / 9);
    return font;
}

} // namespace

ErrorHistogramView::ErrorHistogramView(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the widget before a paint, so paintEvent has to fill the whole rectangle
    // itself, and does so first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setFont(SmallFont(parent));
}

QRect ErrorHistogramView::plotArea() const {
    return PlotArea(this, ScaleTop(histogram_.Largest()));
}

void ErrorHistogramView::setHistogram(history::Histogram histogram) {
    histogram_ = std::move(histogram);
    // Reads the member, since the parameter has already been moved from.
    setAccessibleDescription(words::HistogramText(histogram_));
    update();
}

void ErrorHistogramView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Ground(palette()));
    const int largest = histogram_.Largest();
    const double top = ScaleTop(largest);
    const QRect plot = plotArea();
    DrawFrame(p, plot, top, Text(words::kTriesUnit), palette().color(QPalette::WindowText));
    p.drawText(QRect(plot.left(), 2, plot.width(), kTop - 4), Qt::AlignHCenter | Qt::AlignVCenter,
               Text(words::kEarlyLate));

    const int bars = static_cast<int>(histogram_.bins.size()) + 2;
    const double barWidth = static_cast<double>(plot.width()) / bars;
    auto barLeft = [&](int i) { return plot.left() + barWidth * i; };
    auto drawBar = [&](int i, int count, const QBrush& brush) {
        if (count == 0)
            return;
        const double h = plot.height() * (count / top);
        const QRectF bar(barLeft(i) + 1, plot.bottom() - h, barWidth - 2, h);
        p.fillRect(bar, brush);
    };
    const QColor bar = BarColour(palette());
    const QBrush beyondBrush(bar, Qt::BDiagPattern);
    drawBar(0, histogram_.below, beyondBrush);
    for (std::size_t i = 0; i < histogram_.bins.size(); ++i)
        drawBar(static_cast<int>(i) + 1, histogram_.bins[i], bar);
    drawBar(bars - 1, histogram_.beyond, beyondBrush);

    // Labels every 100 ms or so, 0 (the target) among them; none next to
    // the outer bars, which have their own.
    const int every = std::max(1, 100 / std::max(1, histogram_.binWidthMs));
    p.setPen(palette().color(QPalette::WindowText));
    for (std::size_t i = 0; i < histogram_.bins.size(); ++i) {
        const int k = static_cast<int>(i) - histogram_.binsEachSide;
        if (k % every != 0 || std::abs(k) > histogram_.binsEachSide - every / 2)
            continue;
        const double centre = barLeft(static_cast<int>(i) + 1) + barWidth / 2;
        const int ms = histogram_.Centre(i);
        const QString text = ms > 0 ? QStringLiteral("+%1").arg(ms) : QString::number(ms);
        p.drawText(QRectF(centre - 30, plot.bottom() + 2, 60, kBottom - 2),
                   Qt::AlignHCenter | Qt::AlignTop, text);
    }
    p.drawText(QRectF(barLeft(0) - 10, plot.bottom() + 2, barWidth + 20, kBottom - 2),
               Qt::AlignHCenter | Qt::AlignTop, Text(words::kAtMost));
    p.drawText(QRectF(barLeft(bars - 1) - 10, plot.bottom() + 2, barWidth + 20, kBottom - 2),
               Qt::AlignHCenter | Qt::AlignTop, Text(words::kAtLeast));

    // The target.
    const int zero = qRound(barLeft(histogram_.binsEachSide + 1) + barWidth / 2);
    DrawHairline(p, QPoint(zero, plot.top()), QPoint(zero, plot.bottom() - 1),
                 kTarget); // to the axis
    if (largest == 0)
        DrawEmpty(p, plot);
}

RoundLineView::RoundLineView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(SmallFont(parent));
}

QRect RoundLineView::plotArea() const { return PlotArea(this, ScaleTop(LargestMean(points_))); }

void RoundLineView::setPoints(std::vector<history::RoundPoint> points) {
    points_ = std::move(points);
    // Made from the stored points, as the parameter is empty-handed after the move.
    setAccessibleDescription(words::RoundLineText(points_));
    update();
}

void RoundLineView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Ground(palette()));
    const double top = ScaleTop(LargestMean(points_));
    const QRect plot = plotArea();
    DrawFrame(p, plot, top, Text(words::kMsUnit), palette().color(QPalette::WindowText));
    p.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), kBottom - 2),
               Qt::AlignLeft | Qt::AlignTop, Text(words::kOlder));
    p.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), kBottom - 2),
               Qt::AlignRight | Qt::AlignTop, Text(words::kNewer));
    if (points_.empty()) {
        DrawEmpty(p, plot);
        return;
    }

    p.setRenderHint(QPainter::Antialiasing);
    const int n = static_cast<int>(points_.size());
    auto at = [&](int i) {
        const double x =
            n == 1 ? plot.center().x() : plot.left() + 6 + (plot.width() - 12.0) * i / (n - 1);
        const double y = plot.bottom() - plot.height() * (points_[i].meanDistanceMs / top);
        return QPointF(x, y);
    };
    QPainterPath line;
    line.moveTo(at(0));
    for (int i = 1; i < n; ++i)
        line.lineTo(at(i));
    const QColor bar = BarColour(palette());
    p.setPen(QPen(bar, 2));
    p.drawPath(line);
    p.setBrush(bar);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i)
        p.drawEllipse(at(i), 2.5, 2.5);
}

} // namespace pm
