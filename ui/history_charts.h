#pragma once
// The history window's two pictures, drawn with QPainter. Each carries its
// figures as text for screen readers: its accessible description.

#include "core/history_stats.h"

#include <QWidget>

#include <vector>

namespace pm {

// Both draw their labels in a font a little smaller than their window's.

// Signed errors as bars, the target at 0 in the middle, early to the left;
// the two outer bars gather everything beyond the range.
class ErrorHistogramView : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "Chart")
public:
    explicit ErrorHistogramView(QWidget* parent);
    void setHistogram(history::Histogram histogram);
    const history::Histogram& histogram() const { return histogram_; }
    // Where the bars go: right of the scale's labels, however wide.
    QRect plotArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    history::Histogram histogram_;
};

// The mean distance of each recent round as a line, oldest on the left:
// falling is getting closer.
class RoundLineView : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "Chart")
public:
    explicit RoundLineView(QWidget* parent);
    void setPoints(std::vector<history::RoundPoint> points);
    const std::vector<history::RoundPoint>& points() const { return points_; }
    // Where the line goes: right of the scale's labels, however wide.
    QRect plotArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<history::RoundPoint> points_;
};

} // namespace pm
