// The windows under a real window manager (openbox on Xvfb): each opens
// centred as the player sees it, frame included, and stays where it first
// appeared; a message box is wide enough for its title bar. Frames are read
// from the X server itself.

#include "platform/qt_message_sink.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"

#include <QDir>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using pm::test::FakeProgram;

namespace {

xcb_connection_t* X() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window manager's frame around a top-level window, as the X server has
// it: the window's ancestor that is a child of the root, in logical pixels.
// The client's own rectangle when it is not framed.
QRect FrameOnScreen(const QWidget* w) {
    xcb_connection_t* x = X();
    auto window = static_cast<xcb_window_t>(w->winId());
    for (;;) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr), &std::free);
        if (!tree)
            return {};
        if (tree->parent == tree->root)
            break;
        window = tree->parent;
    }
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
        xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr), &std::free);
    if (!g)
        return {};
    const qreal ratio = w->devicePixelRatioF();
    return QRect(qRound(g->x / ratio), qRound(g->y / ratio),
                 qRound((g->width + 2 * g->border_width) / ratio),
                 qRound((g->height + 2 * g->border_width) / ratio));
}

bool Framed(const QWidget* w) {
    const QRect frame = FrameOnScreen(w);
    return frame.isValid() && frame.height() > w->height();
}

// Where each window's frame stood on the screen when the window first
// painted.
class FirstPaints : public QObject {
public:
    QMap<QString, QRect> frameAt;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && w && w->isWindow() && !w->objectName().isEmpty() &&
            !frameAt.contains(w->objectName()))
            frameAt.insert(w->objectName(), FrameOnScreen(w));
        return false;
    }
};

} // namespace

class TestWindowFrames : public QObject {
    Q_OBJECT

private:
    FakeProgram fake_;
    FirstPaints firstPaints_;

    // Framed, centred by its frame, and where it was when it first painted.
    void verifyPlaced(QWidget* w) {
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTRY_VERIFY2(Framed(w), qPrintable(w->objectName()));
        QTRY_VERIFY(firstPaints_.frameAt.contains(w->objectName()));
        // Placed for good: the watch that would correct the place is gone.
        QTRY_VERIFY_WITH_TIMEOUT(
            !w->findChild<QObject*>(QStringLiteral("frameWatch"), Qt::FindDirectChildrenOnly), 60000);
        const QRect frame = FrameOnScreen(w);
        const QPoint off = frame.center() - w->screen()->availableGeometry().center();
        QVERIFY2(
            qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
            qPrintable(
                QStringLiteral("%1 off by %2,%3").arg(w->objectName()).arg(off.x()).arg(off.y())));
        QCOMPARE(firstPaints_.frameAt.value(w->objectName()), frame);
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(X());
        qApp->installEventFilter(&firstPaints_);
    }

    // The first window asks the window manager for its frame; the later ones
    // know it from the first.
    void windowsOpenCentredByTheirFrames() {
        QWidget* opening = fake_.program.Start();
        verifyPlaced(opening);

        pm::test::ClickButton(opening, "cmdVersion");
        verifyPlaced(fake_.program.version());

        pm::test::ClickButton(opening, "cmdStart");
        verifyPlaced(fake_.program.main());

        verifyPlaced(fake_.program.ShowRanking());
    }

    // A place message: wide enough for "Pellimoran" in its title bar. Kept
    // as a picture, frame included, for a look.
    void messageBoxHasRoomForItsTitle() {
        QRect frame, client;
        QTimer poll;
        poll.setInterval(10);
        QElapsedTimer waited;
        waited.start();
        connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (!Framed(box) && waited.elapsed() < 60000)
                return;
            poll.stop();
            QTest::qWait(100);
            frame = FrameOnScreen(box);
            client = box->geometry();
            const QImage shot =
                box->screen()
                    ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                    .toImage();
            QDir().mkpath(QStringLiteral(PELLIMORAN_SCREENSHOT_DIR));
            shot.save(QStringLiteral(PELLIMORAN_SCREENSHOT_DIR "/message-box.png"));
            box->button(QMessageBox::Ok)->click();
        });
        poll.start();
        pm::QtMessageSink().ShowMessage("1位です！");
        QVERIFY(frame.height() > client.height()); // framed, with a title bar
        QVERIFY2(client.width() >= pm::test::TitleBarNeeds(QStringLiteral("Pellimoran")),
                 qPrintable(QString::number(client.width())));
    }

    void cleanupTestCase() {
        qApp->removeEventFilter(&firstPaints_);
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestWindowFrames)
#include "test_window_frames.moc"
