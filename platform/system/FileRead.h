// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a whole file, with every way it can turn out told apart: a file
// that cannot be read must never look like an empty or a missing one.

#include "platform/system/SystemError.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace platform {

enum class FileState {
    Missing,    // no file of that name (nor anything else in its place)
    Read,       // the whole content is in `bytes`
    Unreadable, // it exists but cannot be read; `error` says why
    Folder,     // a folder stands in the file's place
};

struct FileContent {
    FileState state = FileState::Missing;
    std::string bytes; // the file's bytes, exactly, when Read; else empty
    SystemError error; // why, when Unreadable (kind None for the others)
};

// Reads all bytes of `file`, in binary, without any conversion of line ends.
// Never blocks on something that is not a plain file (a FIFO reads as
// Unreadable). Running out of memory is Unreadable with OutOfMemory.
//
// A file larger than `maxBytes` is Unreadable with FileTooLarge; its size is
// checked before anything is read, and a file growing past the limit while it
// is read is refused the same way, so a hostile file costs neither time nor
// memory.
FileContent readWholeFile(const std::filesystem::path& file,
                          std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max());

// The same outcome as readWholeFile without reading the content: Read means
// that the file exists and could be opened for reading.
FileContent probeFile(const std::filesystem::path& file);

// The German reason of an outcome that is neither Read nor Missing
// ("An ihrer Stelle liegt ein Ordner", or the reason of `error`).
std::string germanReason(const FileContent& content);

} // namespace platform
