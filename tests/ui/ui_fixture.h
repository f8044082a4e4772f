#pragma once
// A Program wired to fakes: an exact tick counter, an in-memory store and a
// message sink that records instead of opening a modal box.

#include "fakes.h"
#include "program.h"

#include <QApplication>
#include <QWidget>

#include <memory>

namespace pm::test {

struct FakeProgram {
    FakeTicks ticks;
    FakeStore store;
    FakeMessages messages;
    Program program{Services{ticks, store, messages, PeriodicTimer::Source::QtTimer}};
};

// The program's windows that are open now, by objectName, sorted.
inline QStringList OpenWindows() {
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            names << w->objectName();
    names.sort();
    return names;
}

} // namespace pm::test
