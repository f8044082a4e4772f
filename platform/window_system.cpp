#include "platform/window_system.h"

#include "platform/periodic_timer.h"
#include "platform/window_frames.h"

#include <QApplication>
#include <QScreen>

namespace pm {

void BringToFront(QWidget* window) {
    // A window the window manager minimised comes back as it was.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void Unload(QWidget* window) { window->close(); }

void EndProgram(int status) {
    QApplication::closeAllWindows();
    // Runs even when a window refused to close.
    QCoreApplication::exit(status);
}

std::optional<QMargins> QtFrameMargins(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const bool sound =
        margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
    // All-zero margins count as unknown, so a window without a frame also yields nothing.
    if (margins.isNull() || !sound)
        return std::nullopt;
    return margins;
}

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

qreal ScreenRefreshHz(const QWidget* widget) {
    const QScreen* screen = widget->screen();
    return screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60.0;
}

long long ScreenFramePeriodNs(const QWidget* widget) {
    return FramePeriodNs(ScreenRefreshHz(widget));
}

} // namespace pm
