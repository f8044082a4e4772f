#include "ui/clock_label.h"

#include "platform/window_system.h"
#include "ui/clock_surface.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pm {

namespace {

// A tick within this share of a frame after the last one shown is a burst.
constexpr double kBurstShare = 0.5;

// Every character the clock shows: the digits, the sign, the hidden mark.
constexpr char16_t kClockCharacters[] = u"0123456789-？";

// Device pixels of margin around the ink (antialiasing, hinting).
constexpr int kInkMargin = 2;

// The longest text the clock shows: a sign and ten digits.
constexpr qsizetype kLongestText = 11;

bool ownSurfaceAllowed = true;

// Where the clock's ink starts: SignedText puts a blank before a number that
// is not negative, and the blank has no ink and may take no room.
qsizetype FirstInked(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == u' ')
        ++first;
    return first;
}

} // namespace

ClockLabel::ClockLabel(const QString& objectName, const QFont& font, QRect designBox,
                       QWidget* parent)
    : FitLabel(objectName, QString(), font, designBox, Qt::AlignRight, parent),
      frameTimer_(new QTimer(this)), ownSurface_(ownSurfaceAllowed && OnWayland()) {
    frameTimer_->setObjectName(QStringLiteral("frameTimer"));
    frameTimer_->setSingleShot(true);
    frameTimer_->setTimerType(Qt::PreciseTimer);
    connect(frameTimer_, &QTimer::timeout, this, &ClockLabel::showFrame);
    // Opaque, so a frame repaints the label alone and not the window under it.
    setAutoFillBackground(true);
    for (Line* line : {&before_, &after_, &painted_}) {
        line->glyphs.reserve(kLongestText);
        line->pen.reserve(kLongestText + 1);
    }
}

void ClockLabel::setPacedText(const std::string& text) {
    if (text == newest_ && !frameTimer_->isActive())
        return; // shown already
    newest_ = text;
    const qint64 frame = ScreenFramePeriodNs(this);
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
    if (geometry() != box) {
        update();
        return;
    }
    // Now, inside the tick.
    if (ClockSurface* surface = frameSurface()) {
        ++paints_;
        surface->paint(changedDigits(before, after));
    } else {
        repaint(changedDigits(before, after));
    }
}

ClockSurface* ClockLabel::frameSurface() {
    // At a fractional scale the surface's place and size round to other
    // device pixels than the label's: the clock paints in its window there.
    const qreal scale = devicePixelRatioF();
    if (!ownSurface_ || !isVisible() || scale != std::floor(scale)) {
        if (surface_ && surface_->isVisible())
            surface_->hide();
        return nullptr;
    }
    if (!surface_) {
        // A child window shown before its parent is exposed is never
        // exposed itself (Qt 6.4 on Wayland): wait for the window.
        const QWindow* top = window()->windowHandle();
        if (!top || !top->isExposed())
            return nullptr;
        surface_ = new ClockSurface(this); // owned by the top-level window
    }
    if (!surface_->isVisible())
        surface_->show(); // exposed, and painted whole, from a later event
    return surface_->isExposed() ? surface_.data() : nullptr;
}

QRect ClockLabel::inkBand() const {
    if (!inkRows_) {
        const QRawFont& font = rawFont();
        qreal top = 0, bottom = 0;
        for (const quint32 index :
             font.glyphIndexesForString(QString::fromUtf16(kClockCharacters))) {
            const QRectF ink = font.boundingRect(index);
            top = std::min(top, ink.top());
            bottom = std::max(bottom, ink.bottom());
        }
        inkRows_.emplace(top, bottom);
    }
    // A text drawn smaller keeps its baseline, so its ink stays within.
    const int ascent = fontMetrics().ascent();
    const qreal margin = kInkMargin / devicePixelRatioF();
    const int top = std::max(0, static_cast<int>(std::floor(ascent + inkRows_->first - margin)));
    const int bottom =
        std::min(height(), static_cast<int>(std::ceil(ascent + inkRows_->second + margin)));
    return QRect(0, top, width(), std::max(0, bottom - top));
}

void ClockLabel::AllowOwnSurface(bool allowed) { ownSurfaceAllowed = allowed; }

void ClockLabel::placeSurface() {
    if (surface_)
        surface_->setGeometry(ClockSurface::PlaceOf(this));
}

void ClockLabel::moveEvent(QMoveEvent* event) {
    placeSurface();
    FitLabel::moveEvent(event);
}

void ClockLabel::resizeEvent(QResizeEvent* event) {
    placeSurface();
    FitLabel::resizeEvent(event);
}

void ClockLabel::hideEvent(QHideEvent* event) {
    if (surface_)
        surface_->hide();
    FitLabel::hideEvent(event);
}

const ClockLabel::Glyph& ClockLabel::glyphOf(QChar c) const {
    auto found = glyphs_.constFind(c.unicode());
    if (found != glyphs_.cend())
        return *found;
    // The clock shows digits, a minus sign and the hidden clock's mark:
    // each one character of the label's own font.
    const QRawFont& font = rawFont();
    Glyph glyph;
    const QList<quint32> index = font.glyphIndexesForString(QString(c));
    if (!index.isEmpty()) {
        glyph.index = index.front();
        glyph.advance = font.advancesForGlyphIndexes(index).front().x();
    }
    return *glyphs_.insert(c.unicode(), glyph);
}

qreal ClockLabel::naturalWidth(const QString& text) const {
    qreal width = 0;
    for (qsizetype i = FirstInked(text); i < text.size(); ++i)
        width += glyphOf(text.at(i)).advance;
    return width;
}

