// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's four list files, as bytes from a file. The lists a load must
// give are worked out here from the bytes alone, by a few lines of this
// target's own: where the bytes hold an LF, LF and CR LF end a line and any
// other CR stays in its line; bytes without an LF end a line at each CR; the
// first line is the header; a mark is "1" (a stray CR after it left over).
// Then: the load gives exactly those lists, a save keeps every file that
// already holds them byte for byte and writes the others as header and one
// CR LF line per entry, and the saved files load back to the same lists.
//
// Input: the parameter list file, its marks file, the mod folder list file
// and its marks file, separated by two NUL bytes (so that a single NUL byte
// can stand in a file). Files after the last part are missing, as on a
// first start.

#include "CodePage.h"
#include "FuzzSupport.h"

#include "launcher/core/LauncherSettings.h"

#include <array>

namespace {

using namespace launcher;

constexpr std::array<std::string_view, 4> fileNames = {parametersFileName, parameterMarksFileName,
                                                       modFoldersFileName, modFolderMarksFileName};
constexpr std::array<std::string_view, 4> headers = {parametersHeader, parameterMarksHeader,
                                                     modFoldersHeader, modFolderMarksHeader};

// The lines of a file as the loader must see them.
std::vector<std::string> modelLines(std::string_view bytes) {
    const bool lf = bytes.find('\n') != std::string_view::npos;
    std::vector<std::string> lines;
    std::string line;
    for (const char c : bytes) {
        if (c == '\n' || (c == '\r' && !lf)) {
            if (c == '\n' && !line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool modelMark(std::string line) {
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line == "1";
}

// One list as bytes of the code page: each entry's text and mark.
using ModelList = std::vector<std::pair<std::string, bool>>;

ModelList modelList(const std::vector<std::string>& texts, const std::vector<std::string>& marks) {
    ModelList list;
    for (std::size_t i = 1; i < texts.size(); ++i)
        list.emplace_back(texts[i], i < marks.size() && modelMark(marks[i]));
    return list;
}

// A loaded list in the code page's bytes, converted by iconv, not by the launcher.
ModelList asBytes(const std::vector<LauncherEntry>& list) {
    ModelList bytes;
    for (const LauncherEntry& entry : list) {
        const auto text = fuzz::referenceToWindows1252KeepingControls(entry.text);
        fuzz::check(text.has_value(), "every loaded text has its bytes in the code page",
                    [&] { return fuzz::shown(entry.text); });
        bytes.emplace_back(*text, entry.marked);
    }
    return bytes;
}

std::string describe(const ModelList& list) {
    std::string out;
    for (const auto& [text, marked] : list)
        out += " " + fuzz::shown(text) + (marked ? "+" : "-");
    return out;
}

// What a file written for `list` holds: its header, then per entry the text
// or the mark, each line ended by CR LF.
std::string written(std::string_view header, const ModelList& list, bool marks) {
    std::string out = std::string(header) + "\r\n";
    for (const auto& [text, marked] : list)
        out += (marks ? (marked ? "1" : "0") : text) + "\r\n";
    return out;
}

// Whether a file's lines already say what would be written for `list`.
bool holds(const std::vector<std::string>& lines, const ModelList& list, bool marks) {
    if (lines.size() != list.size() + 1)
        return false;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (marks ? modelMark(lines[i + 1]) != list[i].second : lines[i + 1] != list[i].first)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchFolder scratch;
    const std::filesystem::path& folder = scratch.fresh();
    const auto files = fuzz::parts(data, size, std::string_view("\0\0", 2), fileNames.size());
    std::array<std::vector<std::string>, 4> lines;
    for (std::size_t i = 0; i < files.size(); ++i) {
        fuzz::writeBytes(folder / fileNames[i], files[i]);
        lines[i] = modelLines(files[i]);
    }
    const ModelList parameters = modelList(lines[0], lines[1]);
    const ModelList mods = modelList(lines[2], lines[3]);

    const Result<LauncherSettings> first = loadSettings(folder);
    fuzz::check(first.ok(), "ordinary files load", first.error);
    const ModelList loadedParameters = asBytes(first.value.parameters);
    const ModelList loadedMods = asBytes(first.value.modFolders);
    fuzz::check(loadedParameters == parameters, "the parameters load as the bytes say", [&] {
        return "expected:" + describe(parameters) + "\nloaded:" + describe(loadedParameters);
    });
    fuzz::check(loadedMods == mods, "the mod folders load as the bytes say", [&] {
        return "expected:" + describe(mods) + "\nloaded:" + describe(loadedMods);
    });

    const Status saved = saveSettings(folder, first.value);
    fuzz::check(saved.ok(), "every loaded list saves", saved.error);
    std::array<std::string, 4> after;
    for (std::size_t i = 0; i < 4; ++i) {
        const ModelList& list = i < 2 ? parameters : mods;
        const bool marks = i % 2 == 1;
        after[i] = fuzz::readBytes(folder / fileNames[i]);
        const bool kept = i < files.size() && holds(lines[i], list, marks);
        const std::string expected = kept ? files[i] : written(headers[i], list, marks);
        fuzz::check(after[i] == expected,
                    kept ? "a file that holds the lists stays byte for byte"
                         : "a saved file is its header and one CR LF line per entry",
                    [&] { return std::string(fileNames[i]) + ": " + fuzz::shown(after[i]); });
    }

    const Result<LauncherSettings> second = loadSettings(folder);
    fuzz::check(second.ok() && second.value == first.value, "load, save, load gives the same lists",
                second.error);
    fuzz::check(saveSettings(folder, second.value).ok(), "the lists save a second time");
    for (std::size_t i = 0; i < 4; ++i)
        fuzz::check(fuzz::readBytes(folder / fileNames[i]) == after[i],
                    "the second save leaves the same bytes");
    return 0;
}
