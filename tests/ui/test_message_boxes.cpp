// The program's message boxes: the place message, the farewell, a save
// failure and the error report. Each shows its title "Pellimoran" and its
// text whole, one OK button, and keeps the other windows from input.

#include "platform/application.h"
#include "platform/qt_message_sink.h"
#include "tests/ui/ui_fixture.h"
#include "ui/messages.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What a box showed while it was open.
struct Seen {
    bool found = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool ok = false;
    Qt::WindowModality modality = Qt::NonModal;
    QSize size;
    QRect label;    // the text's label, in the box
    QSize textSize; // the text as the font lays it out: unwrapped, or wrapped at the label's width
};

// Opens a box with `show` and reads it once it is on screen, then presses OK.
Seen Inspect(const std::function<void()>& show) {
    Seen seen;
    const pm::test::MessageBoxWatch watch([&seen](QMessageBox& shown) {
        QMessageBox* box = &shown;
        seen.found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->buttons().size();
        seen.ok = box->button(QMessageBox::Ok) != nullptr;
        seen.modality = box->windowModality();
        seen.size = box->size();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            seen.label = label->geometry();
            // Laid out by the font's metrics, not by the label: a word wider
            // than the label sticks out, and a wrapped text needs its lines.
            const QFontMetrics metrics(label->font());
            seen.textSize =
                label->wordWrap()
                    ? metrics
                          .boundingRect(QRect(0, 0, label->contentsRect().width(), 100000),
                                        Qt::TextWordWrap, box->text())
                          .size()
                    : metrics.boundingRect(QRect(), 0, box->text()).size();
        }
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    show();
    return seen;
}

} // namespace

class TestMessageBoxes : public QObject {
    Q_OBJECT

private slots:
    void boxes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("errorReport");
        QTest::newRow("place") << QStringLiteral("1位です！") << false;
        QTest::newRow("farewell") << QStringLiteral("お疲れさまでした。") << false;
        // The game's own words, with the long paths a player may have.
        auto saveFailure = [](const char* path) {
            return QString::fromStdString(pm::SaveFailedMessage(
                {pm::StoreFailure::Cause::NotAllowed, path, "Permission denied"},
                pm::ClockMode::Shown));
        };
        QTest::newRow("save failure, a Windows user's folder")
            << saveFailure("C:\\Users\\テスト ユーザー\\AppData\\Local\\Pellimoran\\Pellimoran.ini")
            << false;
        QTest::newRow("save failure, a long path")
            << saveFailure("/home/player/.var/app/io.github.pellimoran.Pellimoran/config/"
                           "Pellimoran/Pellimoran.ini")
            << false;
        QTest::newRow("error report") << QStringLiteral("オーバーフローしました。") << true;
    }

    void boxes() {
        QFETCH(QString, text);
        QFETCH(bool, errorReport);
        const Seen seen = Inspect([&] {
            if (errorReport)
                static_cast<pm::Application*>(qApp)->ReportErrorAndExit(text);
            else
                pm::QtMessageSink().ShowMessage(text.toStdString());
        });
        QVERIFY(seen.found);
        QCOMPARE(seen.title, QStringLiteral("Pellimoran"));
        if (errorReport) {
            QVERIFY(seen.text.endsWith(text));
            QCOMPARE(seen.icon, QMessageBox::Critical);
        } else {
            QCOMPARE(seen.text, text);
            QCOMPARE(seen.icon, QMessageBox::NoIcon);
        }
        QCOMPARE(seen.buttons, 1);
        QVERIFY(seen.ok);
        QCOMPARE(seen.modality, Qt::ApplicationModal);

        // Wide enough for its title in a title bar...
        QVERIFY2(seen.size.width() >= pm::test::TitleBarNeeds(seen.title),
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(seen.size.width())
                                .arg(pm::test::TitleBarNeeds(seen.title))));
        // ...and for its whole text, wrapped or not, inside the box.
        QVERIFY2(seen.label.width() >= seen.textSize.width() &&
                     seen.label.height() >= seen.textSize.height(),
                 qPrintable(QStringLiteral("label %1x%2, text %3x%4")
                                .arg(seen.label.width())
                                .arg(seen.label.height())
                                .arg(seen.textSize.width())
                                .arg(seen.textSize.height())));
        QVERIFY(QRect(QPoint(), seen.size).contains(seen.label));
    }
};

int main(int argc, char** argv) {
    pm::Application app(argc, argv, pm::ApplicationWords());
    TestMessageBoxes test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_message_boxes.moc"