void ClockLabel::layOut(const QString& text, Line& line) const {
    line.glyphs.clear();
    line.pen.clear();
    qreal x = 0;
    for (qsizetype i = FirstInked(text); i < text.size(); ++i) {
        line.glyphs.append(glyphOf(text.at(i)));
        line.pen.append(x);
        x += line.glyphs.back().advance;
    }
    line.pen.append(x);
    line.scale = scaleFor(x);
    // Right-aligned on a whole pixel.
    line.left = std::round(width() - x * line.scale);
}

QRegion ClockLabel::changedDigits(const QString& before, const QString& after) const {
    layOut(before, before_);
    layOut(after, after_);
    const QList<Glyph>& old = before_.glyphs;
    const QList<Glyph>& now = after_.glyphs;
    QRegion region;
    auto add = [&](qreal left, qreal right) { // a pixel more each side for the ink's edges
        const int l = static_cast<int>(std::floor(left)) - 1;
        region += QRect(l, 0, static_cast<int>(std::ceil(right)) + 1 - l, height());
    };
    // Right-aligned: the characters meet from the right.
    for (qsizetype k = 1; k <= std::max(old.size(), now.size()); ++k) {
        const qsizetype i = old.size() - k, j = now.size() - k;
        if (i >= 0 && j >= 0 && old[i].index == now[j].index && before_.edge(i) == after_.edge(j) &&
            before_.edge(i + 1) == after_.edge(j + 1))
            continue;
        if (i >= 0)
            add(before_.edge(i), before_.edge(i + 1));
        if (j >= 0)
            add(after_.edge(j), after_.edge(j + 1));
    }
    return region;
}

QSize ClockLabel::sizeHint() const {
    const QString shown = text();
    const qreal natural = naturalWidth(shown);
    const int width =
        natural > room() ? static_cast<int>(room()) : static_cast<int>(std::ceil(natural));
    // Texts of one shape differ only in their digits, which are all alike.
    QString shape = shown;
    for (QChar& c : shape)
        if (c.isDigit())
            c = u'0';
    auto height = heights_.constFind(shape);
    if (height == heights_.cend())
        height = heights_.insert(shape, QLabel::sizeHint().height());
    return QSize(width, *height);
}

qreal ClockLabel::scaleFor(qreal naturalWidth) const {
    return naturalWidth > room() ? room() / naturalWidth : 1.0;
}

// From the window's left edge to the right edge of the design box.
qreal ClockLabel::room() const { return designBox().right() + 1; }

const QRawFont& ClockLabel::rawFont() const {
    if (!rawFont_.isValid())
        rawFont_ = QRawFont::fromFont(font());
    return rawFont_;
}

void ClockLabel::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
        rawFont_ = QRawFont();
        glyphs_.clear();
        inkRows_.reset();
        heights_.clear();
        pictures_.clear();
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        pictures_.clear();
        break;
    default:
        break;
    }
    FitLabel::changeEvent(event);
}

const QPixmap& ClockLabel::pictureOf(const Line& line, qsizetype i, qreal* column) const {
    const qreal ratio = devicePixelRatioF();
    const int height = static_cast<int>(std::ceil(this->height() * ratio));
    if (ratio != picturesRatio_ || height != picturesHeight_) {
        pictures_.clear();
        picturesRatio_ = ratio;
        picturesHeight_ = height;
    }
    const qreal at = line.edge(i) * ratio;
    *column = std::floor(at);
    const Glyph& glyph = line.glyphs[i];
    const PictureKey key{line.scale, glyph.index, at - *column};
    auto found = pictures_.constFind(key);
    if (found != pictures_.cend())
        return *found;
    // The glyph's own columns and one more, on the label's background, the
    // glyph drawn as the label would draw it, moved by whole device pixels.
    const int width = static_cast<int>(std::ceil(key.start + glyph.advance * line.scale * ratio));
    QPixmap picture(width + 1, std::max(height, 1));
    {
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), palette().brush(backgroundRole()));
        painter.translate(-*column, 0);
        painter.scale(ratio, ratio);
        painter.translate(line.left, fontMetrics().ascent());
        painter.scale(line.scale, line.scale);
        painter.setPen(palette().color(foregroundRole()));
        QGlyphRun run;
        run.setRawFont(rawFont());
        run.setGlyphIndexes({glyph.index});
        run.setPositions({QPointF(line.pen[i], 0)});
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    picture.setDevicePixelRatio(ratio);
    return *pictures_.insert(key, picture);
}

void ClockLabel::paintEvent(QPaintEvent* event) {
    ++paints_;
    {
        QPainter painter(this);
        paintDigits(painter, event->rect());
    }
    // The surface over the label shows what the label shows.
    if (surface_ && surface_->isVisible())
        surface_->paint(event->region());
}

void ClockLabel::paintDigits(QPainter& painter, const QRect& dirty) const {
    layOut(text(), painted_);
    const qreal ratio = devicePixelRatioF();
    // A picture on an opaque background is opaque: copied, not blended. (On
    // Wayland pictures and windows have an alpha channel, and blending each
    // pixel took three times as long as the copy.)
    if (palette().brush(backgroundRole()).isOpaque())
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Each character's picture, copied to whole device pixels; from left to
    // right, as a line of text is drawn, so that the column a picture has
    // beyond its glyph is the next one's.
    for (qsizetype i = 0; i < painted_.glyphs.size(); ++i) {
        qreal column = 0;
        const QPixmap& picture = pictureOf(painted_, i, &column);
        const qreal left = column / ratio;
        if (left > dirty.right() + 1 || left + picture.width() / ratio < dirty.left())
            continue;
        painter.drawPixmap(QPointF(left, 0), picture);
    }
}

} // namespace pm
