#pragma once
// Replacing a file in one piece: the bytes go to a temporary file beside the
// target, reach the disk, and the temporary file is renamed over the target.

#include "builder/core/Result.h"

#include <filesystem>
#include <string_view>

namespace builder {

// On failure the target is untouched, no temporary file is left, and the
// error carries the system's reason in German.
Status replaceFile(const std::filesystem::path& target, std::string_view bytes);

} // namespace builder
