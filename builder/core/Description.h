// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's mission description file description.ext: its text, composed
// from the builder's inputs and the catalogue, and writing it in one piece.

#include "builder/core/MissionSettings.h"
#include "builder/core/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace builder {

// The class entry of one catalogue row (five lines, each ending in CR LF), or
// an empty text when the count, read as a number, is not greater than 0. The
// count text goes into the entry unchanged. Fails when the count does not read
// as a number; the message names the class and the text as typed.
Result<std::string> formatClassEntry(std::string_view className, std::string_view countText);

// The complete text of description.ext for `kind` (Singleplayer or
// Multiplayer), UTF-8 with CR LF after every line. Fails, naming the field or
// row and the offending text, on a count that does not read as a number or on
// a character that the file's code page (Windows-1252) cannot hold. Inputs the
// chosen variant does not write are not looked at.
Result<std::string> composeDescription(const MissionSettings& settings, MissionKind kind);

// Composes the text and replaces "description.ext" in `workingDirectory` with
// it, in Windows-1252. The file is replaced whole or not at all: on any
// failure the old file stays as it was and no temporary file is left behind.
Status writeDescriptionFile(const MissionSettings& settings, MissionKind kind,
                            const std::filesystem::path& workingDirectory);

// Replaces "description.ext" in `workingDirectory` with `bytes` as they are,
// whole or not at all, as writeDescriptionFile does, but only while the file
// still holds `editedFrom`, the bytes the edit was made from: the check and
// the replacement hold the folder's lock together, so a change another
// program made after they were read is never written over. Fails, changing
// nothing, when the file holds anything else.
Status replaceDescriptionFile(const std::filesystem::path& workingDirectory,
                              std::string_view editedFrom, std::string_view bytes);

} // namespace builder
