// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a program keeps the user's settings.

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The folder in which programs keep the current user's settings, each in a
// folder of its own below it: $XDG_CONFIG_HOME when it is an absolute path,
// else ~/.config (the home folder from $HOME or the user database) on POSIX
// systems; %APPDATA% on Windows. A relative ".config" when no home is known.
std::filesystem::path userSettingsFolder();

// The folder of one program's settings below userSettingsFolder(), named as
// the system's custom has it: "Sarnhold" gives ~/.config/sarnhold on POSIX
// systems and %APPDATA%\Sarnhold on Windows.
std::filesystem::path programSettingsFolder(std::string_view program);

// The drive root in which earlier Windows versions of the launcher kept their
// files ("C:/"); nothing on systems without drive letters.
std::optional<std::filesystem::path> legacySettingsFolder();

} // namespace platform
