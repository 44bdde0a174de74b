// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and prints, in milliseconds, how long it took until its
// first window appeared on the X server (the MapNotify of a top-level
// window), then ends the program. tools/bench-startup runs it many times.
//   time_to_mapped <program> [arguments...]
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Deleter for the unique_ptr below, so the X connection is closed on every return once it has been
// opened, the early error exits included.
struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: time_to_mapped <Programm> [Argumente...]\n");
        return 2;
    }
    // xcb_connect with null arguments reads the display from DISPLAY. It returns a connection
    // object even when it fails, so failure is tested with xcb_connection_has_error and not
    // against null.
    std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get())) {
        std::fprintf(stderr, "keine Verbindung zum X-Server (DISPLAY)\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The root window is watched for substructure changes before the fork. Otherwise a fast
    // program could map its window before the subscription and the MapNotify would be missed. The
    // flush sends the request at once.
    xcb_change_window_attributes(connection.get(), root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection.get());

    // The clock starts before fork, so the time includes fork and exec.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        // Only a failed exec returns here. _exit(127) ends the child without running the parent's
        // exit handlers or flushing its copied stdio buffers.
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }

    const auto deadline = start + std::chrono::seconds(30);
    double milliseconds = -1;
    pollfd wait{xcb_get_file_descriptor(connection.get()), POLLIN, 0};
    // All queued events are drained first. Then the loop waits on the connection's descriptor for
    // at most 100 ms, so the 30-second deadline is checked even when no events come.
    while (milliseconds < 0 && std::chrono::steady_clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection.get())) {
            // Masking off the high bit lets a MapNotify sent with SendEvent count as well.
            // Override-redirect windows bypass the window manager and are skipped. Only the first
            // match is timed.
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect &&
                milliseconds < 0)
                milliseconds = std::chrono::duration<double, std::milli>(
                                   std::chrono::steady_clock::now() - start)
                                   .count();
            // Each event from xcb_poll_for_event is malloc'd and must be freed here, including
            // those after the match.
            std::free(event);
        }
        if (milliseconds < 0)
            poll(&wait, 1, 100);
    }
    // The child is ended and reaped whether a window appeared or not, so no zombie is left.
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (milliseconds < 0) {
        std::fprintf(stderr, "%s: kein Fenster erschienen\n", argv[1]);
        return 1;
    }
    std::printf("%.1f\n", milliseconds);
    return 0;
}
