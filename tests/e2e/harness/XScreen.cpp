/*
 * Reads and steers an X display over a single xcb connection, the way a pager would. Every query
 * sends its request and blocks in Fetch for the reply; Property fetches raw bytes, and Numbers and
 * Lists interpret them. A window that vanishes between two queries shows up as an empty result,
 * not an error. Orders to the window manager leave through Request, which flushes but doesn't
 * wait, so a caller sees their effect only by querying again. Atoms are looked up once and then
 * kept in a map for the life of the connection.
 */
#include "tests/e2e/harness/XScreen.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace mirvale::test {
namespace {

// A window manager does what a pager asks without guarding the focus.
constexpr std::uint32_t FROM_PAGER = 2;

// Null for a window that has gone in the meantime.
template <class Reply, class Cookie>
auto Fetch(xcb_connection_t* connection, Reply* (*receive)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
           Cookie cookie) {
    // Both the error and the reply are allocated by xcb with malloc and belong to the caller,
    // hence the free for one and the deleter for the other. Freeing a null error does nothing.
    xcb_generic_error_t* error = nullptr;
    std::unique_ptr<Reply, void (*)(void*)> reply(receive(connection, cookie, &error), std::free);
    std::free(error);
    return reply;
}

}  // namespace

CXScreen::CXScreen(const std::string& display) : m_connection(xcb_connect(display.c_str(), nullptr)) {
    // xcb_connect gives a connection object even on failure. It has to be released here, because
    // the destructor doesn't run when a constructor throws.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        throw std::runtime_error("cannot open the display " + display);
    }
    // The first screen is taken, whichever one the display name asks for.
    const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen.root;
    m_area = QRect(0, 0, screen.width_in_pixels, screen.height_in_pixels);
}

CXScreen::~CXScreen() {
    xcb_disconnect(m_connection);
}

QImage CXScreen::Screenshot(const QRect& place) const {
    // The server refuses an area that reaches outside the root window, so the image can be smaller
    // than asked: 100 pixels of width starting at x = -20 give 80.
    const QRect seen = place & m_area;
    const auto image = Fetch(m_connection, xcb_get_image_reply,
                             xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, seen.x(), seen.y(),
                                           seen.width(), seen.height(), ~0U));
    if (!image) return {};
    // This QImage only borrows the pixels inside the reply. The conversion makes a copy that
    // outlives it.
    return QImage(xcb_get_image_data(image.get()), seen.width(), seen.height(), QImage::Format_RGB32)
        .convertToFormat(QImage::Format_RGB888);
}

