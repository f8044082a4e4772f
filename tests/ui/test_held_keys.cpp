// Keys held down, through a real X server with its auto-repeat on (Xvfb
// under a window manager): the keys are pressed and released through the X
// test extension, and the server repeats a held key as a keyboard does.
//
// - A key held through the third stop (Return, the keypad's Enter, Space)
//   leaves the place message open until a fresh press of it; so it does with
//   the message of a save that failed.
// - Space, Return or the keypad's Enter held on スタート！ or on ストップ,
//   for a table of hold lengths, clicks the button once.
// - A key whose release reached no window (sent to a window being
//   destroyed) is not taken for held: its next press clicks.
//
// Nothing is concluded from the clock: a hold lasts until the program has
// been sent a number of repeats, and "nothing more happened" is known once a
// mark sent through the server after the input has reached the program.

#include "platform/application.h"
#include "platform/ini_settings_store.h"
#include "platform/qt_message_sink.h"
#include "platform/qt_tick_counter.h"
#include "tests/events.h"
#include "tests/files.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_main.h"
#include "ui/messages.h"
#include "ui/program_windows.h"

#include <QAbstractNativeEventFilter>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib's names that Qt's headers use otherwise.
#undef KeyPress
#undef KeyRelease
#undef None
#undef Bool
#undef Status

#include <map>
#include <memory>
#include <vector>

using namespace pm;

namespace {

constexpr const char* kMarkAtom = "PELLIMORAN_TEST_MARK";

// What the X server sends the program, as the program takes it from its
// queue (before Qt reads it): the presses of each key, repeats included,
// and the marks.
class ServerEvents : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS:
            ++presses[reinterpret_cast<const xcb_key_press_event_t*>(event)->detail];
            break;
        case XCB_CLIENT_MESSAGE:
            if (reinterpret_cast<const xcb_client_message_event_t*>(event)->type == markAtom) {
                ++marks;
                return true; // for the test alone
            }
            break;
        default:
            break;
        }
        return false;
    }
    std::map<unsigned, int> presses; // by key code
    unsigned markAtom = 0;
    int marks = 0;
};

