// SPDX-License-Identifier: GPL-3.0-or-later
// The game's command line from the two lists. Input, separated by NUL
// bytes: the game path, then entries whose first byte says where they go
// (bit 0: mod folder list, else parameter list) and whether they are marked
// (bit 1); the rest of the part is the entry's text.

#include "FuzzSupport.h"

#include "launcher/core/GameStart.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace launcher;
    const std::vector<std::string> parts = fuzz::parts(data, size, '\0', 256);
    const std::string gamePath = parts.empty() ? std::string() : parts[0];
    std::vector<LauncherEntry> parameters, modFolders;
    std::vector<std::string> markedParameters, markedMods;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty())
            continue;
        const auto how = static_cast<unsigned char>(parts[i][0]);
        LauncherEntry entry{parts[i].substr(1), (how & 2) != 0};
        auto& list = (how & 1) ? modFolders : parameters;
        auto& marked = (how & 1) ? markedMods : markedParameters;
        if (entry.marked)
            marked.push_back(entry.text);
        list.push_back(std::move(entry));
    }

    const std::string line = buildStartCommand(gamePath, parameters, modFolders);

    // The path, then the marked parameters, then the marked mod folders,
    // each group in list order, each argument after one blank.
    std::string expected = gamePath;
    for (const auto& text : markedParameters)
        expected += " " + text;
    for (const auto& text : markedMods) {
        // A folder with a blank or tab goes as one argument in quotes that
        // the split takes apart into exactly "-mod=" and the folder.
        const std::string argument = modArgument(text);
        const bool blank = text.find_first_of(" \t") != std::string::npos;
        if (!blank)
            fuzz::check(argument == "-mod=" + text, "a folder without blanks goes unchanged",
                        fuzz::shown(argument));
        else
            fuzz::check(argument.size() >= 2 && argument.front() == '"' && argument.back() == '"' &&
                            splitArguments(argument) == std::vector<std::string>{"-mod=" + text},
                        "a folder with blanks is one quoted argument",
                        fuzz::shown(text) + " -> " + fuzz::shown(argument));
        expected += " " + argument;
    }
    fuzz::check(line == expected, "the command line is the path and the marked entries in order",
                fuzz::shown(line) + " instead of " + fuzz::shown(expected));

    // Parameters without blanks, tabs, quotes and backslashes arrive at the
    // game as one argument each, and every folder in an argument "-mod=" of
    // its own, blanks and all.
    const auto plain = [](const std::string& text) {
        return !text.empty() && text.find_first_of(" \t\"\\") == std::string::npos;
    };
    bool allPlain = plain(gamePath);
    for (const auto& text : markedParameters)
        allPlain = allPlain && plain(text);
    // A folder without blanks must hold no quote; one with blanks anything.
    for (const auto& text : markedMods)
        allPlain = allPlain && (text.find_first_of(" \t") != std::string::npos ||
                                text.find('"') == std::string::npos);
    if (allPlain) {
        std::vector<std::string> arguments = markedParameters;
        for (const auto& text : markedMods)
            arguments.push_back("-mod=" + text);
        const auto split = splitArguments(std::string_view(line).substr(gamePath.size()));
        fuzz::check(split == arguments, "plain entries reach the game one argument each",
                    fuzz::shown(line) + " -> " + fuzz::shown(split));
    }
    return 0;
}
