#include "tools/artwork.h"

#include <QPoint>
#include <QtGlobal>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

constexpr int IconSize = 32;
// The icon keeps exactly this many pixels opaque; the shadow grows until it gets there.
constexpr int OpaquePixels = IconSize * IconSize - 667;

const QRgb TopColour = qRgb(255, 0, 0);
const QRgb BottomColour = qRgb(0, 255, 0);
const QRgb ShadowColour = qRgb(0, 0, 0);

struct Glyph {
    char ch;
    std::vector<std::string_view> rows; // '#' is ink; the last row sits on the baseline
};

// One-pixel strokes: two-pixel ones would spend the opaque budget before the shadow.
const std::vector<Glyph>& pixelFont() {
    // clang-format off
    static const std::vector<Glyph> font = {
        {'P', {"#####.",
               "#....#",
               "#....#",
               "#....#",
               "#....#",
               "#####.",
               "#.....",
               "#.....",
               "#.....",
               "#....."}},
        {'e', {".####.",
               "#....#",
               "#....#",
               "######",
               "#.....",
               "#....#",
               ".####."}},
        {'l', {"#.",
               "#.",
               "#.",
               "#.",
               "#.",
               "#.",
               "#.",
               "#.",
               "#.",
               ".#"}},
        {'i', {"#",
               ".",
               "#",
               "#",
               "#",
               "#",
               "#",
               "#",
               "#"}},
        {'m', {"######.",
               "#..#..#",
               "#..#..#",
               "#..#..#",
               "#..#..#",
               "#..#..#",
               "#..#..#",
               "#..#..#",
               "#..#..#"}},
        {'o', {".###.",
               "#...#",
               "#...#",
               "#...#",
               "#...#",
               "#...#",
               "#...#",
               "#...#",
               ".###."}},
        {'r', {"#.##",
               "##..",
               "#...",
               "#...",
               "#...",
               "#...",
               "#...",
               "#...",
               "#..."}},
        {'a', {".###.",
               "#...#",
               "....#",
               ".####",
               "#...#",
               "#...#",
               "#...#",
               "#..##",
               ".##.#"}},
        {'n', {"####.",
               "#...#",
               "#...#",
               "#...#",
               "#...#",
               "#...#",
               "#...#",
               "#...#",
               "#...#"}},
    };
    // clang-format on
    return font;
}

const Glyph& glyph(char ch) {
    const auto& font = pixelFont();
    const auto it =
        std::find_if(font.begin(), font.end(), [ch](const Glyph& g) { return g.ch == ch; });
    if (it == font.end())
        qFatal("make_artwork: no pixel glyph for '%c'", ch);
    return *it;
}

int glyphWidth(const Glyph& g) { return int(g.rows.front().size()); }

int wordWidth(std::string_view word, int gap) {
    int width = gap * (int(word.size()) - 1);
    for (char ch : word)
        width += glyphWidth(glyph(ch));
    return width;
}

// Draws `word` centred across the icon with its baseline on row `baseline`.
void drawWord(QImage& image, std::string_view word, int baseline, int gap, QRgb colour) {
    int x = (IconSize - wordWidth(word, gap)) / 2;
    for (char ch : word) {
        const Glyph& g = glyph(ch);
        const int top = baseline - int(g.rows.size()) + 1;
        for (int row = 0; row < int(g.rows.size()); ++row) {
            for (int col = 0; col < glyphWidth(g); ++col) {
                if (g.rows[row][col] == '#')
                    image.setPixel(x + col, top + row, colour);
            }
        }
        x += glyphWidth(g) + gap;
    }
}

bool isInk(const QImage& image, int x, int y) {
    return image.valid(x, y) && qAlpha(image.pixel(x, y)) != 0;
}

int opaqueCount(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += isInk(image, x, y) ? 1 : 0;
    }
    return count;
}

// A one-pixel drop shadow down and to the right, which keeps the thin strokes readable on
// any background. The pixels that would join the shadow to its letter (right beside or
// right below a stroke) are spent on whatever the opaque budget leaves: the ones below a
// stroke first, from the bottom up, as they stand the letters on the ground.
void addShadow(QImage& image) {
    const QImage letters = image;
    std::vector<QPoint> diagonal, below, beside;
    for (int y = IconSize - 1; y >= 0; --y) {
        for (int x = 0; x < IconSize; ++x) {
            if (isInk(letters, x, y))
                continue;
            if (isInk(letters, x - 1, y - 1))
                diagonal.emplace_back(x, y);
            else if (isInk(letters, x, y - 1))
                below.emplace_back(x, y);
            else if (isInk(letters, x - 1, y))
                beside.emplace_back(x, y);
        }
    }
    std::vector<QPoint> shadow = diagonal;
    shadow.insert(shadow.end(), below.begin(), below.end());
    shadow.insert(shadow.end(), beside.begin(), beside.end());

    const int wanted = OpaquePixels - opaqueCount(letters);
    if (wanted < int(diagonal.size()) || wanted > int(shadow.size()))
        qFatal("make_artwork: the shadow cannot bring the icon to %d opaque pixels", OpaquePixels);
    for (int i = 0; i < wanted; ++i)
        image.setPixel(shadow[i], ShadowColour);
}

} // namespace

QImage makePixelIcon() {
    QImage image(IconSize, IconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // "moran" needs the tighter spacing to fit the 32 columns.
    drawWord(image, "Pelli", 12, 2, TopColour);
    drawWord(image, "moran", 26, 1, BottomColour);
    addShadow(image);
    if (opaqueCount(image) != OpaquePixels)
        qFatal("make_artwork: the icon has %d opaque pixels, not %d", opaqueCount(image),
               OpaquePixels);
    return image;
}
