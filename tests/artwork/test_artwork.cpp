#include "tests/files.h"

#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QSet>
#include <QTest>
#include <QtEndian>

#include <algorithm>

namespace {

// qRgb() sets alpha to 255, so contains() finds a pixel only if it is fully opaque as well as of
// one of these colours.
const QSet<QRgb> VgaColours = {
    qRgb(0x00, 0x00, 0x00), qRgb(0x80, 0x00, 0x00), qRgb(0x00, 0x80, 0x00), qRgb(0x80, 0x80, 0x00),
    qRgb(0x00, 0x00, 0x80), qRgb(0x80, 0x00, 0x80), qRgb(0x00, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0),
    qRgb(0x80, 0x80, 0x80), qRgb(0xFF, 0x00, 0x00), qRgb(0x00, 0xFF, 0x00), qRgb(0xFF, 0xFF, 0x00),
    qRgb(0x00, 0x00, 0xFF), qRgb(0xFF, 0x00, 0xFF), qRgb(0x00, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF),
};
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Face = qRgb(255, 139, 0);

QString committed(const QString& name) { return QStringLiteral(PELLIMORAN_ASSETS_DIR "/") + name; }

// The valid() test has to come first: titleFaceAndBevel() asks about neighbours that may lie one
// step outside the image, and those count as not opaque.
bool opaque(const QImage& image, int x, int y) {
    return image.valid(x, y) && qAlpha(image.pixel(x, y)) == 255;
}

// The darker orange of the title's lower-right bevel.
bool isBevel(QRgb c) {
    // Red and green may vary within their ranges, but blue must be exactly 0: (180, 90, 0) passes
    // and (180, 90, 1) does not.
    return qAlpha(c) == 255 && c != Face && qRed(c) >= 90 && qRed(c) <= 215 && qGreen(c) >= 45 &&
           qGreen(c) <= 115 && qBlue(c) == 0;
}

bool isBevel(const QImage& image, int x, int y) {
    return opaque(image, x, y) && isBevel(image.pixel(x, y));
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the rows
// of its namesake.
class ArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void resourceMatchesCommittedFile_data();
    void resourceMatchesCommittedFile();
    void iconUsesVgaColoursAndFullTransparency();
    void iconLineColours_data();
    void iconLineColours();
    void icoHoldsTheIcon();
    void titleIsPaletteImageWithOneClearColour();
    void titleLettersFillTheirBox();
    void titleFaceAndBevel();
};

void ArtworkTest::resourceMatchesCommittedFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("icon") << "icon.png";
    QTest::newRow("title") << "title.png";
}

void ArtworkTest::resourceMatchesCommittedFile() {
    QFETCH(QString, name);
    const QByteArray built = pm::ReadAll(QStringLiteral(":/pellimoran/") + name);
    // Two empty arrays would compare equal below, and the test would pass without having compared
    // any artwork.
    QVERIFY(!built.isEmpty());
    QCOMPARE(built, pm::ReadAll(committed(name)));
}

void ArtworkTest::iconUsesVgaColoursAndFullTransparency() {
    const QImage icon(committed("icon.png"));
    QCOMPARE(icon.size(), QSize(32, 32));
    int transparent = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb p = icon.pixel(x, y);
            if (qAlpha(p) == 0) {
                ++transparent;
                continue;
            }
            QCOMPARE(qAlpha(p), 255);
            QVERIFY2(VgaColours.contains(p), qPrintable(QString::number(p, 16)));
        }
    }
    // The icon has 32 * 32 = 1024 pixels, so 357 are left that must be opaque.
    QCOMPARE(transparent, 667);
}

void ArtworkTest::iconLineColours_data() {
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<QRgb>("present");
    QTest::addColumn<QRgb>("absent");
    // Red may appear only in rows 0 to 15 and green only in rows 16 to 31; each half must show its
    // own colour at least once.
    QTest::newRow("Pelli above") << 0 << Red << Green;
    QTest::newRow("moran below") << 16 << Green << Red;
}

void ArtworkTest::iconLineColours() {
    QFETCH(int, firstRow);
    QFETCH(QRgb, present);
    QFETCH(QRgb, absent);
    const QImage icon(committed("icon.png"));
    QSet<QRgb> colours;
    for (int y = firstRow; y < firstRow + 16; ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            if (opaque(icon, x, y))
                colours.insert(icon.pixel(x, y));
        }
    }
    QVERIFY(colours.contains(present));
    QVERIFY(!colours.contains(absent));
}

