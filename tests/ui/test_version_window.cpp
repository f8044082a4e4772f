// The version window: fixed texts at their design places, the stretched
// title picture, and its place when opened again. Its life as a
// single-instance modeless window is tested with the program's.

#include "platform/fonts.h"
#include "tests/ui/ui_fixture.h"
#include "ui/design.h"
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
        QVERIFY(QTest::qWaitForWindowExposed(w));
        pm::test::VerifyWindow(w, QStringLiteral("frmVersion"), QStringLiteral("バージョン情報"),
                               QSize(385, 389));
    }

    void controls_data() {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<qreal>("pointSize");

        auto label = [](const char* name, const QString& text, QRect box, qreal pt) {
            QTest::newRow(name) << QByteArray("QLabel") << text << box << pt;
        };
        label("Label1", "Ｐｅｌｌｉｍｏｒａｎ", pm::TwipsBox(720, 1200, 2535, 405), 20.25);
        label("Label2", "Ｖｅｒ．１．０", pm::TwipsBox(2640, 1800, 1740, 405), 20.25);
        label("Label3", "このプログラムは", pm::TwipsBox(600, 2760, 2055, 285), 14.25);
        label("Label4", "C++20 と Qt 6", pm::TwipsBox(1560, 3240, 2640, 285), 14.25);
        label("Label5", "で、作られました", pm::TwipsBox(3000, 3720, 1995, 285), 14.25);
        label("Label6", "(C) 2026 Pellimoran", pm::TwipsBox(720, 4440, 2775, 285), 14.25);
        label("Label7", "開発チーム", pm::TwipsBox(3720, 4440, 630, 285), 14.25);
        QTest::newRow("cmdOK") << QByteArray("QPushButton") << QStringLiteral("Ｏ．Ｋ")
                               << pm::TwipsBox(2040, 5040, 1815, 615) << qreal(9);
    }

    void controls() {
        QFETCH(QByteArray, className);
        QFETCH(QString, text);
        QFETCH(QRect, box);
        QFETCH(qreal, pointSize);

        QWidget* w = fake_->program.ShowVersion();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        pm::test::VerifyControl(w, QString::fromUtf8(QTest::currentDataTag()), className, text, box,
                                pointSize, Qt::AlignLeft); // every label here is left-aligned
    }

    // Stretched to fill the inside of a one-pixel border, proportions given up.
    void titlePicture() {
        QWidget* w = fake_->program.ShowVersion();
        auto* image = w->findChild<QLabel*>("Image1");
        QVERIFY(image);
        QCOMPARE(image->geometry(), pm::TwipsBox(120, 120, 5505, 765));
        QCOMPARE(image->frameShape(), QFrame::Box);
        QCOMPARE(image->lineWidth(), 1);
        QCOMPARE(image->contentsRect(), QRect(1, 1, 365, 49));
        QVERIFY(image->hasScaledContents());
        QCOMPARE(image->pixmap().size(), QSize(351, 67));
        QCOMPARE(image->focusPolicy(), Qt::NoFocus);
    }

    void reopenedIsCentredAgain() {
        QPointer<FrmVersion> first = fake_->program.ShowVersion();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        first->move(3, 5);
        QVERIFY(!pm::test::IsCentred(first));
        first->close();
        pm::test::ProcessDeferredDeletes();
        QVERIFY(first.isNull());

        FrmVersion* second = fake_->program.ShowVersion();
        QVERIFY(QTest::qWaitForWindowExposed(second));
        QVERIFY(pm::test::IsCentred(second));
    }
};

QTEST_MAIN(TestVersionWindow)
#include "test_version_window.moc"
