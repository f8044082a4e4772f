#pragma once
// Plays the main window as a player does, with the fake tick counter: finds
// its controls, clicks, lets the timer tick at a given count and reads the
// score sheet back.

#include "platform/periodic_timer.h"
#include "tests/core/fakes.h"
#include "ui/frm_main.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdint>

namespace pm::test {

class MainWindowDriver {
public:
    MainWindowDriver(FrmMain* window, FakeTicks& ticks) : window_(window), ticks_(ticks) {}

    FrmMain* window() const { return window_; }

    template <typename T = QWidget> T* child(const QString& name) const {
        T* found = window_->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QLabel* label(const QString& name) const { return child<QLabel>(name); }
    QPushButton* button(const QString& name) const { return child<QPushButton>(name); }
    QAction* action(const QString& name) const { return child<QAction>(name); }

    void click(const char* buttonName) const {
        QTest::mouseClick(button(QString::fromLatin1(buttonName)), Qt::LeftButton);
    }

    // One timer event at the given tick count.
    void tickAt(std::int32_t ms) const {
        ticks_.now = ms;
        emit window_->timer1()->timeout();
    }

    // One try: start at `start`, a tick at `stop`, then the stop button.
    void playTry(std::int32_t start, std::int32_t stop) const {
        ticks_.now = start;
        click("cmdAction");
        tickAt(stop);
        click("cmdStop");
    }

    // The names of the visible buttons of the shared place.
    QString visibleButton() const {
        QStringList names;
        for (const char* name : {"cmdAction", "cmdStop", "cmdAgain"})
            if (button(QString::fromLatin1(name))->isVisible())
                names << QString::fromLatin1(name);
        return names.join(u',');
    }

    // The score sheet as the player reads it: times, then points, left to right.
    QStringList sheet() const {
        QStringList cells;
        for (int k = 1; k <= 3; ++k)
            cells << label(QStringLiteral("lblPastTime(%1)").arg(k))->text();
        for (int k = 1; k <= 4; ++k)
            cells << label(QStringLiteral("lblPoint(%1)").arg(k))->text();
        return cells;
    }

private:
    FrmMain* window_;
    FakeTicks& ticks_;
};

} // namespace pm::test
