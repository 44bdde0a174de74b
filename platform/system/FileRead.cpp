// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/FileRead.h"

namespace platform {

// A folder has no SystemError of its own. Missing is mapped to a Missing error with code 0, so it
// shares the error texts.
std::string germanReason(const FileContent& content) {
    if (content.state == FileState::Folder)
        return "An ihrer Stelle liegt ein Ordner";
    if (content.state == FileState::Missing)
        return germanReason(SystemError{ErrorKind::Missing, 0});
    return germanReason(content.error);
}

} // namespace platform
