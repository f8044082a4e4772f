#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace pm {

class Program;

// The title window: the title picture, the start button and the version
// button. Its start button shows the main window, then unloads this one.
class FrmOpening : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "Window")
public:
    explicit FrmOpening(Program& program);

private slots:
    void cmdStartClick();
    void cmdVersionClick();

private:
    Program& program_;
    QLabel* image1_;
    QPushButton* cmdStart_;
    QPushButton* cmdVersion_;
};

} // namespace pm