// The keyboard, on an X connection of its own.
class Keyboard {
public:
    Keyboard() : x_(XOpenDisplay(nullptr)) {
        if (!x_)
            qFatal("no X display");
        // As a keyboard is often set: repeats from 300 ms on, 30 a second.
        XkbSetAutoRepeatRate(x_, XkbUseCoreKbd, 300, 33);
        XAutoRepeatOn(x_);
        XSync(x_, 0);
        qApp->installNativeEventFilter(&seen_);
        seen_.markAtom = static_cast<unsigned>(XInternAtom(x_, kMarkAtom, 0));
    }
    ~Keyboard() {
        for (unsigned long keysym : down_) // a test that failed mid-hold
            up(keysym);
        qApp->removeNativeEventFilter(&seen_);
        XCloseDisplay(x_);
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    unsigned code(unsigned long keysym) const { return XKeysymToKeycode(x_, keysym); }
    // How many presses of the key the program has been sent.
    int presses(unsigned long keysym) { return seen_.presses[code(keysym)]; }

    void down(unsigned long keysym) {
        fake(keysym, true);
        down_.push_back(keysym);
    }
    void up(unsigned long keysym) {
        fake(keysym, false);
        std::erase(down_, keysym);
    }
    void tap(unsigned long keysym) {
        down(keysym);
        up(keysym);
    }
    // Waits until the program has been sent `count` presses of the key in
    // all, its first and its repeats.
    bool waitForPresses(unsigned long keysym, int count) {
        return QTest::qWaitFor([&] { return presses(keysym) >= count; }, test::kWaitMs);
    }
    // Waits until the server sends the keys to `window`: the program may
    // take a window for active before the window manager has given it the
    // keyboard.
    bool waitForFocus(const QWidget* window) {
        const auto id = static_cast<Window>(window->winId());
        return QTest::qWaitFor(
            [&] {
                Window focus = 0;
                int revert = 0;
                XGetInputFocus(x_, &focus, &revert);
                return focus == id;
            },
            test::kWaitMs);
    }
    // Sends a mark to `window` through the server and waits until the
    // program has taken it, and then until what the input before it posted
    // has run: everything sent before it has been handled.
    bool mark(const QWidget* window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = static_cast<Window>(window->winId());
        event.xclient.message_type = seen_.markAtom;
        event.xclient.format = 32;
        const int before = seen_.marks;
        XSendEvent(x_, event.xclient.window, 0, NoEventMask, &event);
        XSync(x_, 0);
        return QTest::qWaitFor([&] { return seen_.marks > before; }, test::kWaitMs) &&
               test::RunPostedEvents();
    }

private:
    void fake(unsigned long keysym, bool press) {
        XTestFakeKeyEvent(x_, code(keysym), press, CurrentTime);
        XSync(x_, 0);
    }

    Display* x_;
    ServerEvents seen_;
    std::vector<unsigned long> down_;
};

// The design's key for each row.
struct HeldKey {
    const char* name;
    unsigned long keysym;
    bool clicksOnPress; // Enter keys click as they go down, Space as it comes up
};
constexpr HeldKey kReturn{"Return", XK_Return, true};
constexpr HeldKey kKeypadEnter{"keypad Enter", XK_KP_Enter, true};
constexpr HeldKey kSpace{"Space", XK_space, false};

// Three low places, so that a round of any points is first.
constexpr const char* kLowTable = "[Ranking]\r\nran0=\" -3\"\r\nran1=\" -4\"\r\nran2=\" -5\"\r\n"
                                  "ran3=\" -6\"\r\nran4=\" -7\"\r\n";

} // namespace

Q_DECLARE_METATYPE(HeldKey)

class TestHeldKeys : public QObject {
    Q_OBJECT

    // A program of its own for each test function: the real counter and a
    // settings file in a fresh folder.
    struct Game {
        QTemporaryDir root;
        ScopedVariable data{"XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8()};
        QtTickCounter ticks;
        std::unique_ptr<IniSettingsStore> settings;
        QtMessageSink messages;
        std::unique_ptr<ProgramWindows> program;
        FrmMain* main = nullptr;

        QPushButton* button(const char* name) const { return test::FindButton(main, name); }
        QString pastTime(int k) const {
            return main->findChild<QLabel*>(QStringLiteral("lblPastTime(%1)").arg(k))->text();
        }
    };

    // Opens the game window over a settings folder that `prepare` fills.
    static bool Open(Game& game, const std::function<void(const QString& config)>& prepare) {
        const QString config = game.root.filePath(QStringLiteral("config"));
        QDir().mkpath(config);
        prepare(config);
        game.settings = std::make_unique<IniSettingsStore>(config);
        game.program = std::make_unique<ProgramWindows>(OutsideWorld{game.ticks, *game.settings},
                                                        game.messages);
        game.main = game.program->ShowMain();
        game.main->activateWindow();
        return QTest::qWaitForWindowActive(game.main, test::kWaitMs);
    }

    static bool Timing(const Game& game) { return game.button("cmdStop")->isVisible(); }

    // A try started and stopped by taps of the key.
    static bool PlayTry(Game& game, Keyboard& keys, const HeldKey& key, int k) {
        keys.tap(key.keysym);
        if (!QTest::qWaitFor([&] { return Timing(game); }, test::kWaitMs))
            return false;
        keys.tap(key.keysym);
        return QTest::qWaitFor([&] { return !game.pastTime(k).isEmpty() && !Timing(game); },
                               test::kWaitMs);
    }

