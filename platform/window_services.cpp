/*
 * Thin calls into Qt; closing destroys only a window with WA_DeleteOnClose, which ShowModeless
 * sets.
 */
#include "platform/window_services.h"

#include <QApplication>

namespace pm {

void BringToFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void Unload(QWidget* window) { window->close(); }

void EndProgram(int status) {
    QApplication::closeAllWindows();
    QCoreApplication::exit(status);
}

} // namespace pm
