// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting the command line of a game start into the program and its
// arguments. Input: pieces separated by NUL bytes: the command line, then the
// names that exist as files. Where the program ends is worked out here by a
// few lines of this target's own: the text in double quotes at the start, or
// else the shortest text before a blank or tab (or the end) that names a file.
// What follows the program is the arguments part (split_arguments fuzzes
// how it is split).

#include "FuzzSupport.h"

#include "launcher/core/GameStart.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> pieces = fuzz::parts(data, size, '\0', 64);
    if (pieces.empty())
        return 0;
    const std::string& line = pieces.front();
    const std::set<std::string> files(pieces.begin() + 1, pieces.end());
    const auto isFile = [&](const std::string& name) { return files.count(name) > 0; };

    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
        start = line.size();
    bool found = false;
    std::string program;
    std::size_t restAt = 0;
    if (start < line.size() && line[start] == '"') {
        const std::size_t close = line.find('"', start + 1);
        program = line.substr(start + 1, close == std::string::npos ? std::string::npos
                                                                    : close - start - 1);
        restAt = close == std::string::npos ? line.size() : close + 1;
        found = isFile(program);
    } else {
        for (std::size_t end = start + 1; end <= line.size() && !found; ++end)
            if ((end == line.size() || line[end] == ' ' || line[end] == '\t') &&
                isFile(line.substr(start, end - start))) {
                program = line.substr(start, end - start);
                restAt = end;
                found = true;
            }
    }

    const launcher::CommandSplit split = launcher::splitCommandLine(line, isFile);
    fuzz::check(split.found == found && (!found || (split.program == program && split.restAt == restAt)),
                "the program ends where the rules say", [&] {
                    return fuzz::shown(line) + " gave " + fuzz::shown(split.program) + " up to " +
                           std::to_string(split.restAt) + ", expected " + fuzz::shown(program) +
                           " up to " + std::to_string(restAt);
                });
    return 0;
}
