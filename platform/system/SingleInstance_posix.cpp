// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// The graphical session the window shows in: the Wayland display where the
// program draws through one, else the X display without its screen number
// (":0" and ":0.0" are one display).
std::string displayScope() {
    const char* const platformName = std::getenv("QT_QPA_PLATFORM");
    const std::string_view chosen = platformName ? platformName : "";
    const char* const wayland = std::getenv("WAYLAND_DISPLAY");
    const char* const x = std::getenv("DISPLAY");
    const bool useWayland = wayland && *wayland && !chosen.starts_with("xcb") &&
                            (chosen.empty() || chosen.starts_with("wayland"));
    if (useWayland) {
        std::string name = wayland;
        if (name.front() != '/')
            if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
                name = std::string(runtime) + "/" + name;
        return "wayland " + name;
    }
    if (x && *x) {
        std::string name = x;
        const std::size_t colon = name.rfind(':');
        if (colon != std::string::npos) {
            if (const std::size_t dot = name.find('.', colon); dot != std::string::npos)
                name.erase(dot);
            if (name.starts_with("unix:"))
                name.erase(0, 4);
        }
        return "x " + name;
    }
    return chosen.empty() ? std::string() : "qpa " + std::string(chosen);
}

// The socket's address: on Linux in the abstract namespace (a leading zero
// byte), elsewhere a file in the temporary folder; either way with the
// user's number and the mark of display and settings folder, so each user,
// desktop and folder has a copy of its own.
socklen_t addressOf(std::string_view name, const std::filesystem::path& settingsFolder,
                    sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string id =
        std::string(name) + "." + std::to_string(::getuid()) + "." +
        detail::singleInstanceMark(displayScope() + "\n" +
                                   detail::settingsFolderScope(settingsFolder));
#ifdef __linux__
    const std::string path = std::string(1, '\0') + id;
#else
    const std::string path = "/tmp/" + id;
#endif
    const std::size_t length = std::min(path.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path, path.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);
}

int newSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

} // namespace

SingleInstance::SingleInstance(std::string_view name,
                               const std::filesystem::path& settingsFolder) {
    sockaddr_un address;
    const socklen_t length = addressOf(name, settingsFolder, address);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int listener = newSocket();
        if (listener < 0)
            return;
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
            ::listen(listener, 8) == 0) {
            ::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) | O_NONBLOCK);
            m_handle = listener;
            m_role = Role::First;
            return;
        }
        ::close(listener);
        if (errno != EADDRINUSE)
            return;
        const int asker = newSocket();
        if (asker < 0)
            return;
        if (::connect(asker, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
            // The connection is the request; the first copy may close it
            // before these bytes arrive, which must not end this process.
            const char request[] = "zeigen\n";
            (void)::send(asker, request, sizeof request - 1, MSG_NOSIGNAL);
            ::close(asker);
            m_role = Role::Second;
            return;
        }
        ::close(asker);
#ifndef __linux__
        // A file left by a copy that died: nobody listens on it any more.
        if (errno == ECONNREFUSED)
            ::unlink(address.sun_path);
#endif
    }
}

SingleInstance::~SingleInstance() {
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
}

bool SingleInstance::takeRequests() {
    bool any = false;
    for (;;) {
        const int asker = ::accept4(static_cast<int>(m_handle), nullptr, nullptr, SOCK_CLOEXEC);
        if (asker < 0)
            return any;
        ::close(asker);
        any = true;
    }
}

} // namespace platform
