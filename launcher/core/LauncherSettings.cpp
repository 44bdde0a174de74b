#include "launcher/core/LauncherSettings.h"

#include "launcher/core/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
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

// Appends `utf8` to `out` as one file line in Windows-1252 with its CR LF, so
// a whole file is built in one go. False, with `out` left half-built, when the
// text holds a line break, a character without a byte, or broken UTF-8.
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

// A whole file in memory. It uses the caller's room when the file fits, so
// that loading the settings at start touches the heap only for the entries.
class FileBytes {
  public:
    FileBytes() = default;
    FileBytes(char* room, std::size_t roomSize) : data_(room), capacity_(roomSize) {}

    std::string_view view() const { return {data_, size_}; }
    char* data() { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    void setSize(std::size_t size) { size_ = size; }
    void clear() { size_ = 0; }

    // Room for at least `capacity` bytes, keeping those already read.
    void reserve(std::size_t capacity) {
        if (capacity <= capacity_)
            return;
        std::unique_ptr<char[]> larger(new char[capacity]); // left uninitialised
        if (size_ > 0)
            std::memcpy(larger.get(), data_, size_);
        heap_ = std::move(larger);
        data_ = heap_.get();
        capacity_ = capacity;
    }

  private:
    std::unique_ptr<char[]> heap_;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A file that exists but cannot be read must never look like an empty one:
// a missing file gives no bytes and no error, any other failure an error.
Status readBytes(const std::filesystem::path& file, FileBytes& bytes) {
    bytes.clear();
    const auto failure = [&](const std::string& why) {
        bytes.clear();
        return Status{"Die Datei " + fileText(file) + " konnte nicht gelesen werden: " + why};
    };
    int fd;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT ? Status{} : failure(reason(errno));
    // Without a size asked for beforehand: the caller's room holds everyday
    // files, and the loop below grows the buffer for larger ones. A folder in
    // the file's place fails on the first read.
    if (bytes.capacity() == 0)
        bytes.reserve(4096);
    for (;;) {
        if (bytes.size() == bytes.capacity()) {
            struct stat info {};
            const std::size_t size = ::fstat(fd, &info) == 0 && info.st_size > 0
                                         ? static_cast<std::size_t>(info.st_size)
                                         : 0;
            // Read whole files in one go, and the end in the read after it.
            bytes.reserve(std::max(bytes.capacity() * 2, size + 1));
        }
        const ssize_t got =
            ::read(fd, bytes.data() + bytes.size(), bytes.capacity() - bytes.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return failure(reason(error));
        }
        if (got == 0)
            break;
        bytes.setSize(bytes.size() + static_cast<std::size_t>(got));
    }
    ::close(fd);
    return {};
}

constexpr std::uint64_t everyByte(unsigned char value) {
    return 0x0101010101010101ULL * value;
}

// True when a byte of `bytes` lies outside ASCII. Reads eight bytes at a time
// and the rest in one or two overlapping reads: lines are short and many.
bool hasHighByte(std::string_view bytes) {
    const char* at = bytes.data();
    const std::size_t size = bytes.size();
    std::uint64_t seen = 0;
    if (size >= 8) {
        std::uint64_t word;
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            std::memcpy(&word, at + i, 8);
            seen |= word;
        }
        std::memcpy(&word, at + size - 8, 8);
        seen |= word;
    } else if (size >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, at, 4);
        std::memcpy(&tail, at + size - 4, 4);
        seen = head | tail;
    } else {
        for (std::size_t i = 0; i < size; ++i)
            seen |= static_cast<unsigned char>(at[i]);
    }
    return (seen & everyByte(0x80)) != 0;
}

// Calls `use(line, nonAscii)` for every line of `bytes`, its line end (LF or
// CR LF) removed, telling whether the line holds a byte outside ASCII. A last
// line without a line end counts; a final line end starts no new line.
template <typename Use> void forEachLine(std::string_view bytes, Use&& use) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        const char* lineEnd =
            static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* next = lineEnd ? lineEnd + 1 : end;
        if (!lineEnd)
            lineEnd = end;
        if (lineEnd > at && lineEnd[-1] == '\r')
            --lineEnd;
        const std::string_view line(at, static_cast<std::size_t>(lineEnd - at));
        use(line, hasHighByte(line));
        at = next;
    }
}

