// The windows under a real window manager (openbox on Xvfb): each opens
// centred as the player sees it, frame included, and stays where it first
// appeared; a message box is wide enough for its title bar. Frames are read
// from the X server itself.

#include "platform/qt_message_sink.h"
#include "tests/events.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_main.h"
#include "ui/frm_opening.h"
#include "ui/frm_ranking.h"
#include "ui/frm_version.h"

#include <QAction>
#include <QDir>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

xcb_connection_t* X() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

using Tree = std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)>;

Tree QueryTree(xcb_window_t window) {
    return Tree(xcb_query_tree_reply(X(), xcb_query_tree(X(), window), nullptr), &std::free);
}

// The window manager's frame around a top-level window: the window's
// ancestor that is a child of the root (the window itself when unframed).
xcb_window_t FrameWindow(const QWidget* w) {
    auto window = static_cast<xcb_window_t>(w->winId());
    for (;;) {
        const Tree tree = QueryTree(window);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root)
            return window;
        window = tree->parent;
    }
}

// Whether the X server shows the window: mapped, and every window above it.
bool Viewable(const QWidget* w) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(
            X(), xcb_get_window_attributes(X(), static_cast<xcb_window_t>(w->winId())), nullptr),
        &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Whether `upper`'s frame stands above `lower`'s.
bool Above(const QWidget* upper, const QWidget* lower) {
    const Tree tree = QueryTree(FrameWindow(upper));
    const Tree root = tree ? QueryTree(tree->root) : Tree(nullptr, &std::free);
    if (!root)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(root.get());
    const int count = xcb_query_tree_children_length(root.get());
    const auto at = [&](xcb_window_t window) {
        return std::find(children, children + count, window) - children; // bottom first
    };
    return at(FrameWindow(upper)) > at(FrameWindow(lower));
}

// Asks the window manager to minimise the window, as its own button or a
// task bar does (ICCCM's WM_CHANGE_STATE to IconicState).
void MinimiseByWindowManager(const QWidget* w) {
    xcb_connection_t* x = X();
    const char name[] = "WM_CHANGE_STATE";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, false, sizeof name - 1, name), nullptr),
        &std::free);
    const Tree tree = QueryTree(static_cast<xcb_window_t>(w->winId()));
    if (!atom || !tree)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(w->winId());
    message.type = atom->atom;
    message.data.data32[0] = 3; // IconicState
    xcb_send_event(x, false, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x);
}

// The window manager's frame around a top-level window, as the X server has
// it, in logical pixels. The client's own rectangle when it is not framed.
QRect FrameOnScreen(const QWidget* w) {
    xcb_connection_t* x = X();
    const xcb_window_t window = FrameWindow(w);
    if (window == XCB_WINDOW_NONE)
        return {};
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
        xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr), &std::free);
    if (!g)
        return {};
    const qreal ratio = w->devicePixelRatioF();
    return QRect(qRound(g->x / ratio), qRound(g->y / ratio),
                 qRound((g->width + 2 * g->border_width) / ratio),
                 qRound((g->height + 2 * g->border_width) / ratio));
}

// The size of the window's own X window, as the X server has it, in logical
// pixels: what the window manager has granted of the size Qt asked for.
QSize SizeOnServer(const QWidget* w) {
    xcb_connection_t* x = X();
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
        xcb_get_geometry_reply(x, xcb_get_geometry(x, static_cast<xcb_window_t>(w->winId())),
                               nullptr),
        &std::free);
    if (!g)
        return {};
    const qreal ratio = w->devicePixelRatioF();
    return QSize(qRound(g->width / ratio), qRound(g->height / ratio));
}

