// SPDX-License-Identifier: GPL-3.0-or-later
// Asks a window to close as a window manager does when the user clicks its
// close box: a WM_DELETE_WINDOW message of the WM_PROTOCOLS kind, which the
// program answers like any close request of its user.
//   close_window WINDOW_ID
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Deleter for the connection, so that every return after xcb_connect also disconnects.
struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// Interns `name` with only_if_exists 0, so the server creates the atom if it does not have it yet.
// A failed request gives no reply, which turns into XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    // Base 0 takes decimal, "0x" hex or leading-zero octal, e.g. "0x3a00007". Trailing characters,
    // an empty argument (read as 0) and window 0 are all refused.
    const unsigned long window = argc == 2 ? std::strtoul(argv[1], &end, 0) : 0;
    if (argc != 2 || !end || *end != '\0' || window == 0) {
        std::fprintf(stderr, "Aufruf: close_window FENSTERNUMMER\n");
        return 2;
    }
    // xcb_connect reads DISPLAY and returns a connection in an error state rather than null, so
    // the check below is needed.
    std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get())) {
        std::fprintf(stderr, "keine Verbindung zum X-Server (DISPLAY)\n");
        return 1;
    }
    const xcb_atom_t protocols = atom(connection.get(), "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(connection.get(), "WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) {
        std::fprintf(stderr, "der X-Server kennt WM_PROTOCOLS nicht\n");
        return 1;
    }
    // Format 32 makes the data32 words the payload: the protocol asked for first, then the
    // timestamp.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = protocols;
    message.data.data32[0] = deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With no propagation and an empty event mask, X delivers the event to the client that created
    // the window. The checked form lets xcb_request_check report a BadWindow or similar error.
    const xcb_void_cookie_t sent =
        xcb_send_event_checked(connection.get(), 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&message));
    if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(connection.get(), sent), &std::free);
        error) {
        std::fprintf(stderr, "Fenster %lu: X-Fehler %d\n", window, error->error_code);
        return 1;
    }
    return 0;
}