// Windows-1252 to UTF-8 for one line known to hold bytes outside ASCII.
std::string decodeNonAscii(std::string_view bytes) {
    char local[256];
    std::unique_ptr<char[]> heap;
    char* out = local;
    if (bytes.size() * 3 > sizeof local) {
        heap.reset(new char[bytes.size() * 3]);
        out = heap.get();
    }
    std::size_t length = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out[length++] = static_cast<char>(c);
            continue;
        }
        const char32_t cp = c < 0xA0 ? highBlock[c - 0x80] : c;
        if (cp < 0x800) {
            out[length++] = static_cast<char>(0xC0 | (cp >> 6));
        } else {
            out[length++] = static_cast<char>(0xE0 | (cp >> 12));
            out[length++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        out[length++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return std::string(out, length);
}

std::string decodeLine(std::string_view bytes, bool nonAscii) {
    return nonAscii ? decodeNonAscii(bytes) : std::string(bytes);
}

// Lines in `bytes`, counting a last one without a line end; eight bytes at a time.
std::size_t countLines(std::string_view bytes) {
    std::size_t lines = 0;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        const std::uint64_t x = word ^ everyByte('\n');
        // The high bit of each byte that is zero in x, exactly.
        const std::uint64_t zero =
            ~(((x & everyByte(0x7F)) + everyByte(0x7F)) | x) & everyByte(0x80);
        // Sum of the flags, one per byte, gathered in the top byte.
        lines += static_cast<std::size_t>(((zero >> 7) * everyByte(1)) >> 56);
    }
    for (; at < end; ++at)
        lines += *at == '\n';
    if (!bytes.empty() && bytes.back() != '\n')
        ++lines;
    return lines;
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

// Creates the settings folder on the first save.
Status ensureFolder(const std::filesystem::path& folder) {
    if (folder.empty())
        return {};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return {"Der Ordner " + germanQuoted(folder.string()) +
                " konnte nicht angelegt werden: " + reason(ec.value())};
    return {};
}

// A file's new content, written whole and flushed to disk beside it, waiting
// to be renamed over it. Removed again unless committed.
class PendingFile {
  public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() {
        if (!temporary_.empty())
            ::unlink(temporary_.c_str());
    }

    Status write(const std::filesystem::path& file, std::string_view bytes) {
        file_ = file;
        // An unnamed file first where the system offers one: flushing it to
        // disk need not flush the folder too, and it gets its name only once
        // it is complete.
        const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
        int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            int error = fill(fd, bytes);
            if (error == 0) {
                const std::string self = "/proc/self/fd/" + std::to_string(fd);
                error = EEXIST;
                for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
                    std::filesystem::path temporary = nextName(file);
                    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(),
                                 AT_SYMLINK_FOLLOW) == 0) {
                        temporary_ = std::move(temporary);
                        error = 0;
                    } else {
                        error = errno;
                    }
                }
            }
            ::close(fd);
            if (error == 0)
                return {};
            if (error != ENOENT && error != EPERM && error != EXDEV)
                return writeFailure(file, error);
            // No way to name the unnamed file here: the named way below.
        }
        std::filesystem::path temporary;
        fd = -1;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temporary = nextName(file);
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST && errno != EINTR)
                return writeFailure(file, errno);
        }
        if (fd < 0)
            return writeFailure(file, EEXIST);
        temporary_ = std::move(temporary);
        int error = fill(fd, bytes);
        if (::close(fd) != 0 && error == 0 && errno != EINTR)
            error = errno;
        return error == 0 ? Status{} : writeFailure(file, error);
    }

    Status commit() {
        if (::rename(temporary_.c_str(), file_.c_str()) != 0)
            return writeFailure(file_, errno);
        temporary_.clear();
        return {};
    }

  private:
    static std::filesystem::path nextName(const std::filesystem::path& file) {
        static unsigned counter = 0;
        std::filesystem::path name = file;
        name += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
        return name;
    }

    // Writes all bytes and flushes them to disk; the error number, or 0.
    static int fill(int fd, std::string_view bytes) {
        if (!writeAll(fd, bytes))
            return errno;
        return ::fsync(fd) == 0 ? 0 : errno;
    }

    std::filesystem::path file_;
    std::filesystem::path temporary_;
};

