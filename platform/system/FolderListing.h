// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names directly in one folder, as the system lists them.

#include "platform/system/SystemError.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct FolderNames {
    std::vector<std::string> names; // without path, in the system's order
    SystemError error;              // why the folder could not be listed

    bool ok() const noexcept { return !error.failed(); }
};

// The folders and ordinary files directly in `folder`, links counting as what
// they lead to (a broken link is left out), neither "." nor "..", and no
// hidden entries: on POSIX systems names beginning with a dot, on Windows
// entries marked hidden or system. Names come as UTF-8; on systems whose names
// are bytes (Linux) the bytes come as they are, even where they are not valid
// UTF-8. On a failure no names are returned.
FolderNames listFolder(const std::filesystem::path& folder);

} // namespace platform
