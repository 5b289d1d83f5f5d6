#include "platform/desktop/WindowSystem.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "platform/Text.h"

namespace mirvale {
namespace {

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
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                        ATOM_BITS, 1, &skip);
}

}  // namespace mirvale
