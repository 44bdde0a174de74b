// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Steam's key-value text, as in its libraryfolders.vdf and its app manifests
// (appmanifest_*.acf): the few values both programs look up there.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The library folders a "libraryfolders.vdf" names, in the file's order:
// the "path" of each numbered block, or (in the file's older form) each
// numbered value. Backslash escapes are undone.
std::vector<std::string> parseLibraryFolders(std::string_view vdf);

// Whether a "libraryfolders.vdf" is of the older form ("LibraryFolders" with
// numbered values, or none), which leaves out Steam's own folder, the one
// the file lies in: that folder is a library too.
bool isOlderLibraryFoldersForm(std::string_view vdf);

// The "installdir" of an app manifest; empty when it has none.
std::string parseInstallDir(std::string_view acf);

} // namespace platform
