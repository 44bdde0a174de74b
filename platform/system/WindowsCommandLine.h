// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line a Windows program gets, as Windows (and Wine, which runs
// Windows programs elsewhere) builds it from the program and its arguments.
// Plain text work, no system call: a Windows game started on another system
// gets the same line and the same limit.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The most characters (UTF-16 code units) of a Windows command line, without
// its ending NUL: CreateProcessW takes 32,767 with the NUL.
inline constexpr std::size_t windowsCommandLineLimit = 32766;

// One argument as it stands in a Windows command line so that the C runtime
// gives it back unchanged: as it is when it holds no blank, tab or double
// quote and is not empty; else in double quotes (only where it holds a blank
// or tab or is empty), a quote inside escaped with a backslash and the
// backslashes right before a quote (or before the closing one) doubled.
std::string windowsArgument(std::string_view argument);

// The length in UTF-16 code units of the command line built from `argv` (the
// program first): each windowsArgument, one blank between them. Bytes that
// are no UTF-8 count one each.
std::size_t windowsCommandLineLength(const std::vector<std::string>& argv);

// The name a Windows program under Wine sees for a file of this system: the
// root as drive Z:, "/" as "\". Paths that are no absolute POSIX paths are
// returned as they are.
std::string wineDosPath(std::string_view path);

} // namespace platform
