// The installed theme icons: 32 × 32 is the committed icon, and each larger
// size repeats every one of its pixels as a solid block.
#include <QImage>
#include <QTest>

namespace {

// Enlarges nothing itself: it loads the committed icon and an installed one, converts both to one
// pixel format and counts the pixels that differ, so a smoothed or shifted enlargement fails by
// the number of its wrong pixels.
QImage Argb(const QString& path) { return QImage(path).convertToFormat(QImage::Format_ARGB32); }

QString Installed(int size) {
    return QStringLiteral(PELLIMORAN_ICON_THEME "/%1x%1/apps/" PELLIMORAN_APP_ID ".png").arg(size);
}

} // namespace

class TestIconSizes : public QObject {
    Q_OBJECT

private slots:
    void blocksOfTheOriginal_data() {
        QTest::addColumn<int>("size");
        for (int size : {32, 64, 128, 256})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }

    void blocksOfTheOriginal() {
        QFETCH(int, size);
        const QImage original = Argb(QStringLiteral(PELLIMORAN_ASSETS_DIR "/icon.png"));
        const QImage icon = Argb(Installed(size));
        QCOMPARE(original.size(), QSize(32, 32));
        QCOMPARE(icon.size(), QSize(size, size));
        // At size 256 a block is 8 pixels wide: x from 0 to 7 divides to column 0 of the original,
        // x from 248 to 255 to column 31.
        const int block = size / 32;
        int mismatches = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                mismatches += icon.pixel(x, y) != original.pixel(x / block, y / block) ? 1 : 0;
        QCOMPARE(mismatches, 0);
    }
};

QTEST_GUILESS_MAIN(TestIconSizes)
#include "test_icon_sizes.moc"
