// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows-style argument splitter. Input: a list of arguments separated
// by NUL bytes. Each is quoted the way a Windows program expects to receive
// it; splitting the quoted line must give the list back. The raw input is
// split as well and must come back whole when quoted again.

#include "FuzzSupport.h"

#include "launcher/core/GameStart.h"

namespace {

// Quotes one argument so that the Windows C runtime reads it back as it is:
// plain when it holds no blank, tab or quote; otherwise in double quotes,
// with the backslashes in front of a quote (or of the closing quote)
// doubled and the quote itself escaped.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string out = "\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t slashes = 0;
        while (i < argument.size() && argument[i] == '\\')
            ++slashes, ++i;
        if (i == argument.size()) {
            out.append(2 * slashes, '\\');
            break;
        }
        if (argument[i] == '"') {
            out.append(2 * slashes + 1, '\\');
        } else {
            out.append(slashes, '\\');
        }
        out += argument[i];
    }
    return out + "\"";
}

std::string joined(const std::vector<std::string>& arguments, std::string_view blank) {
    std::string line;
    for (const auto& argument : arguments)
        line += (line.empty() ? "" : std::string(blank)) + quoted(argument);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = fuzz::parts(data, size, '\0', 256);

    // Blanks, tabs and runs of both separate alike.
    for (const std::string_view blank : {" ", "\t", " \t  "}) {
        const std::string line = joined(arguments, blank);
        const std::vector<std::string> back = launcher::splitArguments(line);
        fuzz::check(back == arguments, "split of a quoted argument list gives the list back",
                    fuzz::shown(arguments) + " -> " + fuzz::shown(line) + " -> " +
                        fuzz::shown(back));
    }

    // Any text at all: what it splits into survives quoting, and no
    // argument is conjured out of blanks alone.
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> split = launcher::splitArguments(raw);
    const std::vector<std::string> again = launcher::splitArguments(joined(split, " "));
    fuzz::check(again == split, "the arguments of any text quote and split back",
                fuzz::shown(raw) + " -> " + fuzz::shown(split) + " -> " + fuzz::shown(again));
    if (raw.find_first_not_of(" \t") == std::string::npos)
        fuzz::check(split.empty(), "blanks alone are no argument", fuzz::shown(raw));
    return 0;
}
