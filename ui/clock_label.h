#pragma once

#include "ui/clock_surface.h"
#include "ui/fit_label.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QRawFont>
#include <QTimer>

#include <optional>
#include <string>
#include <utility>

namespace pm {

// The large running clock. The round's timer ticks once per frame of the
// screen, and such a tick is a frame: it shows the tick's text at once and
// repaints only the digits that changed, so the rest of the label and the
// window under it are not disturbed. Ticks that come faster (a burst after
// the loop was busy) still paint at most once a frame: the newest text waits
// for the rest of the frame, and a stop or reset shows its text at once.
//
// Right-aligned at its design box, it grows to the left. A number too long
// for the room between the window's left edge and that right edge (from
// 10,000 ms on, ever more with each digit) is drawn smaller, on the same
// baseline, so every digit stays in the window and nothing moves or covers
// the unit beside it. All digits are equally wide, so the size changes only
// with the number of digits, never from tick to tick.
//
// A frame costs little: each character is drawn once, on the label's own
// background, into a picture that later frames copy, and the size is worked
// out from the glyphs' advances without laying the text out. On Wayland the
// frames go to a surface of the clock's own (see ClockSurface), so that a
// frame does not copy the whole window.
class ClockLabel : public FitLabel {
    Q_OBJECT
public:
    ClockLabel(const QString& objectName, const QFont& font, QRect designBox, QWidget* parent);

    // Every tick: shows the text, repainting the digits that changed, or
    // keeps it for the end of the frame when one was shown within it.
    void setPacedText(const std::string& text);
    // Shows a text at once (a stop, a reset), dropping any waiting one.
    void setTextNow(const std::string& text);

    // Fits the text without its leading blank, at the size it is drawn.
    QSize sizeHint() const override;

    int paintCount() const { return paints_; }

    // The digits' pictures that meet `dirty`, on the label's background
    // already painted there.
    void paintDigits(QPainter& painter, const QRect& dirty) const;

    // The rows of the label the clock's ink may reach (every character it
    // shows, at any scale, and a margin), the whole width: where its own
    // surface goes. The rows above and below are background only.
    QRect inkBand() const;

    // The clock's own surface, once a frame has made it; null elsewhere.
    ClockSurface* surface() const { return surface_; }
    // Whether clocks made from now on may paint on a surface of their own
    // (yes by default; the benchmarks compare both).
    static void AllowOwnSurface(bool allowed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Glyph {
        quint32 index = 0;
        qreal advance = 0;
    };
    // The characters of a text as drawn: their glyphs, where the pen stands
    // before each and after the last at the label's font, the scale, and the
    // left edge (a whole pixel) in the label.
    struct Line {
        QList<Glyph> glyphs;
        QList<qreal> pen;
        qreal scale = 1;
        qreal left = 0;
        qreal edge(qsizetype i) const { return left + pen[i] * scale; }
    };

    void showFrame();
    // The surface to paint a frame on, made and shown when the window is
    // exposed; null where frames paint the label.
    ClockSurface* frameSurface();
    void placeSurface();
    QRegion changedDigits(const QString& before, const QString& after) const;
    const QRawFont& rawFont() const;
    const Glyph& glyphOf(QChar c) const;
    // The characters of `text` without its leading blank, and their advances
    // summed: the width of the text at the label's font.
    qreal naturalWidth(const QString& text) const;
    // Fills `line` (its lists keep their room from frame to frame).
    void layOut(const QString& text, Line& line) const;
    qreal room() const;
    // 1, or less for a text too long for the room.
    qreal scaleFor(qreal naturalWidth) const;
    // The picture of a line's `i`th character, and where it goes: the
    // device pixel column it starts at.
    const QPixmap& pictureOf(const Line& line, qsizetype i, qreal* column) const;

    std::string newest_;
    QElapsedTimer sinceFrame_;
    QTimer* frameTimer_;             // shows a text that waited, then stops
    QPointer<ClockSurface> surface_; // a child of the top-level window
    bool ownSurface_;                // wanted on this platform
    int paints_ = 0;
    mutable QRawFont rawFont_;
    mutable QHash<char16_t, Glyph> glyphs_;
    // The height of QLabel's own size hint, by the text's shape (each digit
    // read as 0): it does not change with the digits, and working it out
    // lays the text out.
    mutable QHash<QString, int> heights_;
    // The ink's rows of every character the clock shows, from the baseline
    // (negative above it); empty until asked for.
    mutable std::optional<std::pair<qreal, qreal>> inkRows_;
    // Pictures by scale, glyph and where in its first column the glyph
    // starts (the few places a glyph takes in the numbers of one length),
    // made at picturesRatio_ (the device pixel ratio) and picturesHeight_; a
    // new font, palette or style drops them.
    struct PictureKey {
        qreal scale;
        quint32 glyph;
        qreal start;
        bool operator==(const PictureKey&) const = default;
        friend size_t qHash(const PictureKey& k, size_t seed) {
            return qHashMulti(seed, k.scale, k.glyph, k.start);
        }
    };
    mutable QHash<PictureKey, QPixmap> pictures_;
    mutable qreal picturesRatio_ = 0;
    mutable int picturesHeight_ = 0;
    // Lines reused from frame to frame, so their lists keep their room:
    // the text before a frame, after it, and the one painted.
    mutable Line before_, after_, painted_;
};

} // namespace pm
