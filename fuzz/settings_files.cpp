// The launcher's four list files, as bytes from a file: whatever loads must
// save, load back to the same lists, and save again to the same bytes.
//
// Input: the parameter list file, its marks file, the mod folder list file
// and its marks file, separated by two NUL bytes (so that a single NUL byte
// can stand in a file). Files after the last part are missing, as on a
// first start.

#include "FuzzSupport.h"

#include "launcher/core/LauncherSettings.h"

#include <array>

namespace {

using namespace launcher;

constexpr std::array<std::string_view, 4> fileNames = {parametersFileName, parameterMarksFileName,
                                                       modFoldersFileName, modFolderMarksFileName};

std::array<std::string, 4> savedBytes(const std::filesystem::path& folder) {
    std::array<std::string, 4> bytes;
    for (std::size_t i = 0; i < fileNames.size(); ++i)
        bytes[i] = fuzz::readBytes(folder / fileNames[i]);
    return bytes;
}

std::string describe(const LauncherSettings& settings) {
    std::string out = "parameters:";
    for (const auto& entry : settings.parameters)
        out += " " + fuzz::shown(entry.text) + (entry.marked ? "+" : "-");
    out += "\nmod folders:";
    for (const auto& entry : settings.modFolders)
        out += " " + fuzz::shown(entry.text) + (entry.marked ? "+" : "-");
    return out;
}

// A saved list file is its header and one CR LF line per entry; a marks file
// the same with "0" or "1" on each line.
void checkLayout(std::string_view bytes, std::string_view header, std::size_t entries, bool marks) {
    // The texts are only shown when a property breaks: lists can be long.
    if (bytes.substr(0, header.size() + 2) != std::string(header) + "\r\n")
        fuzz::fail("a saved file starts with its header line", fuzz::shown(bytes));
    std::size_t lines = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string_view::npos)
            fuzz::fail("every saved line ends in CR LF", fuzz::shown(bytes));
        const std::string_view line = bytes.substr(at, end - at);
        if (line.find_first_of("\r\n") != std::string_view::npos)
            fuzz::fail("no saved line holds a line break of its own", fuzz::shown(bytes));
        if (marks && lines > 0 && line != "0" && line != "1")
            fuzz::fail("a saved mark is 0 or 1", fuzz::shown(line));
        ++lines;
        at = end + 2;
    }
    if (lines != entries + 1)
        fuzz::fail("a saved file has one line per entry after its header", fuzz::shown(bytes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchFolder scratch;
    const std::filesystem::path& folder = scratch.fresh();
    const auto files = fuzz::parts(data, size, std::string_view("\0\0", 2), fileNames.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        fuzz::writeBytes(folder / fileNames[i], files[i]);

    const Result<LauncherSettings> first = loadSettings(folder);
    fuzz::check(first.ok(), "ordinary files load", first.error);

    const Status saved = saveSettings(folder, first.value);
    if (!saved.ok())
        fuzz::fail("every loaded list saves", saved.error + "\n" + describe(first.value));
    const auto firstBytes = savedBytes(folder);
    checkLayout(firstBytes[0], parametersHeader, first.value.parameters.size(), false);
    checkLayout(firstBytes[1], parameterMarksHeader, first.value.parameters.size(), true);
    checkLayout(firstBytes[2], modFoldersHeader, first.value.modFolders.size(), false);
    checkLayout(firstBytes[3], modFolderMarksHeader, first.value.modFolders.size(), true);

    const Result<LauncherSettings> second = loadSettings(folder);
    fuzz::check(second.ok(), "saved files load", second.error);
    if (second.value != first.value)
        fuzz::fail("load, save, load gives the same lists",
                   "first:\n" + describe(first.value) + "\nsecond:\n" + describe(second.value));

    const Status savedAgain = saveSettings(folder, second.value);
    fuzz::check(savedAgain.ok(), "the lists save a second time", savedAgain.error);
    fuzz::check(savedBytes(folder) == firstBytes, "the second save writes the same bytes");
    return 0;
}
