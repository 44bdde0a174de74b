// SPDX-License-Identifier: GPL-3.0-or-later
// The name of a Workshop item from its meta.cpp or mod.cpp. The first byte
// chooses:
// - even: the rest is any file. A name read from it is tidy (UTF-8 on one
//   line, single blanks, none at either end, never empty), and a byte-order
//   mark in front changes nothing.
// - odd: the rest, cut at NUL bytes, chooses the name and what stands around
//   it; this target writes the file itself, with decoys the reader must pass
//   over (the key inside a class, in comments and strings, longer keys), and
//   the reader must give back exactly that name.

#include "FuzzSupport.h"

#include "launcher/core/Workshop.h"
#include "platform/system/Utf8.h"

#include <string>
#include <vector>

namespace {

bool tidy(const std::string& text) {
    if (text.empty() || !platform::isValidUtf8(text))
        return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return text.front() != ' ' && text.back() != ' ' && text.find("  ") == std::string::npos;
}

// A name from raw bytes: letters, digits, punctuation and quotes, single
// blanks between words, none at either end; "N" when empty.
std::string nameFrom(std::string_view bytes) {
    return fuzz::wordsFrom(bytes, "abcXYZ019 \"';={}/*_-.:[]", "N");
}

// A config string: in quotes, a quote inside doubled.
std::string configString(const std::string& text) {
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    if ((data[0] & 1) == 0) {
        const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
        const std::optional<std::string> name = launcher::parseModName(text);
        if (name)
            fuzz::check(tidy(*name), "a name read is tidy", fuzz::shown(*name));
        fuzz::check(launcher::parseModName("\xEF\xBB\xBF" + text) == name,
                    "a byte-order mark in front changes nothing");
        return 0;
    }

    const std::vector<std::string> parts = fuzz::parts(data + 1, size - 1, '\0', 16);
    const std::string name = nameFrom(parts.empty() ? std::string_view() : parts[0]);
    const bool crlf = (data[0] & 2) != 0, upper = (data[0] & 4) != 0, tight = (data[0] & 8) != 0;
    const std::string eol = crlf ? "\r\n" : "\n";
    const std::string assign = tight ? "=" : " = ";
    std::string file = "protocol" + assign + "1;" + eol;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string decoy = nameFrom(parts[i]);
        const unsigned how = parts[i].empty() ? 0 : static_cast<unsigned char>(parts[i][0]) % 6;
        switch (how) {
        case 0:
            file += "class CfgX" + eol + "{" + eol + "\tname" + assign + configString(decoy) + ";" +
                    eol + "\tclass Inner { name = " + configString(decoy) + "; };" + eol + "};" +
                    eol;
            break;
        case 1:
            file += "// name = " + configString(decoy) + ";" + eol;
            break;
        case 2: { // a "*/" would end the comment early
            std::string inside = decoy;
            std::erase(inside, '*');
            file += "/* name = " + configString(inside) + "; */" + eol;
            break;
        }
        case 3:
            file += "nameShort" + assign + configString(decoy) + ";" + eol;
            break;
        case 4:
            file += "overviewText" + assign + configString("name = " + decoy) + ";" + eol;
            break;
        default:
            file += "publishedid" + assign + std::to_string(i) + ";" + eol;
        }
    }
    file += (upper ? "Name" : "name") + assign + configString(name) + ";" + eol;
    file += "name" + assign + configString("zweiter") + ";" + eol; // only the first counts
    const std::optional<std::string> read = launcher::parseModName(file);
    fuzz::check(read == name, "the top-level name is read exactly",
                fuzz::shown(file) + " -> " + (read ? fuzz::shown(*read) : std::string("nothing")));
    return 0;
}
