#pragma once
// Plays the main window as a player does, with the fake tick counter: finds
// its controls, clicks, lets the timer tick at a given count and reads the
// score sheet back.

#include "platform/periodic_timer.h"
#include "tests/core/fakes.h"
#include "tests/events.h"
#include "tests/ui/ui_fixture.h"
#include "ui/clock_label.h"
#include "ui/frm_main.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdint>

namespace pm::test {

// One try in the main window: started at `start` on the fake counter, a
// timer tick at `stop`, then the stop button.
inline void PlayTry(FrmMain* window, FakeTicks& ticks, std::int32_t start, std::int32_t stop) {
    ticks.now = start;
    ClickButton(window, "cmdAction");
    ticks.now = stop;
    emit window->timer1()->timeout();
    ClickButton(window, "cmdStop");
}

class MainWindowDriver {
public:
    MainWindowDriver() = default;
    MainWindowDriver(FrmMain* window, FakeTicks& ticks) : window_(window), ticks_(&ticks) {}
    void attach(FrmMain* window, FakeTicks& ticks) { *this = MainWindowDriver(window, ticks); }

    FrmMain* window() const { return window_; }

    template <typename T = QWidget> T* child(const QString& name) const {
        T* found = window_->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QLabel* label(const QString& name) const { return child<QLabel>(name); }
    QPushButton* button(const QString& name) const { return child<QPushButton>(name); }
    QPushButton* button(const char* name) const { return FindButton(window_, name); }
    QAction* action(const QString& name) const { return child<QAction>(name); }

    void click(const char* buttonName) const {
        QTest::mouseClick(button(QString::fromLatin1(buttonName)), Qt::LeftButton);
    }

    // One timer event at the given tick count.
    void tickAt(std::int32_t ms) const {
        ticks_->now = ms;
        emit window_->timer1()->timeout();
    }

    // One try: start at `start`, a tick at `stop`, then the stop button.
    void playTry(std::int32_t start, std::int32_t stop) const {
        PlayTry(window_, *ticks_, start, stop);
    }

    // The names of the visible buttons of the shared place.
    QString visibleButton() const {
        QStringList names;
        for (const char* name : {"cmdAction", "cmdStop", "cmdAgain"})
            if (button(QString::fromLatin1(name))->isVisible())
                names << QString::fromLatin1(name);
        return names.join(u',');
    }

    // The clock has shown all it will: whatever timer event fell due, the
    // clock's waiting frame, which ends with its timer, and the paints that
    // frame asked for. False when the loop never got there.
    bool clockSettled() const {
        QCoreApplication::processEvents();
        auto* frame = child<ClockLabel>(QStringLiteral("lblTime"))
                          ->findChild<QTimer*>(QStringLiteral("frameTimer"));
        return frame &&
               QTest::qWaitFor([frame] { return !frame->isActive(); }, pm::test::kWaitMs) &&
               RunPostedEvents();
    }

    // The clock reads what the sheet recorded for try k.
    void checkClockMatchesRecord(int k) const {
        QCOMPARE(label(QStringLiteral("lblTime"))->text().trimmed(),
                 label(QStringLiteral("lblPastTime(%1)").arg(k))->text());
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
    FrmMain* window_ = nullptr;
    FakeTicks* ticks_ = nullptr;
};

// The base of a main-window test: the window of a fresh program, shown, and
// a player at it.
class MainWindowTest : public WindowTest, protected MainWindowDriver {
protected:
    FrmMain* window_ = nullptr;

    void setUp() override {
        window_ = fake_->program.ShowMain();
        QVERIFY(QTest::qWaitForWindowExposed(window_, pm::test::kWaitMs));
        attach(window_, fake_->ticks);
    }
};

} // namespace pm::test
