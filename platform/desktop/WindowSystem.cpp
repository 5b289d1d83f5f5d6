#include "platform/desktop/WindowSystem.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "platform/Text.h"

namespace mirvale {
namespace {

// The sender of a request to the window manager, as the desktop's conventions number them.
constexpr std::uint32_t FROM_USER_TOOL = 2;

xcb_connection_t* X11Connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, Text name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, name.size(), name.data()), nullptr),
        std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

void PreferX11() {
    if (qEnvironmentVariableIsSet("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}

void KeepOffTaskbar(std::uintptr_t window) {
    constexpr int ATOM_BITS = 32;
    xcb_connection_t* connection = X11Connection();
    if (!connection) return;
    const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                        ATOM_BITS, 1, &skip);
}

void BringToFront(std::uintptr_t window) {
    constexpr std::uint8_t LONG_WORDS = 32;
    xcb_connection_t* connection = X11Connection();
    if (!connection) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = LONG_WORDS;
    message.window = static_cast<xcb_window_t>(window);
    message.type = Atom(connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = FROM_USER_TOOL;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

}  // namespace mirvale
