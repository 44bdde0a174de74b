// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running copy of a program per user, per desktop and per settings
// folder: the first start claims a name, a second start finds it taken, asks
// the first to show itself and ends. A start on another desktop (another X
// display or Wayland display, another Windows session) or with another
// settings folder is a first start of its own, with a window of its own
// where the user sees it.
//
// POSIX systems: a local socket (on Linux in the abstract namespace, so no
// file stays behind) whose name holds the user's number and a mark of the
// display and the settings folder; the first start listens, a second
// connects. Windows: a named event in the session's namespace whose name
// holds the mark of the settings folder; a second start sets it, and lets
// the first take the foreground.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class SingleInstance {
  public:
    enum class Role {
        First,  // this is the only copy: it runs and listens for later starts
        Second, // another copy runs and was asked to show itself: end now
        Alone,  // the name could be neither claimed nor reached: run anyway
    };

    // `name` tells the program apart, e.g. "de.kelvoran_gruppe.sarnhold";
    // `settingsFolder` is the folder whose settings this copy works on.
    explicit SingleInstance(std::string_view name,
                            const std::filesystem::path& settingsFolder = {});
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance();

    Role role() const noexcept { return m_role; }

    // For the first copy: what the window system watches; it turns readable
    // (POSIX: a socket descriptor) or signalled (Windows: an event handle)
    // when a later start asked to be shown. -1 otherwise.
    std::intptr_t wakeHandle() const noexcept { return m_handle; }

    // For the first copy: takes every request waiting; true when there was one.
    bool takeRequests();

  private:
    Role m_role = Role::Alone;
    std::intptr_t m_handle = -1;
};

namespace detail {

// The mark of one copy's surroundings in the name it claims: 16 hexadecimal
// digits of a checksum over `scope` (the display and the settings folder,
// one text), short enough for any name the system allows.
std::string singleInstanceMark(std::string_view scope);

// The settings folder as it goes into the mark: absolute, without "." and
// "..", so that two ways of writing one folder give one copy.
std::string settingsFolderScope(const std::filesystem::path& settingsFolder);

} // namespace detail

} // namespace platform
