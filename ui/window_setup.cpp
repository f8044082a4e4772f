#include "window_setup.h"

#include "accessibility.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace pm {

void SetUpWindow(QWidget* window, const QString& objectName, const QString& caption) {
    InstallAccessibility();
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    window->setWindowIcon(QIcon(QStringLiteral(":/pellimoran/icon.png")));
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
}

QPushButton* MakeButton(const QString& objectName, const QString& text, QRect box,
                        QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setGeometry(box);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void CenterOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace pm
