// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's mission description file description.ext: its text, composed
// from the builder's inputs and the catalogue, and writing it in one piece.

#include "builder/core/MissionSettings.h"
#include "builder/core/Result.h"

#include <filesystem>
#include <optional>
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

// The name of the mission's description file in `folder`: the spelling of
// the one that is there in any letter case ("Description.ext"; the exact
// "description.ext" where two spellings stand side by side), or
// "description.ext" where there is none.
std::string descriptionFileName(const std::filesystem::path& folder);

// Composes the text and replaces the description file in `workingDirectory`
// (named as descriptionFileName says) with it, in Windows-1252. The file is
// replaced whole or not at all: on any failure the old file stays as it was
// and no temporary file is left behind.
Status writeDescriptionFile(const MissionSettings& settings, MissionKind kind,
                            const std::filesystem::path& workingDirectory);

// Replaces the description file `file` with `bytes` as they are, whole or
// not at all, as writeDescriptionFile does, but only while the file still
// holds exactly `editedFrom`, the bytes it was opened with: the check and
// the replacement hold the folder's lock together, so a change another
// program made after opening is never written over. Fails with a German
// message, changing nothing, when the file holds anything else, has grown,
// or is gone.
Status replaceDescriptionFile(const std::filesystem::path& file, std::string_view editedFrom,
                              std::string_view bytes);

// Why `text` cannot stand in a description file as the value of the field
// `fieldName`: it holds a control character, or, for a file in Windows-1252
// (`windows1252`), a character that code page lacks. Nothing when it can.
std::optional<Error> fieldTextProblem(std::string_view text, std::string_view fieldName,
                                      bool windows1252);

// Why `countText` is no count for the catalogue row `className`; `tab`
// names the tab in the message ("Waffen"). Nothing when it reads.
std::optional<Error> countTextProblem(std::string_view className, std::string_view countText,
                                      std::string_view tab);

// Why `text` is no time in seconds for the field `fieldName`: a delay is
// digits, with a fraction after "." perhaps, and nothing else (not "",
// "1e3", "-0" or " 5"). Nothing when it is one.
std::optional<Error> delayTextProblem(std::string_view text, std::string_view fieldName);

} // namespace builder