    // What happened to the box the third stop opened, held through.
    struct BoxRide {
        QStringList texts; // of every box that opened
        bool openedBeforeRelease = false;
        bool closedDuringHold = false;
        bool closedByRelease = false;
        bool closedByFreshPress = false;
        bool done = false;
        const char* stuck = "the box never opened"; // where it stopped, if not done
    };

    // Plays two tries, then stops the third with the key held for
    // `repeats` of the server's repeats, and answers the box with a fresh
    // press.
    static BoxRide HoldThroughThirdStop(Game& game, Keyboard& keys, const HeldKey& key,
                                        int repeats) {
        BoxRide ride;
        for (int k = 1; k <= 2; ++k)
            if (!PlayTry(game, keys, key, k)) {
                ride.stuck = k == 1 ? "the first try" : "the second try";
                return ride;
            }
        keys.tap(key.keysym);
        if (!QTest::qWaitFor([&] { return Timing(game); }, test::kWaitMs)) {
            ride.stuck = "the third try never started";
            return ride;
        }

        bool released = false;
        const int first = keys.presses(key.keysym) + 1;
        const test::MessageBoxWatch watch([&](QMessageBox& box) {
            ride.texts << box.text();
            // Keys go to the window with the focus, which the window
            // manager gives the box once it is shown.
            if (!QTest::qWaitForWindowActive(&box, test::kWaitMs)) {
                ride.stuck = "the box never became active";
                box.reject();
                return true;
            }
            if (!released) {
                ride.openedBeforeRelease = true;
                // The rest of the hold, with the box open and in front.
                keys.waitForPresses(key.keysym, keys.presses(key.keysym) + repeats);
                keys.mark(&box);
                ride.closedDuringHold = !box.isVisible();
                keys.up(key.keysym);
                released = true;
                keys.mark(&box);
                ride.closedByRelease = !ride.closedDuringHold && !box.isVisible();
            }
            if (box.isVisible()) {
                keys.tap(key.keysym);
                keys.mark(&box);
                ride.closedByFreshPress = !box.isVisible();
            }
            if (box.isVisible()) // for the test to go on
                box.reject();
            ride.done = true;
            return true;
        });
        keys.down(key.keysym);
        keys.waitForPresses(key.keysym, first + repeats);
        if (!released) {
            keys.mark(game.main);
            keys.up(key.keysym);
            released = true;
        }
        if (!QTest::qWaitFor([&] { return ride.done; }, test::kWaitMs))
            ride.done = false;
        return ride;
    }

private slots:
    void init() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }
    void cleanup() { test::CloseAllWindows(); }

    void heldThroughTheThirdStop_data() {
        QTest::addColumn<HeldKey>("key");
        QTest::addColumn<bool>("saveFails");
        for (const HeldKey& key : {kReturn, kKeypadEnter, kSpace}) {
            QTest::addRow("%s, place", key.name) << key << false;
            QTest::addRow("%s, save failed", key.name) << key << true;
        }
    }

    // The round's box waits for a fresh press, however long the key that
    // stopped the try was held.
    void heldThroughTheThirdStop() {
        QFETCH(HeldKey, key);
        QFETCH(bool, saveFails);
        Game game;
        QVERIFY(Open(game, [&](const QString& config) {
            if (saveFails)
                QVERIFY(FileWhereTheFolderShouldBe(config + QStringLiteral("/Pellimoran")));
            else if (QDir(config).mkpath(QStringLiteral("Pellimoran")))
                WriteBytes(config + QStringLiteral("/Pellimoran/Pellimoran.ini"), kLowTable);
        }));
        Keyboard keys;
        const BoxRide ride = HoldThroughThirdStop(game, keys, key, 20);
        QVERIFY2(ride.done, ride.stuck);
        QCOMPARE(ride.texts.size(), 1);
        if (saveFails)
            QVERIFY2(ride.texts[0].contains(QStringLiteral("保存できませんでした")),
                     qPrintable(ride.texts[0]));
        else
            QCOMPARE(ride.texts[0], QStringLiteral("1位です！"));
        // Enter stops as it goes down, and the box opens while it is held;
        // Space stops as it comes up.
        QCOMPARE(ride.openedBeforeRelease, key.clicksOnPress);
        QVERIFY(!ride.closedDuringHold);
        QVERIFY(!ride.closedByRelease);
        QVERIFY(ride.closedByFreshPress);
        // The round is over, and the fresh press did not start another.
        QVERIFY(keys.mark(game.main));
        QVERIFY(game.button("cmdAgain")->isVisible());
        QVERIFY(!game.pastTime(3).isEmpty());
    }

