#include "clock_label.h"

#include <QEvent>
#include <QFontInfo>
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
    connect(&frameTimer_, &QTimer::timeout, this, &ClockLabel::requestFrame);
    // Opaque, so a frame repaints the label alone and not the window under it.
    setAutoFillBackground(true);
    // Repaints of the whole window pass through here first.
    window()->installEventFilter(this);
}

void ClockLabel::setPacedText(const QString& text) {
    newest_ = text;
    if (frameRequested_)
        return; // the coming frame will show it
    if (!sinceFrame_.isValid() || sinceFrame_.elapsed() >= frameMs_) {
        requestFrame();
        return;
    }
    // The next ticks will ask for the frame when it is due; this only
    // catches a last tick that no other follows.
    if (!frameTimer_.isActive())
        frameTimer_.start(frameMs_ + kTrailingMs);
}

void ClockLabel::setTextNow(const QString& text) {
    newest_ = text;
    frameTimer_.stop();
    setFittedText(text);
}

void ClockLabel::requestFrame() {
    frameTimer_.stop();
    frameRequested_ = true;
    sinceFrame_.start();
    frameMs_ = frameMs();
    update();
}

bool ClockLabel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::UpdateRequest && frameRequested_) {
        // The window is about to paint: put the newest tick in place now,
        // so that this very paint shows it.
        frameRequested_ = false;
        setFittedText(newest_);
    }
    return FitLabel::eventFilter(watched, event);
}

void ClockLabel::paintEvent(QPaintEvent*) {
    // A paint the window made for another reason (an expose) also ends the
    // frame, so the next tick asks for a new one.
    frameRequested_ = false;
    ++paints_;
    // The label's own text drawing lays the text out anew at every paint;
    // the clock's few characters need no layout, only their glyphs.
    if (rawFont_.familyName() != font().family() || rawFont_.pixelSize() != QFontInfo(font()).pixelSize())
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
