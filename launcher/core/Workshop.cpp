// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/core/Workshop.h"

#include "launcher/core/SteamLibraries.h"

#include "platform/system/FileRead.h"
#include "platform/system/Paths.h"
#include "platform/system/Utf8.h"
#include "platform/system/Windows1252.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace launcher {

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Drops every separator at the end, so "/" becomes empty.
std::string_view withoutTrailingSeparators(std::string_view path) {
    while (!path.empty() && isSeparator(path.back()))
        path.remove_suffix(1);
    return path;
}

// The separator a path uses: "\\" for a path written with backslashes only.
std::string separatorOf(std::string_view path) {
    // Mixed or slash-only paths get "/": "D:\Steam" gives "\", "D:\Steam/x" gives "/".
    return path.find('\\') != std::string_view::npos && path.find('/') == std::string_view::npos
               ? "\\"
               : "/";
}

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(platform::pathFromUtf8(path), ec);
}

// The text of `name = "...";` entries of a config file, at the top level only.
class ConfigReader {
  public:
    explicit ConfigReader(std::string_view text) : text_(text) {}

    std::optional<std::string> topLevelString(std::string_view key) {
        int depth = 0;
        // Skips blanks and comments before each test for the end, so trailing comments end the
        // loop cleanly.
        while (skipSpaceAndComments(), pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '{') {
                ++depth;
                ++pos_;
            } else if (c == '}') {
                // Clamped at zero so a stray '}' cannot push the depth negative and hide later
                // top-level entries.
                depth = depth > 0 ? depth - 1 : 0;
                ++pos_;
            } else if (c == '"') {
                readQuoted(); // a value of something else
            } else if (isWordChar(c)) {
                const std::string_view word = readWord();
                skipSpaceAndComments();
                // A word at depth, another key, or one not followed by '=' is passed over; the
                // loop goes on from the character after it.
                if (depth != 0 || pos_ >= text_.size() || text_[pos_] != '=' ||
                    !sameWord(word, key))
                    continue;
                ++pos_;
                skipSpaceAndComments();
                if (pos_ < text_.size() && text_[pos_] == '"')
                    return readQuoted();
                // A bare number is returned as its digits, e.g. `publishedid = 0123;` gives
                // "0123". Any other unquoted value falls through and the scan goes on, so a later
                // matching key can still be found.
                if (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
                    return std::string(readWord()); // a number: its digits

            } else {
                ++pos_;
            }
        }
        return std::nullopt;
    }

  private:
    static bool isWordChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    }

    static bool sameWord(std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return lower(x) == lower(y); });
    }

    void skipSpaceAndComments() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                const std::size_t end = text_.find('\n', pos_);
                // A line comment runs to the next newline, or to the end when there is none; an
                // unclosed block comment likewise swallows the rest.
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (text_.substr(pos_, 2) == "/*") {
                const std::size_t end = text_.find("*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else {
                return;
            }
        }
    }

    std::string_view readWord() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isWordChar(text_[pos_]))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // At an opening quote: the text up to the closing one, "" as one quote.
    std::string readQuoted() {
        std::string value;
        ++pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c != '"') {
                value += c;
            } else if (pos_ < text_.size() && text_[pos_] == '"') {
                value += '"';
                ++pos_;
            } else {
                break;
            }
        }
        return value;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Shown on one line: control characters as blanks, runs of blanks as one,
// none at either end.
std::string tidy(const std::string& utf8) {
    std::string out;
    std::size_t pos = 0;
    bool blank = false;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const std::optional<char32_t> cp = platform::decodeUtf8(utf8, pos);
        // Bytes that are not UTF-8, the C0 and C1 controls and DEL all count as blanks.
        const bool control = !cp || *cp < 0x20 || *cp == 0x7F || (*cp >= 0x80 && *cp < 0xA0);
        if (control || *cp == ' ') {
            // A blank is only remembered once something was written, and is written only before
            // the next visible character, so blanks at either end vanish: " a\t\tb " gives "a b".
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        // Copies the code point's own bytes from the input, not a re-encoding.
        out.append(utf8, start, pos - start);
    }
    return out;
}

} // namespace

std::string workshopFolderOf(const std::string& library) {
    const std::string_view base = withoutTrailingSeparators(library);
    std::string content(workshopContentPath);
    const std::string separator = separatorOf(base);
    // A backslash library also gets backslashes in the content path: "D:\Lib\" gives
    // "D:\Lib\steamapps\workshop\content\107410".
    if (separator != "/")
        std::replace(content.begin(), content.end(), '/', separator[0]);
    return std::string(base) + separator + content;
}

