#include "ui/window_setup.h"

#include "ui/accessibility.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace pm {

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
