// SPDX-License-Identifier: GPL-3.0-or-later
// A file the program wrote, then edited by hand as a person would: key lines
// reordered and recased, blanks around "=", semicolons added, comments of
// both kinds between lines and after values, LF and CR LF mixed. The reader
// must find the same inputs (the composer writes the same text from them)
// and count exactly the lines with a comment as not kept. The editor then
// changes some values of that hand-edited file: written unchanged it keeps
// every byte, and changed it keeps every comment line and reads back with the
// new values. The input is a builder record as in MissionInput.h; the edits
// are chosen from a hash of it.

#include "FuzzSupport.h"
#include "MissionInput.h"

#include "builder/core/Description.h"
#include "builder/core/DescriptionEdit.h"
#include "builder/core/DescriptionReader.h"
#include "platform/system/Windows1252.h"

#include <cctype>
#include <random>

using namespace builder;

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// "key = value" outside the classes: its key's end, or 0.
std::size_t keyEnd(const std::string& line) {
    const std::size_t eq = line.find(" = ");
    if (eq == std::string::npos || line.starts_with("//"))
        return 0;
    return eq;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MissionSettings input = fuzz::missionFrom(data, size);
    const MissionKind kind = input.kind;
    if (kind == MissionKind::Unset)
        return 0;
    const Result<std::string> composed = composeDescription(input, kind);
    if (!composed.ok())
        return 0;
    // Only texts a hand-written file can hold as well: the general reader
    // must give the composer's text back from it.
    {
        const ReadDescription plain =
            readDescription("\r\n" + platform::toWindows1252(composed.value()).bytes);
        const Result<std::string> again = composeDescription(plain.settings, kind);
        if (plain.settings.kind != kind || !again.ok() || again.value() != composed.value())
            return 0;
    }
    std::mt19937 random(static_cast<unsigned>(std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(data), size))));
    auto chance = [&](int in) {
        return std::uniform_int_distribution<int>(0, in - 1)(random) == 0;
    };

    std::vector<std::string> lines = splitLines(composed.value());
    // Reordered: the key lines outside the classes swap places.
    std::vector<std::size_t> slots;
    int depth = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view bare(lines[i]);
        while (bare.starts_with(' '))
            bare.remove_prefix(1);
        depth += bare == "{" ? 1 : bare == "};" ? -1 : 0;
        if (depth == 0 && keyEnd(lines[i]) > 0 && lines[i][0] != ' ')
            slots.push_back(i);
    }
    for (std::size_t k = slots.size(); k > 1; --k)
        std::swap(lines[slots[k - 1]],
                  lines[slots[std::uniform_int_distribution<std::size_t>(0, k - 1)(random)]]);
    std::vector<std::string> edited;
    int commentLines = 0;
    for (const std::string& original : lines) {
        std::string line = original;
        if (line.starts_with("//"))
            ++commentLines; // the composer's own heading comments
        if (chance(6)) {
            edited.push_back(chance(2) ? "// von Hand" : "/* Notiz */");
            ++commentLines;
        }
        if (const std::size_t end = keyEnd(line); end > 0) {
            std::size_t begin = 0;
            while (begin < end && line[begin] == ' ')
                ++begin;
            for (std::size_t i = begin; i < end; ++i) {
                const unsigned char c = static_cast<unsigned char>(line[i]);
                line[i] = static_cast<char>(chance(2) ? std::toupper(c) : std::tolower(c));
            }
            static const char* const blanks[] = {"=", " =", "= ", "\t=\t", "  =  "};
            line = line.substr(0, end) + blanks[random() % 5] + line.substr(end + 3);
            if (chance(2))
                line += ";";
            if (chance(5)) {
                line += chance(2) ? " // Wert" : " /* Wert */";
                ++commentLines;
            }
        }
        edited.push_back(line);
    }
    if (chance(4)) {
        edited.push_back("/* am Ende */");
        ++commentLines;
    }
    std::string text;
    for (const std::string& line : edited)
        text += line + (chance(2) ? "\r\n" : "\n");
    const std::string bytes = platform::toWindows1252(text).bytes;

    const ReadDescription read = readDescription(bytes);
    fuzz::check(!read.writtenByThisProgram && read.settings.kind == kind,
                "a hand-edited file keeps its mission type", [&] { return fuzz::shown(bytes); });
    const Result<std::string> again = composeDescription(read.settings, kind);
    fuzz::check(again.ok() && again.value() == composed.value(),
                "the reader finds every input in the hand-edited file",
                [&] { return fuzz::shown(bytes); });
    fuzz::check(read.linesNotKept == commentLines,
                "exactly the lines with a comment are counted as not kept", [&] {
                    return std::to_string(read.linesNotKept) +
                           " != " + std::to_string(commentLines) + "\n" + fuzz::shown(bytes);
                });

    // The editor, on the same hand-edited file; a value of several words
    // is no plain value and stays out of this part.
    if (!uneditableKeys(bytes).empty())
        return 0;
    const Result<DescriptionEdit> same = editDescription(bytes, read.settings, read.settings, kind);
    fuzz::check(same.ok() && same.value().bytes == bytes,
                "written unchanged, the hand-edited file keeps every byte",
                [&] { return fuzz::shown(bytes); });
    MissionSettings after = read.settings;
    after.showMap = !after.showMap;
    after.onLoadMissionTime = !after.onLoadMissionTime;
    after.maxScore = after.maxScore == "17" ? "18" : "17";
    after.onLoadMission = chance(2) ? "Der \"Adler\" fliegt" : "Sturm";
    if (kind == MissionKind::Multiplayer)
        after.maxPlayers = after.maxPlayers == "33" ? "34" : "33";
    for (std::string& count : after.weaponCounts)
        if (chance(8))
            count = std::to_string(random() % 4);
    const Result<DescriptionEdit> edit = editDescription(bytes, read.settings, after, kind);
    fuzz::check(edit.ok() && edit.value().notWritten.empty(),
                "every value of a hand-edited file can be changed",
                [&] { return fuzz::shown(bytes); });
    const ReadDescription changed = readDescription(edit.value().bytes);
    fuzz::check(composeDescription(changed.settings, kind).value() ==
                    composeDescription(after, kind).value(),
                "the edited file reads back with the new values",
                [&] { return fuzz::shown(edit.value().bytes); });
    // Every comment line stays, in order.
    std::size_t from = 0;
    for (const std::string& line : edited) {
        if (line != "// von Hand" && line != "/* Notiz */")
            continue;
        from = edit.value().bytes.find(line, from);
        fuzz::check(from != std::string::npos, "the edit keeps every comment line",
                    [&] { return fuzz::shown(edit.value().bytes); });
        from += line.size();
    }
    return 0;
}
