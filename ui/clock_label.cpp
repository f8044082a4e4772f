#include "ui/clock_label.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace pm {

namespace {
constexpr int kTrailingMs = 2;
} // namespace

ClockLabel::ClockLabel(const QString& objectName, const QFont& font, QRect designBox,
                       QWidget* parent)
    : FitLabel(objectName, QString(), font, designBox, Qt::AlignRight, parent) {
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &ClockLabel::showFrame);
    // Opaque, so a frame repaints the label alone and not the window under it.
    setAutoFillBackground(true);
}

void ClockLabel::setPacedText(const std::string& text) {
    newest_ = text;
    if (!sinceFrame_.isValid() || sinceFrame_.elapsed() >= frameMs_) {
        showFrame();
        return;
    }
    // The next ticks show the frame when it is due; this only catches a
    // last tick that no other follows.
    if (!frameTimer_.isActive())
        frameTimer_.start(frameMs_ + kTrailingMs);
}

void ClockLabel::setTextNow(const std::string& text) {
    newest_ = text;
    frameTimer_.stop();
    setFittedText(QString::fromStdString(text));
}

void ClockLabel::showFrame() {
    frameTimer_.stop();
    sinceFrame_.start();
    frameMs_ = frameMs();
    setFittedText(QString::fromStdString(newest_));
    repaint(); // now, inside the tick: no extra turn of the event loop
}

void ClockLabel::paintEvent(QPaintEvent*) {
    ++paints_;
    // The label's own text drawing lays the text out anew at every paint;
    // the clock's few characters need no layout, only their glyphs.
    if (!rawFont_.isValid())
        rawFont_ = QRawFont::fromFont(font());
    const QList<quint32> glyphs = rawFont_.glyphIndexesForString(text());
    const QList<QPointF> advances = rawFont_.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal x = 0;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(x, 0));
        x += advance.x();
    }
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawGlyphRun(QPointF(std::round(width() - x), fontMetrics().ascent()), run);
}

int ClockLabel::frameMs() const {
    const qreal hz = screen() && screen()->refreshRate() > 0 ? screen()->refreshRate() : 60.0;
    // Rounded up, so the clock never repaints faster than the screen.
    return std::max(1, static_cast<int>(std::ceil(1000.0 / hz)));
}

} // namespace pm
