// Times how long programs take from their start until their first window is
// mapped on the X display, for comparing the start of two programs side by
// side:
//
//   window_map_timer ROUNDS PROGRAM_A [ARGS...] -- PROGRAM_B [ARGS...]
//
// Each round starts A, waits for its first top-level window to be mapped,
// ends it, then does the same with B, so both meet the same load on the
// machine. Prints the median and the quartiles of each and the ratio of the
// medians (A over B). Needs a display (DISPLAY), e.g. under xvfb-run.
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Waits for a MapNotify of a child of the root window; returns false when
// none comes within `timeoutSeconds`.
bool waitForMap(Display* display, double deadline) {
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                return true;
            }
        }
        const double left = deadline - now();
        if (left <= 0) {
            return false;
        }
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, static_cast<int>(left * 1000) + 1);
    }
}

// Starts `argv`, returns the seconds until its first window is mapped, or a
// negative number when it fails.
double timeOne(Display* display, const std::vector<char*>& argv) {
    XSync(display, True); // drop events of earlier rounds
    const double start = now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return -1;
    }
    if (child == 0) {
        execvp(argv[0], argv.data());
        std::perror(argv[0]);
        _exit(127);
    }
    const bool mapped = waitForMap(display, start + 20.0);
    const double seconds = now() - start;
    kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Let the server forget the window before the next start.
    XSync(display, True);
    usleep(100'000);
    return mapped ? seconds : -1;
}

double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return values[below] * (1 - fraction) + values[above] * fraction;
}

void report(const char* name, const std::vector<double>& times) {
    std::printf("%-40s median %7.1f ms   quartiles %7.1f .. %7.1f ms   (%zu runs)\n", name,
                quantile(times, 0.5) * 1e3, quantile(times, 0.25) * 1e3,
                quantile(times, 0.75) * 1e3, times.size());
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> a;
    std::vector<char*> b;
    int rounds = 0;
    if (argc > 1) {
        rounds = std::atoi(argv[1]);
    }
    bool second = false;
    for (int i = 2; i < argc; ++i) {
        if (!second && std::strcmp(argv[i], "--") == 0) {
            second = true;
        } else {
            (second ? b : a).push_back(argv[i]);
        }
    }
    if (rounds < 1 || a.empty() || b.empty()) {
        std::fprintf(stderr, "usage: %s ROUNDS PROGRAM_A [ARGS...] -- PROGRAM_B [ARGS...]\n",
                     argv[0]);
        return 2;
    }
    a.push_back(nullptr);
    b.push_back(nullptr);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display (DISPLAY not set?)\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    // One round of each first, untimed, so that both find the files they
    // read in the page cache.
    if (timeOne(display, a) < 0 || timeOne(display, b) < 0) {
        std::fprintf(stderr, "a program showed no window\n");
        return 1;
    }
    std::vector<double> timesA;
    std::vector<double> timesB;
    for (int round = 0; round < rounds; ++round) {
        const double ta = timeOne(display, a);
        const double tb = timeOne(display, b);
        if (ta < 0 || tb < 0) {
            std::fprintf(stderr, "a program showed no window\n");
            return 1;
        }
        timesA.push_back(ta);
        timesB.push_back(tb);
    }
    report(a[0], timesA);
    report(b[0], timesB);
    std::printf("ratio of the medians: %.2f\n", quantile(timesA, 0.5) / quantile(timesB, 0.5));
    XCloseDisplay(display);
    return 0;
}
