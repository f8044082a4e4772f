#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace pm {

// Caption, icon and window flags shared by every window of the program:
// a fixed single border, a close box, no minimize or maximize button.
void SetUpWindow(QWidget* window, const QString& objectName, const QString& caption);

// Places a window at the centre of its screen; each window does this when it
// is loaded.
void CenterOnScreen(QWidget* window);

} // namespace pm
