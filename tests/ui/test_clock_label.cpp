// The running clock's label on its own: what a frame paints and the size it
// asks for, at every length of number it shows. Run at factor 1 and, as
// test_clock_label_x2, at twice the pixel density.

#include "tests/ui/main_window_driver.h"
#include "tests/ui/ui_fixture.h"
#include "ui/clock_label.h"
#include "ui/frm_main.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QScreen>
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

// `text` drawn as one line of the label's font by QPainter, right-aligned
// in the label at whole pixels on its font's baseline, smaller when it is
// wider than the room, on the label's background.
QImage Drawn(const QLabel* label, const QString& text) {
    const qreal ratio = label->devicePixelRatioF();
    QImage image((QSizeF(label->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(label->palette().color(label->backgroundRole()));
    const QString inked = text.trimmed();
    const qreal natural = QFontMetricsF(label->font()).horizontalAdvance(inked);
    const qreal scale = natural > kRoom ? kRoom / natural : 1;
    QPainter painter(&image);
    painter.setFont(label->font());
    painter.setPen(label->palette().color(label->foregroundRole()));
    painter.translate(std::round(label->width() - natural * scale),
                      QFontMetrics(label->font()).ascent());
    painter.scale(scale, scale);
    painter.drawText(QPointF(0, 0), inked);
    return image;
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
// read back from the X server, may round an edge's shade otherwise than a
// picture drawn at once (by up to 3 of 255 at ×2); a digit out of place or
// ink left of another differs by far more.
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
    // Painted whole, the label is its text as QPainter draws it.
    void paintsWhatTheTextDraws_data() {
        QTest::addColumn<QString>("text");
        for (const char* text : kTexts)
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void paintsWhatTheTextDraws() {
        QFETCH(QString, text);
        clock()->setTextNow(text.toStdString());
        const QImage painted = Rgb(clock()->grab().toImage());
        const QImage drawn = Rgb(Drawn(clock(), text));
        QVERIFY2(painted == drawn, qPrintable(Difference(painted, drawn)));
    }

    // Frame after frame, each repainting the digits that changed, the label
    // ends as its last text drawn whole: every digit in every place, at each
    // length, after every other.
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
                QTRY_COMPARE(clock()->text(), shown);
                // What the frames left in the window, in device pixels.
                const qreal ratio = clock()->devicePixelRatioF();
                const QRect box(clock()->mapTo(window_, QPoint(0, 0)) * ratio,
                                clock()->size() * ratio);
                const QImage window = window_->screen()->grabWindow(window_->winId()).toImage();
                // Every run of this function is on a platform that grabs a
                // window at its device pixels (at other scales than 1, X).
                QCOMPARE(window.size(), window_->size() * ratio);
                const QImage onScreen = Rgb(window.copy(box));
                const QImage drawn = Rgb(Drawn(clock(), shown));
                QVERIFY2(Alike(onScreen, drawn, 4),
                         qPrintable(shown + ": " + Difference(onScreen, drawn)));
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
