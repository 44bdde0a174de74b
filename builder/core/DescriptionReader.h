// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a mission's description.ext back into the builder's inputs: files
// this program wrote, and hand-written ones as far as they hold the keys the
// form knows.

#include "builder/core/MissionSettings.h"
#include "builder/core/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

struct ReadDescription {
    // The form's inputs: start values where the file says nothing.
    MissionSettings settings;
    // One German sentence for every entry the form cannot hold and leaves
    // out (a class of no catalogue row, a flag other than 0/1/true/false,
    // a value with a control character, a key the form does not know).
    std::vector<std::string> leftOut;
    // How many lines of the file the form cannot write again: lines with
    // anything beside the known keys and classes, such as comments,
    // "#include" lines or unknown classes. 0 for a file this program wrote.
    int linesNotKept = 0;
    // One German sentence for every key the form knows that stands where
    // it cannot be changed safely, so it stays as it is when the file is
    // edited (inside #if, from a macro, set twice, a value holding "{").
    std::vector<std::string> uneditable;
    // Further German notes on the file: a class or comment left open, a
    // missing semicolon.
    std::vector<std::string> notes;
    // True when the file sets a player count (minPlayers or maxPlayers).
    bool hasPlayerCounts = false;
    // True when the file is one this program wrote, letter for letter.
    bool writtenByThisProgram = false;
};

// Reads the bytes of a description.ext (Windows-1252, or UTF-8 with or
// without a byte order mark; CR LF, LF or CR alone). The
// mission type comes from the file: the program's own header line tells it,
// for a hand-written file a "class Header" or a respawn key means
// multiplayer, anything else singleplayer. Never fails.
ReadDescription readDescription(std::string_view bytes);

// Reads the description file `file`. Fails with a German message when it is
// missing, unreadable, a folder or larger than a description file can be.
// `bytes`, where given, receives the bytes read.
Result<ReadDescription> readDescriptionFile(const std::filesystem::path& file,
                                            std::string* bytes = nullptr);

} // namespace builder