bool isWorkshopFolder(std::string_view folder) {
    folder = withoutTrailingSeparators(folder);
    const std::string_view tail = workshopContentPath;
    // The folder must be longer than the tail, since a separator has to come before it; the bare
    // tail alone is no Workshop folder.
    if (folder.size() <= tail.size())
        return false;
    const std::string_view end = folder.substr(folder.size() - tail.size());
    if (!isSeparator(folder[folder.size() - tail.size() - 1]))
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        // The tail is lowercase, so lowering the folder's letter compares without case; each '/'
        // of the tail matches either separator.
        const bool same = tail[i] == '/' ? isSeparator(end[i]) : lower(end[i]) == tail[i];
        if (!same)
            return false;
    }
    return true;
}

std::optional<std::string> workshopItemNumber(std::string_view path) {
    path = withoutTrailingSeparators(path);
    std::size_t cut = path.size();
    // Walks back to the start of the last path component.
    while (cut > 0 && !isSeparator(path[cut - 1]))
        --cut;
    const std::string_view name = path.substr(cut);
    // cut == 0 means the path has no separator; cut - 1 drops the separator before the name.
    // ".../content/107410/123456" gives "123456".
    if (cut == 0 || !isDigits(name) || !isWorkshopFolder(path.substr(0, cut - 1)))
        return std::nullopt;
    return std::string(name);
}

std::optional<std::string> parseModName(std::string_view text) {
    // A UTF-8 byte order mark at the start is skipped before parsing.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::optional<std::string> raw = ConfigReader(text).topLevelString("name");
    if (!raw)
        return std::nullopt;
    // A raw value that is not valid UTF-8 is converted from Windows-1252 first; a value that
    // tidies to nothing counts as no name.
    std::string name = tidy(platform::isValidUtf8(*raw) ? *raw : platform::fromWindows1252(*raw));
    if (name.empty())
        return std::nullopt;
    return name;
}

std::optional<std::string> parsePublishedId(std::string_view text) {
    std::optional<std::string> value = ConfigReader(text).topLevelString("publishedid");
    if (!value)
        return std::nullopt;
    // start points past leading zeros: "00123" gives "123", while "000" finds none and is refused,
    // so zero is no number. A quoted value must also be all digits, and more than 20 significant
    // digits are refused.
    const std::size_t start = value->find_first_not_of('0');
    if (!isDigits(*value) || start == std::string::npos || value->size() - start > 20)
        return std::nullopt;
    return value->substr(start);
}

std::optional<std::string> readPublishedId(const std::string& modFolder) {
    const std::string_view base = withoutTrailingSeparators(modFolder);
    const platform::FileContent meta = platform::readWholeFile(
        platform::pathFromUtf8(std::string(base) + "/meta.cpp"), maxModInfoBytes);
    if (meta.state != platform::FileState::Read)
        return std::nullopt;
    return parsePublishedId(meta.bytes);
}

std::optional<std::string> readModName(const std::string& itemFolder) {
    const std::string_view base = withoutTrailingSeparators(itemFolder);
    // "meta.cpp" is tried first; one that is missing, too large or without a name falls through to
    // "mod.cpp".
    for (const char* file : {"meta.cpp", "mod.cpp"}) {
        const platform::FileContent content = platform::readWholeFile(
            platform::pathFromUtf8(std::string(base) + "/" + file), maxModInfoBytes);
        if (content.state != platform::FileState::Read)
            continue;
        if (std::optional<std::string> name = parseModName(content.bytes))
            return name;
    }
    return std::nullopt;
}

std::string workshopItemPath(const std::string& folder, std::string_view name) {
    const std::string_view base = withoutTrailingSeparators(folder);
    return std::string(base) + separatorOf(base) + std::string(name);
}

std::vector<std::string> workshopFolders(const std::vector<SteamLibrary>& libraries) {
    std::vector<std::string> folders;
    for (const SteamLibrary& library : libraries) {
        std::string folder = workshopFolderOf(library.path);
        // Only folders that exist are kept, and an exact duplicate string is kept once, in library
        // order.
        if (isFolder(folder) && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    return folders;
}

std::optional<std::string> findWorkshopItem(const std::vector<std::string>& folders,
                                            std::string_view number) {
    // Anything but digits is refused before any path is built, so a number like ".." never forms a
    // path.
    if (!isDigits(number))
        return std::nullopt;
    for (const std::string& folder : folders) {
        // The first folder in the given order that holds the item wins.
        std::string item = workshopItemPath(folder, number);
        if (isFolder(item))
            return item;
    }
    return std::nullopt;
}

} // namespace launcher
