// The running clock's label on its own: what a frame paints and the size it
// asks for, at every length of number it shows. Run at factor 1 and, as
// test_clock_label_x2, at twice the pixel density.

#include "tests/events.h"
#include "tests/ui/ink.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui/ui_fixture.h"
#include "ui/clock_label.h"
#include "ui/frm_main.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <cmath>
#include <cstdlib>

using namespace pm;

namespace {

// From the window's left edge to the right edge of the clock's box (360 +
// 2640 twips).
constexpr qreal kRoom = 200;

// The clock's texts: a number not negative has a blank before it.
const char* const kTexts[] = {
    "0",       " 7",          " 42",         " 999",        " 1234",       " 56789",
    " 999999", " 1000000",    " 12345678",   " 987654321",  " 2147483647", "-2147483648",
    "-5",      " 1111111111", " 3141592653", " 8080808080", "？？？",
};

// `text` as the style draws a plain label's text, in the clock's font and
// colours, against the clock's right edge, where the design puts its digits:
// at a whole pixel across and on the font's baseline rounded to a whole
// pixel down (a label's own baseline may fall between device pixels).
QImage Plain(const QLabel* label, const QString& text) {
    QLabel plain(text.trimmed());
    plain.setFont(label->font());
    plain.setPalette(label->palette());
    plain.setMargin(0);
    plain.setIndent(0);
    plain.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    plain.resize(plain.sizeHint() + QSize(10, 0));
    const qreal ratio = label->devicePixelRatioF();
    const qreal natural = QFontMetricsF(label->font()).horizontalAdvance(plain.text());
    QImage image((QSizeF(label->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(label->palette().color(label->backgroundRole()));
    QPainter painter(&image);
    painter.translate(std::round(label->width() - natural),
                      QFontMetrics(label->font()).ascent() -
                          QFontMetricsF(label->font(), &image).ascent());
    // As QLabel paints its text: the style draws it in the label's box.
    painter.setFont(plain.font());
    plain.style()->drawItemText(&painter, plain.contentsRect(), int(plain.alignment()),
                                plain.palette(), true, plain.text(), plain.foregroundRole());
    return image;
}

// Whether `text` is wider than the room, which the clock then shrinks it to.
bool Shrunk(const QLabel* label, const QString& text) {
    return QFontMetricsF(label->font()).horizontalAdvance(text.trimmed()) > kRoom;
}

QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// Where two pictures differ, for the failure message.
QString Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    int count = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
    return QStringLiteral("%1 pixels differ, the first at %2,%3")
        .arg(count)
        .arg(first.x())
        .arg(first.y());
}

// Whether two pictures of one size are alike to within `levels` in every
// channel of every pixel: what a window's pixels hold after its own paints,
// read back from the X server, may round an edge's shade otherwise than the
// label painted whole into a picture of its own (by up to 3 of 255 at ×2);
// a digit out of place or ink left of another differs by far more.
bool Alike(const QImage& a, const QImage& b, int levels) {
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > levels || std::abs(qGreen(p) - qGreen(q)) > levels ||
                std::abs(qBlue(p) - qBlue(q)) > levels)
                return false;
        }
    return true;
}

} // namespace

