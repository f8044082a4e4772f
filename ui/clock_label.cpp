#include "ui/clock_label.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace pm {

namespace {

// A tick within this share of a frame after the last one shown is a burst.
constexpr double kBurstShare = 0.5;

qint64 FrameNs(const QWidget* w) {
    const qreal hz =
        w->screen() && w->screen()->refreshRate() > 0 ? w->screen()->refreshRate() : 60.0;
    return static_cast<qint64>(1e9 / hz);
}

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
    : FitLabel(objectName, QString(), font, designBox, Qt::AlignRight, parent),
      frameTimer_(new QTimer(this)) {
    frameTimer_->setObjectName(QStringLiteral("frameTimer"));
    frameTimer_->setSingleShot(true);
    frameTimer_->setTimerType(Qt::PreciseTimer);
    connect(frameTimer_, &QTimer::timeout, this, &ClockLabel::showFrame);
    // Opaque, so a frame repaints the label alone and not the window under it.
    setAutoFillBackground(true);
}

void ClockLabel::setPacedText(const std::string& text) {
    if (text == newest_ && !frameTimer_->isActive())
        return; // shown already
    newest_ = text;
    const qint64 frame = FrameNs(this);
    const qint64 since = sinceFrame_.isValid() ? sinceFrame_.nsecsElapsed() : frame;
    if (since >= static_cast<qint64>(static_cast<double>(frame) * kBurstShare)) {
        showFrame();
        return;
    }
    if (!frameTimer_->isActive())
        frameTimer_->start(static_cast<int>((frame - since) / 1000000) + 1);
}

void ClockLabel::setTextNow(const std::string& text) {
    newest_ = text;
    frameTimer_->stop();
    setFittedText(QString::fromStdString(text));
}

void ClockLabel::showFrame() {
    frameTimer_->stop();
    sinceFrame_.start();
    const QString after = QString::fromStdString(newest_);
    const QString before = text();
    if (after == before)
        return;
    const QRect box = geometry();
    // A new text would repaint all of the label; only the digits that
    // changed need it. The label's size changes only with the number of
    // digits, and then all of it is repainted.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setFittedText(after);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    if (geometry() != box)
        update();
    else
        repaint(changedDigits(before, after)); // now, inside the tick
}

QList<qreal> ClockLabel::drawnEdges(const QString& text) const {
    const QRawFont& font = rawFont();
    const QList<QPointF> advances =
        font.advancesForGlyphIndexes(font.glyphIndexesForString(Inked(text)));
    QList<qreal> edges{0};
    for (const QPointF& advance : advances)
        edges.append(edges.back() + advance.x());
    const qreal scale = scaleFor(edges.back());
    const qreal left = std::round(width() - edges.back() * scale);
    for (qreal& edge : edges)
        edge = left + edge * scale;
    return edges;
}

QRegion ClockLabel::changedDigits(const QString& before, const QString& after) const {
    const QString old = Inked(before), now = Inked(after);
    const QList<qreal> oldEdges = drawnEdges(before), nowEdges = drawnEdges(after);
    QRegion region;
    auto add = [&](qreal left, qreal right) { // a pixel more each side for the ink's edges
        const int l = static_cast<int>(std::floor(left)) - 1;
        region += QRect(l, 0, static_cast<int>(std::ceil(right)) + 1 - l, height());
    };
    // Right-aligned: the characters meet from the right.
    for (qsizetype k = 1; k <= std::max(old.size(), now.size()); ++k) {
        const qsizetype i = old.size() - k, j = now.size() - k;
        if (i >= 0 && j >= 0 && old[i] == now[j] && oldEdges[i] == nowEdges[j] &&
            oldEdges[i + 1] == nowEdges[j + 1])
            continue;
        if (i >= 0)
            add(oldEdges[i], oldEdges[i + 1]);
        if (j >= 0)
            add(nowEdges[j], nowEdges[j + 1]);
    }
    return region;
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

} // namespace pm