// A list file that exists but cannot be read holds entries nobody has seen
// in this run: replacing it would lose them unseen, so it is left alone.
Status refuseUnreadable(const std::filesystem::path& file) {
    int fd;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (errno == ENOENT)
        return {};
    return {"Die Datei " + fileText(file) + " kann nicht gelesen werden: " + reason(errno) +
            ". Damit ihr Inhalt nicht verloren geht, wird nicht gespeichert."};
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

// A list from the bytes of its list file and its marks file. The first line
// of each is its header and is not looked at; a mark is set by exactly "1".
std::vector<LauncherEntry> listFrom(std::string_view texts, std::string_view marks) {
    const std::size_t lines = countLines(texts);
    std::vector<LauncherEntry> list(lines > 0 ? lines - 1 : 0);
    std::size_t line = 0;
    forEachLine(texts, [&](std::string_view text, bool nonAscii) {
        if (line > 0) {
            if (nonAscii)
                list[line - 1].text = decodeNonAscii(text);
            else
                list[line - 1].text.assign(text.data(), text.size());
        }
        ++line;
    });

    // Marks files hold "0" or "1" and CR LF on nearly every line; those are
    // taken three bytes at a time, anything else line by line.
    const char* at = marks.data();
    const char* const end = at + marks.size();
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', marks.size()));
    at = lineEnd ? lineEnd + 1 : end; // the header
    for (std::size_t k = 0; k < list.size() && at < end; ++k) {
        // An LF in front means an empty line of its own before a CR LF one.
        if (end - at >= 3 && at[0] != '\n' && at[1] == '\r' && at[2] == '\n') {
            list[k].marked = at[0] == '1';
            at += 3;
            continue;
        }
        lineEnd =
            static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* next = lineEnd ? lineEnd + 1 : end;
        if (!lineEnd)
            lineEnd = end;
        if (lineEnd > at && lineEnd[-1] == '\r')
            --lineEnd;
        list[k].marked = lineEnd - at == 1 && at[0] == '1';
        at = next;
    }
    return list;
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
    const bool nonAscii = std::any_of(bytes.begin(), bytes.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return decodeLine(bytes, nonAscii);
}

Result<std::vector<std::string>> readFields(const std::filesystem::path& file) {
    Result<std::vector<std::string>> result;
    try {
        FileBytes bytes;
        if (Status read = readBytes(file, bytes); !read.ok()) {
            result.error = std::move(read.error);
            return result;
        }
        result.value.reserve(countLines(bytes.view()));
        forEachLine(bytes.view(), [&](std::string_view line, bool nonAscii) {
            result.value.push_back(decodeLine(line, nonAscii));
        });
    } catch (const std::exception&) {
        result.value.clear();
        result.error = "Die Datei " + fileText(file) +
                       " konnte nicht gelesen werden: Es fehlt an Arbeitsspeicher.";
    }
    return result;
}

Result<LauncherSettings> loadSettings(const std::filesystem::path& folder) {
    Result<LauncherSettings> result;
    try {
        // Full lists of everyday entries fit the room on the stack; longer
        // files move to the heap.
        char textRoom[64 * 1024];
        char marksRoom[8 * 1024];
        const auto readList = [&](std::string_view textsName, std::string_view marksName,
                                  std::vector<LauncherEntry>& list) {
            FileBytes texts(textRoom, sizeof textRoom);
            FileBytes marks(marksRoom, sizeof marksRoom);
            Status read = readBytes(folder / textsName, texts);
            if (read.ok())
                read = readBytes(folder / marksName, marks);
            if (!read.ok()) {
                result.error = std::move(read.error);
                return false;
            }
            list = listFrom(texts.view(), marks.view());
            return true;
        };
        if (!readList(parametersFileName, parameterMarksFileName, result.value.parameters) ||
            !readList(modFoldersFileName, modFolderMarksFileName, result.value.modFolders))
            result.value = {};
    } catch (const std::exception&) {
        result.value = {};
        result.error =
            "Die Einstellungen konnten nicht geladen werden: Es fehlt an Arbeitsspeicher.";
    }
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
        // All four are written and flushed before the first one replaces its
        // old file, so a full disk or a write error leaves every old file as
        // it was. They replace theirs in the order mod folders first.
        if (Status folderMade = ensureFolder(folder); !folderMade.ok())
            return folderMade;
        for (auto name : {modFoldersFileName, modFolderMarksFileName, parametersFileName,
                          parameterMarksFileName})
            if (Status readable = refuseUnreadable(folder / name); !readable.ok())
                return readable;
        PendingFile pending[4];
        const std::pair<std::string_view, const std::string*> files[4] = {
            {modFoldersFileName, &modTexts},
            {modFolderMarksFileName, &modMarks},
            {parametersFileName, &parameterTexts},
            {parameterMarksFileName, &parameterMarks}};
        for (int i = 0; i < 4; ++i)
            if (Status written = pending[i].write(folder / files[i].first, *files[i].second);
                !written.ok())
                return written;
        for (PendingFile& file : pending)
            if (Status committed = file.commit(); !committed.ok())
                return committed;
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
        if (Status folderMade = ensureFolder(folder); !folderMade.ok())
            return folderMade;
        PendingFile pending;
        Status written = pending.write(folder / gamePathFileName, bytes);
        return written.ok() ? pending.commit() : written;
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
