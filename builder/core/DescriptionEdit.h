// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Changing a description.ext that someone else wrote, in place: the values
// the user changed in the form are replaced where they stand, and every other
// byte of the file stays as it was.
//
// The file is cut into a lossless list of tokens (blanks, line ends, both
// kinds of comments, preprocessor lines, strings, words and punctuation);
// joined, the tokens give the file again. The mission's syntax tree (see
// Mission.h) finds each key the form knows with the byte span of its value,
// so an edit is a list of replaced spans. These functions edit one file on
// its own, its includes unread.

#include "builder/core/MissionSettings.h"
#include "builder/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

// The kinds of pieces a description file is cut into.
enum class DescriptionTokenKind : std::uint8_t {
    Blank,        // spaces and tabs
    LineEnd,      // LF, CR LF or a lone CR
    LineComment,  // "//" up to the line end
    BlockComment, // "/*" up to "*/" or the end of the file
    Directive,    // a preprocessor line "#..." with its continued lines
    String,       // "..." with "" for a quote inside
    Word,         // anything else up to a blank, a line end or punctuation
    Punctuation,  // one of { } [ ] ; = : ,
    ByteOrderMark // the three bytes of UTF-8's byte order mark at the start
};

// Sixteen bytes a token: a mission's files are read up to 4 MiB each, far
// below what 32 bits of offset hold.
struct DescriptionToken {
    DescriptionTokenKind kind;
    std::uint32_t begin = 0; // byte offsets into the file
    std::uint32_t end = 0;
    int line = 1; // the line the token starts on
};

// The file cut into tokens; their spans cover every byte once, in order.
std::vector<DescriptionToken> tokenizeDescription(std::string_view bytes);

// Where a key the form knows cannot be changed safely: one German sentence
// each, naming the line, the key and why ("steht zwischen #if und #endif",
// "ist mehrfach gesetzt", ...). Empty for a file of plain keys.
std::vector<std::string> uneditableKeys(std::string_view bytes);

// The outcome of an edit in place.
struct DescriptionEdit {
    std::string bytes; // the whole file after the edit
    // One German sentence for every change the form holds that stays out of
    // the file, because its key stands where it cannot be changed safely.
    std::vector<std::string> notWritten;
    // How many changed values went into the file.
    int changed = 0;
};

// Applies to `original` (the file's bytes) the changes from `before` (the
// form as read from the file) to `after` (the form now), for the mission
// type `kind`: only the fields `kind` writes and that differ between the two.
// Keeps the file's encoding (Windows-1252, UTF-8 with or without byte order
// mark), its line ends and the form of each value (quotes or none, the
// spelling of a flag). A key the file lacks is added inside its class or
// after the last key the form knows; a weapon or magazine set to 0 loses its
// class entry where that entry holds nothing else. Fails only on a value the
// file's encoding cannot hold, naming the field.
Result<DescriptionEdit> editDescription(std::string_view original, const MissionSettings& before,
                                        const MissionSettings& after, MissionKind kind);

// A text as it goes between double quotes in the file: every quote doubled.
std::string doubledQuotes(std::string_view text);

} // namespace builder
