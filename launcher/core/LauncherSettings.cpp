#include "launcher/core/LauncherSettings.h"

#include "launcher/core/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher {

namespace {

using detail::germanQuoted;
using detail::reason;

// The characters of bytes 0x80 to 0x9F. The five bytes the code page leaves
// unassigned stand for the control character of the same number, as Windows
// itself reads them.
constexpr char32_t highBlock[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::optional<unsigned char> windows1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<unsigned char>(cp);
    for (unsigned i = 0; i < 32; ++i)
        if (highBlock[i] == cp)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// Encodes `utf8` for a file line; nothing when it holds a line break or a
// character without a byte. Appends to `out` so a whole file is built in one go.
bool appendLine(std::string& out, std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const unsigned char c = static_cast<unsigned char>(utf8[pos]);
        if (c < 0x80) {
            if (c == '\r' || c == '\n')
                return false;
            out += static_cast<char>(c);
            ++pos;
            continue;
        }
        auto cp = detail::decodeOne(utf8, pos);
        if (!cp)
            return false;
        auto byte = windows1252Byte(*cp);
        if (!byte)
            return false;
        out += static_cast<char>(*byte);
    }
    out += "\r\n";
    return true;
}

std::string fileText(const std::filesystem::path& file) {
    return germanQuoted(file.string());
}

// A file that exists but cannot be read must never look like an empty one.
Result<std::string> readBytes(const std::filesystem::path& file) {
    Result<std::string> result;
    int fd;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno != ENOENT)
            result.error =
                "Die Datei " + fileText(file) + " konnte nicht gelesen werden: " + reason(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        result.error = "Die Datei " + fileText(file) +
                       " konnte nicht gelesen werden: Es ist ein Ordner, keine Datei.";
        return result;
    }
    std::string& bytes = result.value;
    std::size_t filled = 0;
    bytes.resize(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 4096);
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            result.value.clear();
            result.error =
                "Die Datei " + fileText(file) + " konnte nicht gelesen werden: " + reason(error);
            return result;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return result;
}

Status writeFailure(const std::filesystem::path& file, int error) {
    return {"Die Datei " + fileText(file) + " konnte nicht geschrieben werden: " + reason(error)};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Replaces `file` with `bytes` whole or not at all: a temporary file beside it
// is written and flushed to disk, then renamed over it. On a failure the
// temporary file is removed and the old file keeps every byte.
Status replaceFile(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return {"Der Ordner " + germanQuoted(folder.string()) +
                    " konnte nicht angelegt werden: " + reason(ec.value())};
    }
    static unsigned counter = 0;
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = file;
        temporary += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR)
            return writeFailure(file, errno);
    }
    if (fd < 0)
        return writeFailure(file, EEXIST);
    int error = 0;
    if (!writeAll(fd, bytes))
        error = errno;
    else if (::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return writeFailure(file, error);
    }
    return {};
}

std::string unstorableMessage(std::string_view text) {
    return "Der Eintrag " + germanQuoted(text) +
           " kann nicht gespeichert werden: Er enthält einen Zeilenumbruch oder ein Zeichen, "
           "das die Einstellungsdateien (Windows-1252) nicht aufnehmen können.";
}

// Header line, then one line per entry: the texts, or their marks.
bool appendList(std::string& texts, std::string& marks, std::string_view textHeader,
                std::string_view marksHeader, const std::vector<LauncherEntry>& list,
                std::string& error) {
    texts.reserve(texts.size() + 32 + list.size() * 24);
    marks.reserve(2 * list.size() + 32);
    appendLine(texts, textHeader);
    appendLine(marks, marksHeader);
    for (const LauncherEntry& entry : list) {
        if (!appendLine(texts, entry.text)) {
            error = unstorableMessage(entry.text);
            return false;
        }
        marks += entry.marked ? "1\r\n" : "0\r\n";
    }
    return true;
}

// Entries from a list file (its first line is the header and is skipped).
std::vector<LauncherEntry> entriesFrom(std::vector<std::string>& fields) {
    std::vector<LauncherEntry> list;
    if (fields.size() > 1) {
        list.reserve(fields.size() - 1);
        for (std::size_t i = 1; i < fields.size(); ++i)
            list.push_back({std::move(fields[i]), false});
    }
    return list;
}

void applyMarks(std::vector<LauncherEntry>& list, const std::vector<std::string>& marks) {
    for (std::size_t k = 0; k < list.size() && k + 1 < marks.size(); ++k)
        list[k].marked = marks[k + 1] == "1";
}

} // namespace

std::filesystem::path defaultSettingsFolder() {
#ifdef _WIN32
    return std::filesystem::path("C:/");
#else
    // Only an absolute XDG_CONFIG_HOME counts; a relative one would depend on
    // the folder the launcher was started from.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::filesystem::path(config) / "sarnhold";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
            home = user->pw_dir;
    }
    if (home && *home)
        return std::filesystem::path(home) / ".config" / "sarnhold";
    return std::filesystem::path(".config") / "sarnhold";
#endif
}

