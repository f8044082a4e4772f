// The version window: fixed texts at their design places, the stretched
// title picture, and its place when opened again. Its life as a
// single-instance modeless window is tested with the program's.

#include "platform/fonts.h"
#include "tests/events.h"
#include "tests/ui/ink.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using pm::FrmVersion;

class TestVersionWindow : public pm::test::WindowTest {
    Q_OBJECT

private slots:

    void window() {
        QWidget* w = fake_->program.ShowVersion();
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        pm::test::VerifyWindow(w, QStringLiteral("frmVersion"), QStringLiteral("バージョン情報"),
                               QSize(385, 389));
    }

    // The row's tag doubles as the object name by which controls() finds the label or button.
    void controls_data() {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("box"); // pixels: the design's twips / 15
        QTest::addColumn<qreal>("pointSize");

        auto label = [](const char* name, const QString& text, QRect box, qreal pt) {
            QTest::newRow(name) << QByteArray("QLabel") << text << box << pt;
        };
        label("Label1", "Ｐｅｌｌｉｍｏｒａｎ", QRect(48, 80, 169, 27), 20.25);
        label("Label2", "Ｖｅｒ．１．０", QRect(176, 120, 116, 27), 20.25);
        label("Label3", "このプログラムは", QRect(40, 184, 137, 19), 14.25);
        label("Label4", "C++20 と Qt 6", QRect(104, 216, 176, 19), 14.25);
        label("Label5", "で、作られました", QRect(200, 248, 133, 19), 14.25);
        label("Label6", "(C) 2026 Pellimoran", QRect(48, 296, 185, 19), 14.25);
        label("Label7", "開発チーム", QRect(248, 296, 42, 19), 14.25);
        QTest::newRow("cmdOK") << QByteArray("QPushButton") << QStringLiteral("Ｏ．Ｋ")
                               << QRect(136, 336, 121, 41) << qreal(9);
    }

    void controls() {
        QFETCH(QByteArray, className);
        QFETCH(QString, text);
        QFETCH(QRect, box);
        QFETCH(qreal, pointSize);

        QWidget* w = fake_->program.ShowVersion();
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        pm::test::VerifyControl(w, QString::fromUtf8(QTest::currentDataTag()), className, text, box,
                                pointSize, Qt::AlignLeft); // every label here is left-aligned
    }

    // Stretched to fill the inside of a one-pixel border, proportions given up.
    void titlePicture() {
        QWidget* w = fake_->program.ShowVersion();
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        auto* image = w->findChild<QLabel*>("Image1");
        QVERIFY(image);
        QCOMPARE(image->geometry(), QRect(8, 8, 367, 51)); // 120, 120, 5505, 765 twips
        QCOMPARE(image->contentsRect(), QRect(1, 1, 365, 49));
        // The border: every pixel of the box's outer ring is dark.
        const QImage shot = image->grab().toImage();
        QCOMPARE(shot.size(), QSize(367, 51));
        for (int x = 0; x < 367; ++x)
            for (int y : {0, 50})
                QVERIFY2(pm::test::IsInk(shot.pixelColor(x, y)),
                         qPrintable(QString("%1,%2").arg(x).arg(y)));
        for (int y = 0; y < 51; ++y)
            for (int x : {0, 366})
                QVERIFY2(pm::test::IsInk(shot.pixelColor(x, y)),
                         qPrintable(QString("%1,%2").arg(x).arg(y)));
        QVERIFY(image->hasScaledContents());
        QCOMPARE(image->pixmap().size(), QSize(351, 67));
        QCOMPARE(image->focusPolicy(), Qt::NoFocus);
    }

    void reopenedIsCentredAgain() {
        QPointer<FrmVersion> first = fake_->program.ShowVersion();
        QVERIFY(QTest::qWaitForWindowExposed(first, pm::test::kWaitMs));
        first->move(3, 5);
        QVERIFY(!pm::test::IsCentred(first));
        first->close();
        pm::test::ProcessDeferredDeletes();
        QVERIFY(first.isNull());

        FrmVersion* second = fake_->program.ShowVersion();
        QVERIFY(QTest::qWaitForWindowExposed(second, pm::test::kWaitMs));
        QVERIFY(pm::test::IsCentred(second));
    }
};

// Supplies main() with a widget application; the moc include below serves the Q_OBJECT class
// defined in this .cpp file.
QTEST_MAIN(TestVersionWindow)
#include "test_version_window.moc"
