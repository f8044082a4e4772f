#include "ui/window_setup.h"

#include "platform/window_system.h"
#include "services/button_keys.h"
#include "ui/accessibility.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace pm {

namespace {

// Enter and the keypad's Enter press the focused button (see ClicksOnPress),
// so the button that takes the focus next is not pressed by the same stroke.
class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!IsEnterKey(*key))
            return false;
        if (ClicksOnPress(*key))
            static_cast<QPushButton*>(watched)->click();
        return true;
    }
};

// The frame the window system has put around a shown window of the program.
// Every window of the program has the same decorations, so the first one
// framed tells the frame of the others.
std::optional<QMargins> seenFrame;

// Centres the window with the frame it has or will have. The client area
// is placed, not the frame: the window system keeps a client area where it
// is asked to and puts the frame around it, whatever it knew of the frame.
void PlaceCentred(QWidget* window, QMargins frame) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect outer(QPoint(), window->size().grownBy(frame));
    outer.moveCenter(screen->availableGeometry().center());
    window->setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), window->size()));
}

// Watches a window being shown until the window system reports its frame.
// If it was centred with another frame in mind (the window manager did not
// announce it), centres it again once, as soon as the frame is known.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, QMargins assumed) : QObject(window), assumed_(assumed) {
        setObjectName(QStringLiteral("frameWatch")); // gone once the window is placed for good
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show && event->type() != QEvent::Move &&
            event->type() != QEvent::Paint)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isVisible())
            return false;
        if (event->type() == QEvent::Show) // a window never framed stops here
            QTimer::singleShot(kGiveUpMs, this, [this] { deleteLater(); });
        const std::optional<QMargins> frame = ReportedFrameMargins(window);
        if (!frame)
            return false;
        seenFrame = *frame;
        window->removeEventFilter(this);
        deleteLater();
        if (*frame != assumed_)
            PlaceCentred(window, *frame);
        return false;
    }

private:
    static constexpr int kGiveUpMs = 2000;
    QMargins assumed_;
};

} // namespace

void SetUpWindow(QWidget* window, const QString& objectName, const QString& caption) {
    InstallAccessibility();
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    window->setWindowIcon(ProgramIcon());
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
}

QIcon ProgramIcon() {
    const QImage source(QStringLiteral(":/pellimoran/icon.png"));
    QIcon icon;
    for (int scale = 1; scale <= 4; ++scale)
        icon.addPixmap(QPixmap::fromImage(
            source.scaled(source.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    return icon;
}

QPushButton* MakeButton(const QString& objectName, const QString& text, QRect box,
                        QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setGeometry(box);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->installEventFilter(new EnterClicks(button));
    return button;
}

void CenterOnScreen(QWidget* window) {
    // Once its platform window exists, most window systems know the frame;
    // an X11 window manager frames a window only when it is shown, but it
    // tells the frame beforehand when asked.
    window->winId();
    QMargins frame;
    if (const std::optional<QMargins> reported = ReportedFrameMargins(window))
        frame = *reported;
    else if (seenFrame)
        frame = *seenFrame;
    else
        frame = AnnouncedFrameMargins(window);
    PlaceCentred(window, frame);
    new FrameWatch(window, frame);
}

} // namespace pm
