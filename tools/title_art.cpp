#include "tools/artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

#include <array>
#include <vector>

namespace {

constexpr int TitleWidth = 351;
constexpr int TitleHeight = 67;
// Where the letters go; every edge of this box is touched by ink.
const QRect InkBox(QPoint(22, 14), QPoint(323, 44));

// Loaded from the file rather than by family name, so fontconfig cannot swap in another face.
constexpr char FontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr qreal FontPixels = 100;

// Palette order: the see-through background, the face, then the bevel bands.
constexpr int FaceIndex = 1;
constexpr int FirstBevelIndex = 2;
const QRgb Transparent = qRgba(0, 0, 0, 0);
const QRgb Face = qRgb(255, 139, 0);
// The lower-right bevel, from the outermost pixel inwards.
const std::array<QRgb, 3> Bevel = {qRgb(98, 49, 0), qRgb(152, 78, 0), qRgb(205, 106, 0)};

QPainterPath titleOutline(const QString& text) {
    const QRawFont font(QString::fromLatin1(FontFile), FontPixels);
    if (!font.isValid())
        qFatal("make_artwork: cannot load %s", FontFile);
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    QPointF pen;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        path.addPath(font.pathForGlyph(glyphs[i]).translated(pen));
        pen += advances[i];
    }
    return path;
}

// One bit per pixel: a palette image with one see-through colour has no half-transparency.
class Mask {
public:
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < TitleWidth && y < TitleHeight && ink_[y * TitleWidth + x];
    }
    void set(int x, int y) { ink_[y * TitleWidth + x] = true; }

private:
    std::vector<bool> ink_ = std::vector<bool>(TitleWidth * TitleHeight);
};

// The letters scaled to fill InkBox.
Mask inkMask(const QPainterPath& outline) {
    const QRectF from = outline.boundingRect();
    QTransform toBox;
    toBox.translate(InkBox.x(), InkBox.y());
    toBox.scale(InkBox.width() / from.width(), InkBox.height() / from.height());
    toBox.translate(-from.x(), -from.y());

    QImage coverage(TitleWidth, TitleHeight, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(toBox.map(outline), Qt::white);
    painter.end();

    Mask mask;
    for (int y = 0; y < TitleHeight; ++y) {
        for (int x = 0; x < TitleWidth; ++x) {
            if (qAlpha(coverage.pixel(x, y)) >= 128)
                mask.set(x, y);
        }
    }
    return mask;
}

// Index into Bevel for a pixel near the lower-right edge of its letter, or -1 on the face.
int bevelBand(const Mask& mask, int x, int y) {
    for (int band = 0; band < int(Bevel.size()); ++band) {
        if (!mask.at(x + band + 1, y + band + 1))
            return band;
    }
    return -1;
}

QRect inkBounds(const Mask& mask) {
    QRect bounds;
    for (int y = 0; y < TitleHeight; ++y) {
        for (int x = 0; x < TitleWidth; ++x) {
            if (mask.at(x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

QImage makeTitle() {
    const Mask mask = inkMask(titleOutline(QStringLiteral("Pellimoran")));
    if (inkBounds(mask) != InkBox)
        qFatal("make_artwork: the title letters do not fill their box exactly");

    QList<QRgb> palette = {Transparent, Face};
    palette.append(QList<QRgb>(Bevel.begin(), Bevel.end()));
    QImage title(TitleWidth, TitleHeight, QImage::Format_Indexed8);
    title.setColorTable(palette);
    title.fill(0);
    for (int y = 0; y < TitleHeight; ++y) {
        for (int x = 0; x < TitleWidth; ++x) {
            if (!mask.at(x, y))
                continue;
            const int band = bevelBand(mask, x, y);
            title.setPixel(x, y, band < 0 ? FaceIndex : FirstBevelIndex + band);
        }
    }
    return title;
}
