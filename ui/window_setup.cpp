#include "ui/window_setup.h"

#include "ui/accessibility.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace pm {

namespace {

// Enter and the keypad's Enter press the focused button, as Space does. The
// button clicks when the key goes down, as a focused button does on the
// design's platform; a held key repeats nothing, so the button that takes
// the focus next is not pressed by the same stroke.
class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
            static_cast<QPushButton*>(watched)->click();
        return true;
    }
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
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace pm
