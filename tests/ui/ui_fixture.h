#pragma once
// A Program wired to fakes: an exact tick counter, an in-memory store and a
// message sink that records instead of opening a modal box.

#include "platform/message_sink.h"
#include "tests/core/fakes.h"
#include "tests/events.h"
#include "ui/frm_history.h"
#include "ui/program_windows.h"

#include "platform/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pm {

// Records each message instead of opening a modal box.
struct FakeMessages : MessageSink {
    std::vector<std::string> shown;
    std::function<void()> onShow; // runs while the "box" is open
    void ShowMessage(const std::string& text) override {
        shown.push_back(text);
        if (onShow)
            onShow();
    }
};

} // namespace pm

namespace pm::test {

// The face every window's text should be in: the design's face, under its
// Japanese or its English name, else the stand-ins in their order of
// preference, the first of them installed here. Empty when none is, which
// no font matches.
inline QString DesignFamily() {
    const QStringList installed = QFontDatabase::families();
    for (const char* name :
         {"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "Yu Gothic UI", "Meiryo UI"})
        if (installed.contains(QString::fromUtf8(name)))
            return QString::fromUtf8(name);
    return {};
}

// That face at `pointSize`, for what the design's text measures.
inline QFont DesignFont(qreal pointSize, bool bold = false) {
    QFont font(DesignFamily());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// While it lives, looks from the event loop (every 10 ms) for a message box
// on screen and hands it to `handle`, which says whether it is done with
// boxes. The look pauses while `handle` runs, so it may wait for events.
class MessageBoxWatch {
public:
    explicit MessageBoxWatch(std::function<bool(QMessageBox& box)> handle)
        : handle_(std::move(handle)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll_.stop();
            if (!handle_(*box))
                poll_.start();
        });
        poll_.start(10);
    }

private:
    std::function<bool(QMessageBox&)> handle_;
    QTimer poll_;
};

struct FakeProgram {
    FakeTicks ticks;
    FakeStore store;
    FakeMessages messages;
    ProgramWindows program{OutsideWorld{ticks, store, PeriodicTimer::Source::QtTimer}, messages};
};

// The history window of `program`, once it has read the history; null when
// it never has.
inline FrmHistory* OpenHistory(ProgramWindows& program) {
    FrmHistory* w = program.ShowHistory();
    return QTest::qWaitFor([w] { return w->isLoaded(); }, pm::test::kWaitMs) ? w : nullptr;
}

// A button of a window by its objectName; the test ends when there is none.
inline QPushButton* FindButton(const QWidget* window, const char* name) {
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button)
        qFatal("%s has no button %s", qPrintable(window->objectName()), name);
    return button;
}

inline void ClickButton(const QWidget* window, const char* name) {
    QTest::mouseClick(FindButton(window, name), Qt::LeftButton);
}

// The least width a title bar needs for `title`: the title in the desktop's
// title font, bold, beside the window icon and the frame's buttons (close,
// at least), each about as wide as the bar is tall.
inline int TitleBarNeeds(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 3 * metrics.height();
}

// The program's windows that are open now, by objectName, sorted.
inline QStringList OpenWindows() {
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            names << w->objectName();
    names.sort();
    return names;
}

// Closed windows delete themselves later; this is "later".
inline void ProcessDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// After each test: no window left over for the next one.
inline void CloseAllWindows() {
    QApplication::closeAllWindows();
    ProcessDeferredDeletes();
}

// Centred as the player sees it, frame included (the offscreen platform
// gives windows a frame of 2 pixels), to the pixel.
inline bool IsCentred(const QWidget* w) {
    const QPoint off = w->frameGeometry().center() - w->screen()->availableGeometry().center();
    return qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1;
}

// What every window of the program shares: its name and caption, a fixed
// size, the icon, a close box alone, and its place at the screen's centre.
inline void VerifyWindow(const QWidget* w, const QString& name, const QString& caption,
                         QSize size) {
    QCOMPARE(w->objectName(), name);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->size(), size);
    QCOMPARE(w->minimumSize(), size);
    QCOMPARE(w->maximumSize(), size);
    QVERIFY(!w->windowIcon().isNull());
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(IsCentred(w));
}

// One control of a window's design: class, text, font at the given size,
// bold or not. A button stands on its whole design box and is no default
// button; a label fits its text, anchored on its alignment side at the box's
// top, and takes no focus.
inline void VerifyControl(const QWidget* window, const QString& name, const QByteArray& className,
                          const QString& text, QRect box, qreal pointSize, Qt::Alignment alignment,
                          bool bold = false) {
    const auto* control = window->findChild<const QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(QByteArray(control->metaObject()->className()), className);
    const QFont font = control->font();
    QCOMPARE(font.family(), DesignFamily());
    QCOMPARE(QFontInfo(font).family(), DesignFamily());
    QCOMPARE(font.pointSizeF(), pointSize);
    QCOMPARE(font.bold(), bold);

    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        QCOMPARE(button->text(), text);
        QCOMPARE(button->geometry(), box);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
        return;
    }
    const auto* label = qobject_cast<const QLabel*>(control);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, alignment);
    const QRect geometry = label->geometry();
    // The size its font gives the text on one line (an empty label, with
    // nothing to show, has the toolkit's least size).
    if (!text.isEmpty())
        QCOMPARE(geometry.size(), QFontMetrics(label->font()).size(Qt::TextSingleLine, text));
    QCOMPARE(geometry.top(), box.top());
    if (alignment == Qt::AlignRight)
        QCOMPARE(geometry.right(), box.right());
    else
        QCOMPARE(geometry.left(), box.left());
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
}

// The keys that press the focused button, as rows of a data table with the
// columns "key" and "modifiers": Space, Enter, and the keypad's Enter.
inline void ButtonKeyRows() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

// Presses and releases a key on the widget that has the focus.
inline void PressOnFocus(int key, int modifiers) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
}

// The base of a window test: a fresh program for every test function, and no
// window left over after it.
class WindowTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<FakeProgram> fake_;
    // Runs after the fresh program is made, before each test function.
    virtual void setUp() {}

private slots:
    void init() {
        fake_ = std::make_unique<FakeProgram>();
        setUp();
    }
    void cleanup() {
        CloseAllWindows();
        fake_.reset();
    }
};

} // namespace pm::test