void ArtworkTest::icoHoldsTheIcon() {
    const QByteArray ico = pm::ReadAll(committed("icon.ico"));
    QDataStream in(ico);
    // QDataStream reads big-endian by default, which would turn the type bytes 01 00 into 256.
    in.setByteOrder(QDataStream::LittleEndian);
    // Each variable starts at a value other than the one expected below, so one left unread cannot
    // pass.
    quint16 reserved = 1, type = 0, count = 0;
    quint8 width = 0, height = 0;
    in >> reserved >> type >> count >> width >> height;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(reserved, 0);
    QCOMPARE(type, 1);
    QCOMPARE(count, 1);
    QCOMPARE(width, 32);
    QCOMPARE(height, 32);

    // The header checks above need no image plugin, so they still count where the rest is skipped.
    if (!QImageReader::supportedImageFormats().contains("ico"))
        QSKIP("this Qt has no .ico reader");
    const QImage fromIco = QImage::fromData(ico, "ico");
    QVERIFY(!fromIco.isNull());
    const QImage png(committed("icon.png"));
    // Images of different formats do not compare equal, so both are brought to one that keeps
    // alpha.
    QCOMPARE(fromIco.convertToFormat(QImage::Format_ARGB32),
             png.convertToFormat(QImage::Format_ARGB32));
}

void ArtworkTest::titleIsPaletteImageWithOneClearColour() {
    const QImage title(committed("title.png"));
    QCOMPARE(title.size(), QSize(351, 67));
    QCOMPARE(title.format(), QImage::Format_Indexed8);
    const QList<QRgb> palette = title.colorTable();
    // The file itself is a palette PNG (colour type 3, 8 bits) whose PLTE
    // chunk, the first after the header, holds those colours: not a full
    // colour picture that the reader reduced.
    const QByteArray png = pm::ReadAll(committed("title.png"));
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(int(png.at(24)), 8);
    QCOMPARE(int(png.at(25)), 3);
    const qsizetype plte = png.indexOf("PLTE");
    QVERIFY(plte >= 4);
    const auto length = qFromBigEndian<quint32>(png.constData() + plte - 4);
    QCOMPARE(length % 3, 0u);
    QCOMPARE(qsizetype(length / 3), palette.size());
    const auto clear =
        std::count_if(palette.begin(), palette.end(), [](QRgb c) { return qAlpha(c) == 0; });
    const auto solid =
        std::count_if(palette.begin(), palette.end(), [](QRgb c) { return qAlpha(c) == 255; });
    QCOMPARE(clear, 1);
    QCOMPARE(solid, palette.size() - 1);
    QCOMPARE(qAlpha(title.pixel(0, 0)), 0);
}

void ArtworkTest::titleLettersFillTheirBox() {
    const QImage title(committed("title.png"));
    // A null rectangle united with another gives the other, so the first opaque pixel sets the box
    // and later ones stretch it.
    QRect ink;
    for (int y = 0; y < title.height(); ++y) {
        for (int x = 0; x < title.width(); ++x) {
            if (opaque(title, x, y))
                ink |= QRect(x, y, 1, 1);
        }
    }
    // Both corners belong to the box, which is therefore 302 pixels wide and 31 high.
    QCOMPARE(ink, QRect(QPoint(22, 14), QPoint(323, 44)));
}

void ArtworkTest::titleFaceAndBevel() {
    const QImage title(committed("title.png"));
    QMap<QRgb, int> counts;
    int bevelBelowRight = 0;
    int bevelAboveLeft = 0;
    for (int y = 0; y < title.height(); ++y) {
        for (int x = 0; x < title.width(); ++x) {
            if (!opaque(title, x, y))
                continue;
            const QRgb c = title.pixel(x, y);
            QVERIFY2(c == Face || isBevel(c), qPrintable(QString::number(c, 16)));
            ++counts[c];
            if (c == Face) {
                bevelBelowRight += isBevel(title, x + 1, y + 1) ? 1 : 0;
                bevelAboveLeft += isBevel(title, x - 1, y - 1) ? 1 : 0;
            }
        }
    }
    // Dereferencing a QMap iterator gives the value, so this compares the counts, and key() then
    // names the colour.
    const auto mostCommon = std::max_element(counts.begin(), counts.end());
    QCOMPARE(mostCommon.key(), Face);
    QVERIFY(bevelBelowRight > 0);
    // No face pixel may have bevel diagonally above and to its left, which keeps the bevel on the
    // lower right.
    QCOMPARE(bevelAboveLeft, 0);
}

QTEST_MAIN(ArtworkTest)
#include "test_artwork.moc"
