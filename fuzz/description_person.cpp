// SPDX-License-Identifier: GPL-3.0-or-later
// A file the program wrote, then edited by hand as a person would: key lines
// reordered and recased, blanks around "=", semicolons added, comments of
// both kinds between lines and after values, LF and CR LF mixed. The reader
// must find the same inputs (the composer writes the same text from them)
// and count exactly the lines with a comment as not kept. The editor then
// changes some values of that hand-edited file: written unchanged it keeps
// every byte, and changed it keeps every comment line and reads back with the
// new values. The person also saves in UTF-8 (with a byte order mark or
// without) as well as in Windows-1252, uses one kind of line end or mixes
// them, and deletes some of the equipment lines, which the edit then sets
// again: the edited file must keep its encoding (a new text with umlauts or
// Cyrillic letters in the file's own bytes), its line ends (an added key
// ends its line as the file's lines do) and the form of each value (a
// number bare, a text in quotes). The input is a builder record as in
// MissionInput.h; the edits are chosen from a hash of it.

#include "FuzzSupport.h"
#include "MissionInput.h"

#include "builder/core/Description.h"
#include "builder/core/DescriptionEdit.h"
#include "builder/core/DescriptionReader.h"
#include "platform/system/Utf8.h"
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
    // must give the composer's text back from it. A quote in a bare value
    // opens a string that runs to the line's end, over the semicolon the
    // person adds.
    for (const std::string* bare :
         {&input.respawn, &input.respawnDelay, &input.respawnVehicle, &input.respawnVehicleDelay,
          &input.gameType, &input.minPlayers, &input.maxPlayers, &input.minScore, &input.avgScore,
          &input.maxScore})
        if (bare->find('"') != std::string::npos)
            return 0;
    for (const std::string& count : input.weaponCounts)
        if (count.find('"') != std::string::npos)
            return 0;
    for (const std::string& count : input.magazineCounts)
        if (count.find('"') != std::string::npos)
            return 0;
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
    // Equipment lines the person deletes; the form then reads them as off.
    static const std::pair<const char*, bool MissionSettings::*> kEquipment[] = {
        {"ShowCompass = ", &MissionSettings::showCompass},
        {"ShowGPS = ", &MissionSettings::showGPS},
        {"ShowWatch = ", &MissionSettings::showWatch},
        {"ShowRadio = ", &MissionSettings::showRadio},
        {"ShowMap = ", &MissionSettings::showMap},
        {"ShowNotePad = ", &MissionSettings::showNotePad},
        {"ShowDeBriefing = ", &MissionSettings::showDeBriefing}};
    MissionSettings expected = input;
    std::vector<bool MissionSettings::*> deleted;
    std::vector<std::string> edited;
    int commentLines = 0;
    for (const std::string& original : lines) {
        std::string line = original;
        bool gone = false;
        for (const auto& [key, flag] : kEquipment)
            if (line.starts_with(key) && chance(4)) {
                expected.*flag = false;
                deleted.push_back(flag);
                gone = true;
            }
        if (gone)
            continue;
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
    // Line ends: all CR LF, all LF, or mixed.
    enum class Ends { CrLf, Lf, Mixed } ends = chance(3) ? Ends::Mixed : chance(2) ? Ends::Lf : Ends::CrLf;
    std::string text;
    for (const std::string& line : edited)
        text += line + (ends == Ends::CrLf || (ends == Ends::Mixed && chance(2)) ? "\r\n" : "\n");
    // Saved in Windows-1252 or in UTF-8, with a byte order mark or without.
    enum class Saved { Windows1252, Utf8, Utf8WithMark } saved =
        chance(2) ? Saved::Windows1252 : chance(2) ? Saved::Utf8 : Saved::Utf8WithMark;
    const std::string bytes = saved == Saved::Windows1252 ? platform::toWindows1252(text).bytes
                              : saved == Saved::Utf8      ? text
                                                          : "\xEF\xBB\xBF" + text;

    const ReadDescription read = readDescription(bytes);
    fuzz::check(!read.writtenByThisProgram && read.settings.kind == kind,
                "a hand-edited file keeps its mission type", [&] { return fuzz::shown(bytes); });
    const Result<std::string> again = composeDescription(read.settings, kind);
    fuzz::check(again.ok() && again.value() == composeDescription(expected, kind).value(),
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
    for (bool MissionSettings::*flag : deleted)
        after.*flag = true; // added again
    after.onLoadMissionTime = !after.onLoadMissionTime;
    static const char* const kNumbers[] = {"17", "250", "3", "0", "1.5"};
    do
        after.maxScore = kNumbers[random() % 5];
    while (after.maxScore == read.settings.maxScore);
    // Texts beyond ASCII: Windows-1252 holds the umlauts, UTF-8 all.
    static const char* const kTexts[] = {"Der \"Adler\" fliegt", "Sturm", "Jäger über Brücke",
                                         "Миссия Ω"};
    after.onLoadMission = kTexts[random() % (saved == Saved::Windows1252 ? 3 : 4)];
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
    // Compared through the composer, the text beyond Windows-1252 aside.
    MissionSettings readBack = changed.settings, wanted = after;
    fuzz::check(readBack.onLoadMission == wanted.onLoadMission,
                "the edited file reads back with the new text",
                [&] { return fuzz::shown(edit.value().bytes); });
    readBack.onLoadMission = wanted.onLoadMission = "x";
    fuzz::check(composeDescription(readBack, kind).value() ==
                    composeDescription(wanted, kind).value(),
                "the edited file reads back with the new values",
                [&] { return fuzz::shown(edit.value().bytes); });
    // The file's own encoding: its byte order mark or none, and the new
    // text in the file's bytes.
    const std::string& out = edit.value().bytes;
    const bool marked = out.starts_with("\xEF\xBB\xBF");
    fuzz::check(marked == (saved == Saved::Utf8WithMark), "the byte order mark stays as it was",
                [&] { return fuzz::shown(out); });
    const std::string newText = "\"" + doubledQuotes(after.onLoadMission) + "\"";
    const std::string inFile =
        saved == Saved::Windows1252 ? platform::toWindows1252(newText).bytes : newText;
    fuzz::check(out.find(inFile) != std::string::npos,
                "the new text stands in quotes, in the file's own encoding",
                [&] { return fuzz::shown(out); });
    fuzz::check((saved == Saved::Windows1252) != platform::isValidUtf8(out),
                "a UTF-8 file stays UTF-8 and a Windows-1252 file stays Windows-1252",
                [&] { return fuzz::shown(out); });
    // The file's line ends: added lines end as the file's lines do.
    std::size_t crlf = 0, lf = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] == '\n')
            ++(i > 0 && out[i - 1] == '\r' ? crlf : lf);
    fuzz::check((ends != Ends::CrLf || lf == 0) && (ends != Ends::Lf || crlf == 0),
                "a file of one kind of line end keeps to it", [&] { return fuzz::shown(out); });
    // The score stays a bare number, as the file has it.
    {
        std::size_t at = 0;
        bool found = false;
        while (!found && (at = out.find('\n', at)) != std::string::npos) {
            ++at;
            std::size_t p = at;
            std::string key;
            while (p < out.size() && std::isalpha(static_cast<unsigned char>(out[p])))
                key += static_cast<char>(std::tolower(static_cast<unsigned char>(out[p++])));
            if (key != "maxscore")
                continue;
            while (p < out.size() && (out[p] == ' ' || out[p] == '\t' || out[p] == '='))
                ++p;
            found = out.compare(p, after.maxScore.size(), after.maxScore) == 0;
            fuzz::check(found, "a changed number is written bare, as the file has it",
                        [&] { return fuzz::shown(out); });
        }
        fuzz::check(found, "the score's line is found", [&] { return fuzz::shown(out); });
    }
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
