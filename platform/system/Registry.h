// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a text value of the Windows registry, where other programs (Steam)
// say where they are installed. Systems without a registry have no values.

#include <optional>
#include <string>

namespace platform {

enum class RegistryRoot {
    CurrentUser,  // HKEY_CURRENT_USER
    LocalMachine, // HKEY_LOCAL_MACHINE
};

// The text of `value` under `key` (e.g. "Software\\Valve\\Steam"), as UTF-8;
// a value holding environment variables comes with them expanded. Nothing
// when the key or the value is missing, is no text, is longer than 32767
// characters or cannot be read, and always on systems without a registry.
std::optional<std::string> readRegistryString(RegistryRoot root, const std::string& key,
                                              const std::string& value);

} // namespace platform
