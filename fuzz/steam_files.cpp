// SPDX-License-Identifier: GPL-3.0-or-later
// Steam's "libraryfolders.vdf" and "appmanifest_107410.acf", which Steam and
// not the user writes. Two halves per input:
// - the raw bytes as either file: the readers end on anything;
// - files built here from the input's pieces (library paths, one install
//   folder), in the current and in the older form, with Steam's escapes: the
//   readers give back exactly the pieces, and the older form is told apart.
// Input: pieces separated by a NUL byte; the first is the install folder.

#include "FuzzSupport.h"

#include "launcher/core/SteamLibraries.h"

namespace {

std::string vdfQuoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"')
            out += {'\\', c};
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

std::string currentForm(const std::vector<std::string>& paths) {
    std::string vdf = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < paths.size(); ++i)
        vdf += "\t" + vdfQuoted(std::to_string(i)) + "\n\t{\n\t\t\"path\"\t\t" + vdfQuoted(paths[i]) +
               "\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"107410\"\t\t\"1\"\n\t\t}\n\t}\n";
    return vdf + "}\n";
}

std::string olderForm(const std::vector<std::string>& paths) {
    std::string vdf = "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n";
    for (std::size_t i = 0; i < paths.size(); ++i)
        vdf += "\t" + vdfQuoted(std::to_string(i + 1)) + "\t\t" + vdfQuoted(paths[i]) + "\n";
    return vdf + "}\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace launcher;
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    (void)parseLibraryFolders(raw);
    (void)parseInstallDir(raw);
    (void)isOlderLibraryFoldersForm(raw);

    std::vector<std::string> pieces = fuzz::parts(data, size, '\0', 64);
    if (pieces.empty())
        return 0;
    const std::string installDir = pieces.front();
    pieces.erase(pieces.begin());
    std::vector<std::string> expected;
    for (const std::string& piece : pieces)
        if (!piece.empty())
            expected.push_back(piece);

    for (const bool older : {false, true}) {
        const std::string vdf = older ? olderForm(pieces) : currentForm(pieces);
        const std::vector<std::string> got = parseLibraryFolders(vdf);
        fuzz::check(got == expected, "every non-empty library path is read as written",
                    [&] { return fuzz::shown(vdf) + " gave " + fuzz::shown(got); });
        fuzz::check(isOlderLibraryFoldersForm(vdf) == (older || pieces.empty()),
                    "the older form is told from the current one", [&] { return fuzz::shown(vdf); });
    }
    const std::string acf = "\"AppState\"\n{\n\t\"appid\"\t\t\"107410\"\n\t\"installdir\"\t\t" +
                            vdfQuoted(installDir) + "\n\t\"StateFlags\"\t\t\"4\"\n}\n";
    const std::string dir = parseInstallDir(acf);
    fuzz::check(dir == installDir, "the install folder is read as written",
                [&] { return fuzz::shown(acf) + " gave " + fuzz::shown(dir); });
    return 0;
}
