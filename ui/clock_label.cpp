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

// The clock's text without the blank that SignedText puts before a number
// that is not negative: the blank has no ink and may take no room.
QString Inked(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == u' ')
        ++first;
    return text.mid(first);
}

qreal Sum(const QList<QPointF>& advances) {
    qreal x = 0;
    for (const QPointF& advance : advances)
        x += advance.x();
    return x;
}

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

QSize ClockLabel::sizeHint() const {
    const qreal natural = naturalWidth();
    const int width =
        natural > room() ? static_cast<int>(room()) : static_cast<int>(std::ceil(natural));
    return QSize(width, QLabel::sizeHint().height());
}

qreal ClockLabel::scaleFor(qreal naturalWidth) const {
    return naturalWidth > room() ? room() / naturalWidth : 1.0;
}

// From the window's left edge to the right edge of the design box.
qreal ClockLabel::room() const { return designBox().right() + 1; }

qreal ClockLabel::naturalWidth() const {
    const QRawFont& font = rawFont();
    return Sum(font.advancesForGlyphIndexes(font.glyphIndexesForString(Inked(text()))));
}

const QRawFont& ClockLabel::rawFont() const {
    if (!rawFont_.isValid())
        rawFont_ = QRawFont::fromFont(font());
    return rawFont_;
}

void ClockLabel::paintEvent(QPaintEvent*) {
    ++paints_;
    // The label's own text drawing lays the text out anew at every paint;
    // the clock's few characters need no layout, only their glyphs.
    const QRawFont& font = rawFont();
    const QList<quint32> glyphs = font.glyphIndexesForString(Inked(text()));
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal x = 0;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(x, 0));
        x += advance.x();
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    const qreal scale = scaleFor(x);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // Right-aligned on a whole pixel, on the baseline of the label's font
    // whatever the scale.
    painter.translate(std::round(width() - x * scale), fontMetrics().ascent());
    painter.scale(scale, scale);
    painter.drawGlyphRun(QPointF(0, 0), run);
}

int ClockLabel::frameMs() const {
    const qreal hz = screen() && screen()->refreshRate() > 0 ? screen()->refreshRate() : 60.0;
    // Rounded up, so the clock never repaints faster than the screen.
    return std::max(1, static_cast<int>(std::ceil(1000.0 / hz)));
}

} // namespace pm
