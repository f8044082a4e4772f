// Enlarges the pixel icon for the desktop's larger icon sizes:
// enlarge_icon <icon.png> <factor> <out.png>. Every source pixel becomes a
// factor × factor block of the same colour, so the pixel look survives where
// a smooth scaler would blur it.
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: enlarge_icon <icon.png> <factor> <out.png>\n");
        return 2;
    }
    const QImage source =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    bool isNumber = false;
    const int factor = QString::fromLocal8Bit(argv[2]).toInt(&isNumber);
    if (source.isNull() || !isNumber || factor < 1) {
        std::fprintf(stderr, "enlarge_icon: cannot read %s or bad factor %s\n", argv[1], argv[2]);
        return 1;
    }
    QImage large(source.size() * factor, QImage::Format_ARGB32);
    for (int y = 0; y < large.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y / factor));
        auto* out = reinterpret_cast<QRgb*>(large.scanLine(y));
        for (int x = 0; x < large.width(); ++x)
            out[x] = in[x / factor];
    }
    if (!large.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "enlarge_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
