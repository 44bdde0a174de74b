#pragma once
// The system's own steps of replacing files, for FileReplace.cpp, which runs
// them in the same order on every system: check every target, write every
// new content beside its target, then rename each over its target. One
// implementation per system in FileReplace_posix.cpp and FileReplace_win.cpp.

#include "platform/system/FileReplace.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform::detail {

// What a new file takes over from the one it replaces: the permission bits
// on POSIX systems, the kept attributes on Windows.
using KeptProperties = std::optional<std::uint32_t>;

inline ReplaceResult failedReplace(ReplaceProblem problem, std::size_t index,
                                   const std::filesystem::path& target, SystemError error = {}) {
    return {problem, index, target, error};
}

// What stands in the way of replacing `target`, if anything; `kept` gets what
// the new file takes over from the old one. Nothing on disk changes.
std::optional<ReplaceResult> checkTarget(std::size_t index, const std::filesystem::path& target,
                                         KeptProperties& kept);

// The complete new content beside its target, removed again unless renamed.
class PendingFile {
  public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    // Writes `bytes` into a new file beside `target` and flushes it to the drive.
    SystemError write(const std::filesystem::path& target, std::string_view bytes,
                      const KeptProperties& kept);
    // Gives the written file the name `target`.
    SystemError rename(const std::filesystem::path& target);

  private:
    std::filesystem::path m_temporary;
};

} // namespace platform::detail