std::vector<ScreenWindow> CXScreen::Windows() const {
    std::vector<ScreenWindow> windows;
    for (const WindowId id : Numbers(m_root, "_NET_CLIENT_LIST_STACKING")) {
        const std::optional<QRect> place = Place(id);
        const bool minimised = Lists(id, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN");
        // A minimised window is usually unmapped and so not viewable, which is why its state is
        // enough to keep it.
        if (!place || !(minimised || IsViewable(id))) continue;
        if (Lists(id, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK")) continue;

        std::vector<std::uint32_t> pid = Numbers(id, "_NET_WM_PID");
        std::vector<std::uint32_t> edges = Numbers(id, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
        // A window without these properties gives empty lists. Padding them with zeros makes the
        // pid 0 and the frame equal to the client area.
        pid.resize(1);
        edges.resize(4);
        // QMargins takes left, top, right, bottom, hence the order 0, 2, 1, 3. Edges of 1, 1, 24,
        // 1 around a 200x100 place at (100, 100) give a 202x125 frame at (99, 76).
        windows.push_back({.id = id,
                           .pid = static_cast<int>(pid[0]),
                           .title = Property(id, "_NET_WM_NAME"),
                           .place = *place,
                           .frame = place->marginsAdded(QMargins(edges[0], edges[2], edges[1], edges[3])),
                           .minimised = minimised,
                           .onTaskbar = !Lists(id, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR")});
    }
    // The property lists windows from the bottom of the stack to the top.
    std::ranges::reverse(windows);
    return windows;
}

WindowId CXScreen::ActiveWindow() const {
    const std::vector<std::uint32_t> active = Numbers(m_root, "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

// Relies on a window manager that reparents: managed windows then sit inside its frames, and a
// direct child of the root that has a pid put itself there.
bool CXScreen::IsMenuOpen() const {
    return std::ranges::any_of(Children(m_root), [this](WindowId window) {
        // Besides menus, only tool tips are shown without the window manager.
        return IsViewable(window) && !Numbers(window, "_NET_WM_PID").empty() &&
               !Lists(window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_TOOLTIP");
    });
}

bool CXScreen::HasTray() const {
    const auto owner = Fetch(m_connection, xcb_get_selection_owner_reply,
                             xcb_get_selection_owner(m_connection, Atom("_NET_SYSTEM_TRAY_S0")));
    return owner && owner->owner != XCB_NONE;
}

std::optional<QRect> CXScreen::TrayIcon() const {
    // The first dock decides. If it holds no icon, later docks are not searched.
    for (const WindowId window : Numbers(m_root, "_NET_CLIENT_LIST")) {
        if (Lists(window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK")) return FindEmbedded(window);
    }
    return std::nullopt;
}

void CXScreen::Activate(WindowId window) const {
    Request(window, "_NET_ACTIVE_WINDOW", {FROM_PAGER});
}

void CXScreen::Close(WindowId window) const {
    // Here the time comes before the source, whereas _NET_ACTIVE_WINDOW starts with the source.
    Request(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, FROM_PAGER});
}

void CXScreen::Move(WindowId window, QPoint frameCorner) const {
    // Bits 8 and 9 say that x and y are given; the width and height bits stay clear, so the size
    // is kept. With the gravity in the low byte and the source from bit 12, the first word is
    // 0x2301.
    constexpr std::uint32_t X_AND_Y = 0x300;
    Request(window, "_NET_MOVERESIZE_WINDOW",
            {XCB_GRAVITY_NORTH_WEST | X_AND_Y | FROM_PAGER << 12, static_cast<std::uint32_t>(frameCorner.x()),
             static_cast<std::uint32_t>(frameCorner.y())});
}

bool CXScreen::ManagerObeys() const {
    Request(m_root, "_NET_NUMBER_OF_DESKTOPS", {1});
    // Read straight after the request, so a first call usually still sees the old count. Call it
    // repeatedly until it is true.
    return Numbers(m_root, "_NET_NUMBER_OF_DESKTOPS") == std::vector{1U};
}

std::uint32_t CXScreen::Atom(Text name) const {
    if (const auto known = m_mapAtom.find(name); known != m_mapAtom.end()) return known->second;
    const auto reply =
        Fetch(m_connection, xcb_intern_atom_reply, xcb_intern_atom(m_connection, false, name.size(), name.data()));
    return m_mapAtom[std::string(name)] = reply ? reply->atom : 0;
}

std::string CXScreen::Property(WindowId window, Text name) const {
    // Counted in units of four bytes, so a value is cut after 16 KiB.
    constexpr std::uint32_t LONGEST = 4096;
    const auto reply = Fetch(m_connection, xcb_get_property_reply,
                             xcb_get_property(m_connection, false, window, Atom(name), XCB_ATOM_ANY, 0, LONGEST));
    if (!reply) return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

std::vector<std::uint32_t> CXScreen::Numbers(WindowId window, Text name) const {
    const std::string bytes = Property(window, name);
    std::vector<std::uint32_t> numbers(bytes.size() / sizeof(std::uint32_t));
    // Copied because the string's bytes need not be aligned for 32-bit access. Up to three
    // trailing bytes are dropped: 10 bytes give two numbers.
    if (!numbers.empty()) std::memcpy(numbers.data(), bytes.data(), numbers.size() * sizeof(std::uint32_t));
    return numbers;
}

bool CXScreen::Lists(WindowId window, Text property, Text atom) const {
    return std::ranges::count(Numbers(window, property), Atom(atom)) != 0;
}

std::optional<QRect> CXScreen::Place(WindowId window) const {
    // The geometry's own x and y are relative to the parent, often a frame, so the corner is
    // translated to the root separately.
    const auto size = Fetch(m_connection, xcb_get_geometry_reply, xcb_get_geometry(m_connection, window));
    const auto corner = Fetch(m_connection, xcb_translate_coordinates_reply,
                              xcb_translate_coordinates(m_connection, window, m_root, 0, 0));
    if (!size || !corner) return std::nullopt;
    return QRect(corner->dst_x, corner->dst_y, size->width, size->height);
}

bool CXScreen::IsViewable(WindowId window) const {
    const auto attributes =
        Fetch(m_connection, xcb_get_window_attributes_reply, xcb_get_window_attributes(m_connection, window));
    // Viewable means that the ancestors are mapped too, not just the window itself.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<WindowId> CXScreen::Children(WindowId window) const {
    const auto tree = Fetch(m_connection, xcb_query_tree_reply, xcb_query_tree(m_connection, window));
    if (!tree) return {};
    const WindowId* first = xcb_query_tree_children(tree.get());
    return {first, first + tree->children_len};
}

std::optional<QRect> CXScreen::FindEmbedded(WindowId window) const {
    for (const WindowId child : Children(window)) {
        // The search goes depth first, and the first viewable child with this property wins.
        if (!Property(child, "_XEMBED_INFO").empty() && IsViewable(child)) return Place(child);
        if (const auto place = FindEmbedded(child)) return place;
    }
    return std::nullopt;
}

void CXScreen::Request(WindowId window, Text type, const std::vector<std::uint32_t>& data) const {
    xcb_client_message_event_t message{
        .response_type = XCB_CLIENT_MESSAGE, .format = 32, .window = window, .type = Atom(type)};
    // The message holds five words, so data must not have more. Those not given stay zero.
    std::ranges::copy(data, message.data.data32);
    // Sent to the root with these masks, the event reaches the window manager, while the window
    // field names the target.
    xcb_send_event(m_connection, false, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Without the flush the message could sit in the output buffer until a later query.
    xcb_flush(m_connection);
}

}  // namespace mirvale::test
