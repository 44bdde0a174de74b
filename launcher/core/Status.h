// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the launcher core reports failures: as values carrying a German message
// that the window can show as it is. The core never throws out of its
// interface, never prints and never ends the program.

#include <string>

namespace launcher {

// Outcome of an operation that returns nothing: an empty `error` means success.
struct Status {
    std::string error; // German, ready to show; empty on success

    bool ok() const noexcept { return error.empty(); }
};

// Outcome of an operation that returns a value; `value` is meaningful only when ok().
template <typename T> struct Result {
    T value{};
    std::string error; // German, ready to show; empty on success

    bool ok() const noexcept { return error.empty(); }
};

} // namespace launcher
