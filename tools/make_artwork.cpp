// Re-makes the committed artwork: make_artwork <assets folder>
#include "tools/artwork.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// One 32-bit BMP image with its AND mask: the payload every .ico reader knows.
QByteArray icoFile(const QImage& icon) {
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    const int maskStride = (w + 31) / 32 * 4;
    const quint32 payloadSize = 40 + w * h * 4 + maskStride * h;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // ICONDIR and its single ICONDIRENTRY.
    out << quint16(0) << quint16(1) << quint16(1);
    out << quint8(w) << quint8(h) << quint8(0) << quint8(0) << quint16(1) << quint16(32)
        << payloadSize << quint32(6 + 16);
    // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
    out << quint32(40) << qint32(w) << qint32(2 * h) << quint16(1) << quint16(32) << quint32(0)
        << quint32(payloadSize - 40) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    // Both bitmaps run bottom-up.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = argb.pixel(x, y);
            out << quint8(qBlue(p)) << quint8(qGreen(p)) << quint8(qRed(p)) << quint8(qAlpha(p));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(argb.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.writeRawData(row.constData(), int(row.size()));
    }
    return bytes;
}

int main(int argc, char** argv) {
    // Fonts need a platform plugin, but not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_artwork <assets folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QImage icon = makePixelIcon();
    const bool ok = icon.save(dir.filePath("icon.png"), "PNG") &&
                    writeFile(dir.filePath("icon.ico"), icoFile(icon)) &&
                    makeTitle().save(dir.filePath("title.png"), "PNG");
    if (!ok) {
        std::fprintf(stderr, "make_artwork: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