class TestClockLabel : public test::MainWindowTest {
    Q_OBJECT

private:
    ClockLabel* clock() const { return window_->findChild<ClockLabel*>(QStringLiteral("lblTime")); }

private slots:
    // Painted whole, the label shows what a plain label shows; a number too
    // wide for the room, that number shrunk to it: its ink as a plain
    // label's at full size, scaled about the baseline, against the right.
    void paintsWhatTheTextDraws_data() {
        QTest::addColumn<QString>("text");
        for (const char* text : kTexts)
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void paintsWhatTheTextDraws() {
        QFETCH(QString, text);
        clock()->setTextNow(text.toStdString());
        const QImage painted = Rgb(clock()->grab().toImage());
        if (!Shrunk(clock(), text)) {
            const QImage plain = Rgb(Plain(clock(), text));
            QVERIFY2(painted == plain, qPrintable(Difference(painted, plain)));
            return;
        }
        QLabel whole(text.trimmed());
        whole.setFont(clock()->font());
        whole.setMargin(0);
        whole.setIndent(0);
        whole.resize(whole.sizeHint());
        const QImage full = Rgb(whole.grab().toImage());
        const QRect fullInk = test::InkBounds(full, full.rect());
        const QRect ink = test::InkBounds(painted, painted.rect());
        const qreal scale =
            kRoom / QFontMetricsF(clock()->font()).horizontalAdvance(text.trimmed());
        const qreal ratio = clock()->devicePixelRatioF();
        const auto near = [ratio](qreal actual, qreal expected) {
            return qAbs(actual - expected) <= 2 * ratio;
        };
        const QString figures = QStringLiteral("ink %1,%2 %3x%4, at full size %5x%6, scale %7")
                                    .arg(ink.x())
                                    .arg(ink.y())
                                    .arg(ink.width())
                                    .arg(ink.height())
                                    .arg(fullInk.width())
                                    .arg(fullInk.height())
                                    .arg(scale);
        QVERIFY2(near(ink.width(), fullInk.width() * scale), qPrintable(figures));
        QVERIFY2(near(ink.height(), fullInk.height() * scale), qPrintable(figures));
        QVERIFY2(near(ink.bottom(), fullInk.bottom()), qPrintable(figures));
        QVERIFY2(
            near(painted.width() - 1 - ink.right(), (full.width() - 1 - fullInk.right()) * scale),
            qPrintable(figures));
    }

    // Frame after frame, each repainting the digits that changed, the label
    // ends as a fresh paint of its last text shows it: every digit in every
    // place, at each length, after every other.
    void framesAddUpToTheTextDrawn_data() {
        QTest::addColumn<int>("digits");
        for (int digits : {1, 4, 5, 6, 10})
            QTest::newRow(qPrintable(QStringLiteral("%1 digits").arg(digits))) << digits;
    }
    void framesAddUpToTheTextDrawn() {
        QFETCH(int, digits);
        clock()->setTextNow(" " + std::string(static_cast<std::size_t>(digits), '1'));
        for (int d = 0; d <= 9; ++d)
            for (int place = 0; place < digits; ++place) {
                std::string text(static_cast<std::size_t>(digits), '1');
                text[static_cast<std::size_t>(place)] = static_cast<char>('0' + d);
                if (text.size() > 1 && text[0] == '0')
                    continue;
                const QString shown = QString::fromStdString(" " + text);
                clock()->setPacedText(shown.toStdString());
                PM_TRY_COMPARE(clock()->text(), shown);
                // What the frames left in the window, in device pixels.
                const qreal ratio = clock()->devicePixelRatioF();
                const QRect box(clock()->mapTo(window_, QPoint(0, 0)) * ratio,
                                clock()->size() * ratio);
                const QImage window = window_->screen()->grabWindow(window_->winId()).toImage();
                // Every run of this function is on a platform that grabs a
                // window at its device pixels (at other scales than 1, X).
                QCOMPARE(window.size(), window_->size() * ratio);
                const QImage onScreen = Rgb(window.copy(box));
                const QImage fresh = Rgb(clock()->grab().toImage());
                QVERIFY2(Alike(onScreen, fresh, 4),
                         qPrintable(shown + ": " + Difference(onScreen, fresh)));
            }
    }

    // The size asked for is the text's width, the room at most, and the
    // height a plain label of that font and text asks for: the same for
    // every number of one length.
    void sizeHintDependsOnTheLengthAlone_data() {
        QTest::addColumn<QString>("text");
        for (const char* text : kTexts)
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void sizeHintDependsOnTheLengthAlone() {
        QFETCH(QString, text);
        clock()->setTextNow(text.toStdString());
        const QString inked = text.trimmed();
        QLabel plain(inked);
        plain.setFont(clock()->font());
        plain.setMargin(0);
        plain.setIndent(0);
        const int width = static_cast<int>(
            std::min(std::ceil(QFontMetricsF(clock()->font()).horizontalAdvance(inked)), kRoom));
        QCOMPARE(clock()->sizeHint(), QSize(width, plain.sizeHint().height()));
        QCOMPARE(clock()->size(), clock()->sizeHint());
        // Every other number of the same length asks for the same.
        for (QChar& c : text)
            if (c.isDigit())
                c = QChar(u'0' + (c.digitValue() + 7) % 10);
        if (text.size() > 1 && text.at(0) == u' ' && text.at(1) == u'0')
            text[1] = u'9';
        const QSize hint = clock()->sizeHint();
        clock()->setTextNow(text.toStdString());
        QCOMPARE(clock()->sizeHint(), hint);
    }
};

QTEST_MAIN(TestClockLabel)

#include "test_clock_label.moc"
