#pragma once

#include <QWidget>

class QPushButton;

namespace pm {

// The version window: title picture, title, version and credits.
class FrmVersion : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "Window")
public:
    FrmVersion();

private:
    QPushButton* cmdOK_;
};

} // namespace pm
