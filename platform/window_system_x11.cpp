// The window system on X11, where the window manager's word on a frame
// is read and asked for through libxcb, the library Qt's X11 plugin uses; on
// another window system under the same build, Qt's word stands.

#include "platform/window_frames.h"
#include "platform/window_system.h"

#include <QApplication>

#include <xcb/xcb.h>
// The keyboard extension's header names a field `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace pm {

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> Own(T* reply) { return Reply<T>(reply, &std::free); }

xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
    const auto reply = Own(xcb_intern_atom_reply(
        x, xcb_intern_atom(x, false, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Whether the window manager lists `wanted` among the hints it follows.
bool WindowManagerSupports(xcb_connection_t* x, xcb_window_t root, xcb_atom_t wanted) {
    const auto reply = Own(xcb_get_property_reply(
        x, xcb_get_property(x, false, root, Atom(x, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096),
        nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

// _NET_FRAME_EXTENTS: left, right, top, bottom, in device pixels.
std::optional<QMargins> FrameExtents(xcb_connection_t* x, xcb_window_t window, xcb_atom_t atom) {
    const auto reply = Own(xcb_get_property_reply(
        x, xcb_get_property(x, false, window, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                    static_cast<int>(v[3]));
}

xcb_connection_t* X11Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

QMargins Logical(QMargins device, const QWidget* window) {
    const qreal ratio = window->devicePixelRatioF();
    auto logical = [ratio](int px) { return static_cast<int>(std::lround(px / ratio)); };
    return QMargins(logical(device.left()), logical(device.top()), logical(device.right()),
                    logical(device.bottom()));
}

} // namespace

std::optional<QMargins> ReportedFrameMargins(const QWidget* window) {
    // Qt's own idea of an X11 frame lags behind the window manager's, and
    // while the window is being framed it can be nonsense.
    if (xcb_connection_t* x = X11Connection()) {
        const auto id = static_cast<xcb_window_t>(window->internalWinId());
        if (!id)
            return std::nullopt;
        const std::optional<QMargins> device = FrameExtents(x, id, Atom(x, "_NET_FRAME_EXTENTS"));
        return device ? std::optional(Logical(*device, window)) : std::nullopt;
    }
    return QtFrameMargins(window);
}

void AskForRepeatsAsPresses() {
    xcb_connection_t* x = X11Connection();
    if (!x)
        return;
    // Qt has already taken the keyboard extension into use on its connection.
    const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const auto reply = Own(xcb_xkb_per_client_flags_reply(
        x, xcb_xkb_per_client_flags(x, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
}

std::optional<std::bitset<256>> KeysDownNow() {
    xcb_connection_t* x = X11Connection();
    if (!x)
        return std::nullopt;
    const auto reply = Own(xcb_query_keymap_reply(x, xcb_query_keymap(x), nullptr));
    if (!reply)
        return std::nullopt;
    // One bit a key code, the lowest bit of the first byte for code 0.
    std::bitset<256> down;
    for (std::size_t code = 0; code < down.size(); ++code)
        down[code] = (reply->keys[code / 8] >> (code % 8)) & 1;
    return down;
}

QMargins AnnouncedFrameMargins(QWidget* window) {
    xcb_connection_t* x = X11Connection();
    if (!x)
        return {};
    const auto id = static_cast<xcb_window_t>(window->winId()); // made now if not yet
    const auto tree = Own(xcb_query_tree_reply(x, xcb_query_tree(x, id), nullptr));
    if (!tree)
        return {};
    const xcb_atom_t request = Atom(x, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(x, "_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE ||
        !WindowManagerSupports(x, tree->root, request))
        return {};

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(x, false, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x);

    // The window manager sets the property as soon as it reads the request.
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 200ms;
    do {
        if (const std::optional<QMargins> device = FrameExtents(x, id, extents))
            return Logical(*device, window);
        std::this_thread::sleep_for(1ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

} // namespace pm
