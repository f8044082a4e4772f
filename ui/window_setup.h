#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QIcon;
class QPushButton;
class QWidget;

namespace pm {

// Caption, icon and window flags shared by every window of the program:
// a fixed single border, a close box, no minimize or maximize button.
void SetUpWindow(QWidget* window, const QString& objectName, const QString& caption);

// The program's 32-pixel icon, with its enlargements for dense screens made
// pixel by pixel (nearest neighbour), so its pixel lettering stays sharp.
QIcon ProgramIcon();

// A push button at its design box. No button of the program is a window's
// default (Enter) button: Enter, like Space, presses only the focused one.
QPushButton* MakeButton(const QString& objectName, const QString& text, QRect box, QWidget* parent);

// Places a window at the centre of its screen; each window does this when it
// is loaded.
void CenterOnScreen(QWidget* window);

} // namespace pm