// In a frame of the window manager's, taller than the window by its title
// bar, and at the size Qt asked for: a window may grow as it is shown, and
// its frame follows once the window manager answers.
bool Framed(const QWidget* w) {
    if (FrameWindow(w) == static_cast<xcb_window_t>(w->winId()))
        return false;
    const QRect frame = FrameOnScreen(w);
    return frame.isValid() && frame.height() > w->height() && SizeOnServer(w) == w->size();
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

// A fresh program for every test function (WindowTest): no function meets
// the windows of another.
class TestWindowFrames : public pm::test::WindowTest {
    Q_OBJECT

private:
    FirstPaints firstPaints_;
    void setUp() override { firstPaints_.frameAt.clear(); }

    // Framed, centred by its frame, and where it was when it first painted.
    void verifyPlaced(QWidget* w) {
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, pm::test::kWaitMs));
        PM_TRY_VERIFY2(Framed(w), qPrintable(w->objectName()));
        PM_TRY_VERIFY(firstPaints_.frameAt.contains(w->objectName()));
        // Placed for good: the watch that would correct the place is gone.
        QTRY_VERIFY_WITH_TIMEOUT(
            !w->findChild<QObject*>(QStringLiteral("frameWatch"), Qt::FindDirectChildrenOnly),
            pm::test::kWaitMs);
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
        QWidget* opening = fake_->program.Start();
        verifyPlaced(opening);

        pm::test::ClickButton(opening, "cmdVersion");
        verifyPlaced(fake_->program.version());

        pm::test::ClickButton(opening, "cmdStart");
        verifyPlaced(fake_->program.main());

        verifyPlaced(fake_->program.ShowRanking(pm::ClockMode::Shown));
    }

    // A window the window manager minimised, chosen again from the menu,
    // comes back normal, above the game window, and active.
    void minimisedWindowComesBack_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("ranking") << QStringLiteral("mnuRanking");
        QTest::newRow("version") << QStringLiteral("mnuVersion");
    }
    void minimisedWindowComesBack() {
        QFETCH(QString, item);
        QWidget* main = fake_->program.ShowMain();
        QVERIFY(QTest::qWaitForWindowExposed(main, pm::test::kWaitMs));
        auto* menuItem = main->findChild<QAction*>(item);
        QVERIFY(menuItem);
        menuItem->trigger();
        QWidget* w = item == QLatin1String("mnuRanking")
                         ? static_cast<QWidget*>(fake_->program.ranking(pm::ClockMode::Shown))
                         : static_cast<QWidget*>(fake_->program.version());
        QVERIFY(w);
        PM_TRY_COMPARE(QApplication::activeWindow(), w);
        PM_TRY_VERIFY(Framed(w));

        MinimiseByWindowManager(w);
        PM_TRY_VERIFY(!Viewable(w));
        PM_TRY_VERIFY(w->windowState() & Qt::WindowMinimized);
        main->activateWindow();
        PM_TRY_COMPARE(QApplication::activeWindow(), main);

        menuItem->trigger();
        // The program itself takes the window out of the minimised state,
        // before any answer from the window manager: asking to activate a
        // minimised window is not enough.
        QVERIFY(!(w->windowState() & Qt::WindowMinimized));
        PM_TRY_VERIFY(Viewable(w));
        PM_TRY_COMPARE(QApplication::activeWindow(), w);
        QVERIFY(!(w->windowState() & Qt::WindowMinimized));
        PM_TRY_VERIFY(Above(w, main));
        w->close();
    }

    // A place message: wide enough for "Pellimoran" in its title bar. Kept
    // as a picture, frame included, for a look.
    void messageBoxHasRoomForItsTitle() {
        // Over the game window that has the keyboard, as a stop opens it.
        QWidget* main = fake_->program.ShowMain();
        QVERIFY(QTest::qWaitForWindowActive(main, pm::test::kWaitMs));
        QRect frame, client;
        bool seen = false;
        QElapsedTimer waited;
        waited.start();
        const pm::test::MessageBoxWatch watch([&](QMessageBox& shown) {
            QMessageBox* box = &shown;
            seen = true;
            if (!Framed(box) && waited.elapsed() < pm::test::kWaitMs)
                return false;
            frame = FrameOnScreen(box);
            client = box->geometry();
            // Taken once painted: the box active, on the screen as it paints
            // itself, and its frame the same in two pictures running.
            const auto grab = [&] {
                return box->screen()
                    ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                    .toImage();
            };
            QImage shot = grab();
            const auto painted = [&] {
                const QImage last = std::exchange(shot, grab());
                const QPoint inside =
                    (client.topLeft() - frame.topLeft()) * box->devicePixelRatio();
                const QImage ownPaint = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QImage onScreen =
                    shot.copy(QRect(inside, client.size() * box->devicePixelRatio()))
                        .convertToFormat(QImage::Format_RGB32);
                return box->isActiveWindow() && shot == last && onScreen == ownPaint;
            };
            if (!QTest::qWaitFor(painted, pm::test::kWaitMs))
                qWarning("the box did not finish painting");
            QDir().mkpath(QStringLiteral(PELLIMORAN_SCREENSHOT_DIR));
            shot.save(QStringLiteral(PELLIMORAN_SCREENSHOT_DIR "/message-box.png"));
            box->button(QMessageBox::Ok)->click();
            return true;
        });
        pm::QtMessageSink().ShowMessage("1位です！");
        QVERIFY(seen);
        QVERIFY2(frame.height() > client.height(), // framed, with a title bar
                 qPrintable(QStringLiteral("frame %1x%2 at %3,%4, box %5x%6 at %7,%8")
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(client.width())
                                .arg(client.height())
                                .arg(client.x())
                                .arg(client.y())));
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