    void heldKeyActsOnce_data() {
        QTest::addColumn<HeldKey>("key");
        QTest::addColumn<int>("repeats");
        for (const HeldKey& key : {kSpace, kReturn, kKeypadEnter})
            for (int repeats : {0, 1, 2, 3, 5, 8, 13, 21, 34, 55})
                QTest::addRow("%s, %d repeats", key.name, repeats) << key << repeats;
    }

    // A key held on スタート！ starts the try and nothing else; held on
    // ストップ it stops it and nothing else.
    void heldKeyActsOnce() {
        QFETCH(HeldKey, key);
        QFETCH(int, repeats);
        Game game;
        QVERIFY(Open(game, [](const QString&) {}));
        Keyboard keys;
        int starts = 0, stops = 0;
        connect(game.button("cmdAction"), &QPushButton::clicked, [&] { ++starts; });
        connect(game.button("cmdStop"), &QPushButton::clicked, [&] { ++stops; });
        for (int hold = 1; hold <= 2; ++hold) {
            const int first = keys.presses(key.keysym) + 1;
            keys.down(key.keysym);
            QVERIFY(keys.waitForPresses(key.keysym, first + repeats));
            QVERIFY(keys.mark(game.main));
            QCOMPARE(starts + stops, hold - 1 + (key.clicksOnPress ? 1 : 0));
            keys.up(key.keysym);
            QVERIFY(keys.mark(game.main));
            QCOMPARE(starts, 1);
            QCOMPARE(stops, hold - 1);
            QCOMPARE(Timing(game), hold == 1);
        }
        QVERIFY(!game.pastTime(1).isEmpty());
        QVERIFY(game.pastTime(2).isEmpty());
    }

    void releaseToAWindowGone_data() {
        QTest::addColumn<HeldKey>("key");
        for (const HeldKey& key : {kSpace, kReturn, kKeypadEnter})
            QTest::addRow("%s", key.name) << key;
    }

    // A key released while the window with the keyboard is being destroyed
    // is released for good: the release reaches no window, and yet the
    // next press of it on the game window starts a try.
    void releaseToAWindowGone() {
        QFETCH(HeldKey, key);
        Game game;
        QVERIFY(Open(game, [](const QString&) {}));
        Keyboard keys;
        int starts = 0;
        connect(game.button("cmdAction"), &QPushButton::clicked, [&] { ++starts; });

        auto other = std::make_unique<QWidget>();
        other->resize(200, 100);
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get(), test::kWaitMs));
        QVERIFY(keys.waitForFocus(other.get()));
        keys.down(key.keysym);
        QVERIFY(keys.mark(other.get()));
        // The server sends the release to the window, which is gone before
        // the program reads it.
        keys.up(key.keysym);
        other.reset();

        game.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(game.main, test::kWaitMs));
        QVERIFY(keys.waitForFocus(game.main));
        QVERIFY(keys.mark(game.main));
        QCOMPARE(starts, 0);
        keys.tap(key.keysym);
        QVERIFY(keys.mark(game.main));
        QCOMPARE(starts, 1);
        QVERIFY(Timing(game));
    }
};

int main(int argc, char** argv) {
    Application app(argc, argv, ApplicationWords());
    TestHeldKeys test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_held_keys.moc"
