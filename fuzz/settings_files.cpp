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
// The files live in memory here: the load and the save are checked through
// the parts of them that turn bytes into lists and lists into bytes (the
// same ones loadSettings and saveSettings use), so that each input costs no
// file system calls. Reading and replacing real files, a crash in between
// included, is the tests' (launcher/core/tests, platform/system/tests).
//
// Input: the parameter list file, its marks file, the mod folder list file
// and its marks file, separated by two NUL bytes (so that a single NUL byte
// can stand in a file). Files after the last part are missing, as on a
// first start.

#include "CodePage.h"
#include "FuzzSupport.h"

#include "launcher/core/LauncherSettings.h"

#include <array>
#include <optional>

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
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find(lf ? '\n' : '\r', begin);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(begin, end - begin);
        if (lf && end < bytes.size() && line.ends_with('\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
        begin = end + 1;
    }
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

// A loaded list in the code page's bytes, converted by iconv, not by the
// launcher: all texts at once, joined by LF, which no entry holds.
ModelList asBytes(const std::vector<LauncherEntry>& list) {
    std::string joined;
    for (const LauncherEntry& entry : list) {
        fuzz::check(entry.text.find('\n') == std::string::npos, "no loaded text holds an LF",
                    [&] { return fuzz::shown(entry.text); });
        joined += entry.text;
        joined += '\n';
    }
    const auto bytes = fuzz::referenceToWindows1252KeepingControls(joined);
    fuzz::check(bytes.has_value(), "every loaded text has its bytes in the code page",
                [&] { return fuzz::shown(joined); });
    ModelList out;
    std::size_t begin = 0;
    for (const LauncherEntry& entry : list) {
        const std::size_t end = bytes->find('\n', begin);
        out.emplace_back(bytes->substr(begin, end - begin), entry.marked);
        begin = end + 1;
    }
    return out;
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

// What a save would leave in the four files of `settings`, given what they
// hold now (`before`, nothing where a file is missing): a file that already
// holds its list stays, the others are written anew.
std::array<std::string, 4> saved(const LauncherSettings& settings,
                                 const std::array<std::optional<std::string>, 4>& before) {
    std::array<std::string, 4> after;
    for (std::size_t list = 0; list < 2; ++list) {
        const std::vector<LauncherEntry>& entries =
            list == 0 ? settings.parameters : settings.modFolders;
        const auto files = listFiles(headers[2 * list], headers[2 * list + 1], entries);
        fuzz::check(files.ok(), "every loaded list saves", files.error);
        const std::string* written[] = {&files.value.first, &files.value.second};
        for (std::size_t k = 0; k < 2; ++k) {
            const std::size_t i = 2 * list + k;
            const bool kept = before[i] && fileHoldsList(*before[i], entries, k == 1);
            after[i] = kept ? *before[i] : *written[k];
        }
    }
    return after;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto files = fuzz::parts(data, size, std::string_view("\0\0", 2), fileNames.size());
    std::array<std::optional<std::string>, 4> before;
    std::array<std::vector<std::string>, 4> lines;
    for (std::size_t i = 0; i < files.size(); ++i) {
        before[i] = files[i];
        lines[i] = modelLines(files[i]);
    }
    const ModelList parameters = modelList(lines[0], lines[1]);
    const ModelList mods = modelList(lines[2], lines[3]);

    LauncherSettings first;
    first.parameters = listFromFiles(before[0].value_or(""), before[1].value_or(""));
    first.modFolders = listFromFiles(before[2].value_or(""), before[3].value_or(""));
    const ModelList loadedParameters = asBytes(first.parameters);
    const ModelList loadedMods = asBytes(first.modFolders);
    fuzz::check(loadedParameters == parameters, "the parameters load as the bytes say", [&] {
        return "expected:" + describe(parameters) + "\nloaded:" + describe(loadedParameters);
    });
    fuzz::check(loadedMods == mods, "the mod folders load as the bytes say",
                [&] { return "expected:" + describe(mods) + "\nloaded:" + describe(loadedMods); });

    const std::array<std::string, 4> after = saved(first, before);
    std::array<std::optional<std::string>, 4> stored;
    for (std::size_t i = 0; i < 4; ++i) {
        const ModelList& list = i < 2 ? parameters : mods;
        const bool marks = i % 2 == 1;
        const bool kept = i < files.size() && holds(lines[i], list, marks);
        const std::string expected = kept ? files[i] : written(headers[i], list, marks);
        fuzz::check(after[i] == expected,
                    kept ? "a file that holds the lists stays byte for byte"
                         : "a saved file is its header and one CR LF line per entry",
                    [&] { return std::string(fileNames[i]) + ": " + fuzz::shown(after[i]); });
        stored[i] = after[i];
    }

    LauncherSettings second;
    second.parameters = listFromFiles(after[0], after[1]);
    second.modFolders = listFromFiles(after[2], after[3]);
    fuzz::check(second == first, "load, save, load gives the same lists");
    fuzz::check(saved(second, stored) == after, "the second save leaves the same bytes");
    return 0;
}