bool isStorableText(std::string_view utf8) {
    std::string scratch;
    scratch.reserve(utf8.size() + 2);
    return appendLine(scratch, utf8);
}

std::optional<std::string> toWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        auto cp = detail::decodeOne(utf8, pos);
        if (!cp)
            return std::nullopt;
        auto byte = windows1252Byte(*cp);
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

std::string fromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
            detail::appendUtf8(out, c < 0xA0 ? highBlock[c - 0x80] : c);
    }
    return out;
}

Result<std::vector<std::string>> readFields(const std::filesystem::path& file) {
    Result<std::vector<std::string>> result;
    try {
        Result<std::string> bytes = readBytes(file);
        if (!bytes.ok()) {
            result.error = std::move(bytes.error);
            return result;
        }
        std::string_view rest = bytes.value;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            result.value.push_back(fromWindows1252(line));
        }
    } catch (const std::exception&) {
        result.value.clear();
        result.error = "Die Datei " + fileText(file) +
                       " konnte nicht gelesen werden: Es fehlt an Arbeitsspeicher.";
    }
    return result;
}

Result<LauncherSettings> loadSettings(const std::filesystem::path& folder) {
    Result<LauncherSettings> result;
    const auto read = [&](std::string_view name, std::vector<std::string>& fields) {
        auto got = readFields(folder / name);
        if (!got.ok()) {
            result.error = std::move(got.error);
            return false;
        }
        fields = std::move(got.value);
        return true;
    };
    try {
        std::vector<std::string> texts, marks;
        if (read(parametersFileName, texts) && read(parameterMarksFileName, marks)) {
            result.value.parameters = entriesFrom(texts);
            applyMarks(result.value.parameters, marks);
            if (read(modFoldersFileName, texts) && read(modFolderMarksFileName, marks)) {
                result.value.modFolders = entriesFrom(texts);
                applyMarks(result.value.modFolders, marks);
            }
        }
    } catch (const std::exception&) {
        result.error =
            "Die Einstellungen konnten nicht geladen werden: Es fehlt an Arbeitsspeicher.";
    }
    if (!result.ok())
        result.value = {};
    return result;
}

Status saveSettings(const std::filesystem::path& folder, const LauncherSettings& settings) {
    try {
        // Every text is checked before the first file is touched, so a refused
        // entry leaves all four files as they were.
        std::string modTexts, modMarks, parameterTexts, parameterMarks, error;
        if (!appendList(modTexts, modMarks, modFoldersHeader, modFolderMarksHeader,
                        settings.modFolders, error) ||
            !appendList(parameterTexts, parameterMarks, parametersHeader, parameterMarksHeader,
                        settings.parameters, error))
            return {error};
        for (auto [name, bytes] : {std::pair{modFoldersFileName, &modTexts},
                                   {modFolderMarksFileName, &modMarks},
                                   {parametersFileName, &parameterTexts},
                                   {parameterMarksFileName, &parameterMarks}}) {
            Status written = replaceFile(folder / name, *bytes);
            if (!written.ok())
                return written;
        }
    } catch (const std::exception&) {
        return {"Die Einstellungen konnten nicht gespeichert werden: Es fehlt an Arbeitsspeicher."};
    }
    return {};
}

Result<std::string> readGamePath(const std::filesystem::path& folder) {
    Result<std::string> result;
    auto fields = readFields(folder / gamePathFileName);
    if (!fields.ok())
        result.error = std::move(fields.error);
    else if (!fields.value.empty())
        result.value = std::move(fields.value.front());
    return result;
}

Status writeGamePath(const std::filesystem::path& folder, std::string_view path) {
    try {
        std::string bytes;
        if (!appendLine(bytes, path))
            return {"Der Pfad " + germanQuoted(path) +
                    " kann nicht gespeichert werden: Er enthält einen Zeilenumbruch oder ein "
                    "Zeichen, das die Datei (Windows-1252) nicht aufnehmen kann."};
        return replaceFile(folder / gamePathFileName, bytes);
    } catch (const std::exception&) {
        return {"Der Pfad konnte nicht gespeichert werden: Es fehlt an Arbeitsspeicher."};
    }
}

AddResult addListEntry(std::vector<LauncherEntry>& list, std::string_view text,
                       std::size_t capacity) {
    if (text.empty())
        return AddResult::EmptyText;
    if (!isStorableText(text))
        return AddResult::Unstorable;
    if (std::any_of(list.begin(), list.end(),
                    [&](const LauncherEntry& entry) { return entry.text == text; }))
        return AddResult::Duplicate;
    if (std::find(standardFolderNames.begin(), standardFolderNames.end(), text) !=
        standardFolderNames.end())
        return AddResult::StandardName;
    if (list.size() >= capacity)
        return AddResult::ListFull;
    list.push_back({std::string(text), false});
    return AddResult::Added;
}

std::optional<std::size_t> removeListEntry(std::vector<LauncherEntry>& list,
                                           std::optional<std::size_t> current) {
    if (!current || *current >= list.size())
        return std::nullopt;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(*current));
    if (list.empty())
        return std::nullopt;
    return std::min(*current, list.size() - 1);
}

} // namespace launcher
