// SPDX-License-Identifier: GPL-3.0-or-later
// POSIX systems have no registry: no value is ever found.

#include "platform/system/Registry.h"

namespace platform {

std::optional<std::string> readRegistryString(RegistryRoot, const std::string&,
                                              const std::string&) {
    return std::nullopt;
}

} // namespace platform
