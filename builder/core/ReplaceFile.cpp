/*
 * Replaces a file's bytes by writing them to a fresh temporary file in the same folder, forcing
 * them to disk, closing it and renaming it over the target. The step order is: check the target
 * can be written, create the temporary with O_EXCL, write everything, fsync, close, rename. On any
 * failure after creation, the temporary is closed and unlinked. The caller then gets an Error
 * whose German text names the file, its folder and the system's reason, and says the old file is
 * unchanged. replaceFile turns any exception thrown along the way into an Error.
 */
#include "builder/core/ReplaceFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace builder {

namespace {

// The system's reason for a failure, in the user's language.
std::string reason(int error) {
    // Error codes not listed here fall back to their number and strerror's text.
    switch (error) {
    case EACCES:
    case EPERM:
        return "Zugriff verweigert (keine Schreibberechtigung)";
    case ENOSPC:
        return "Kein Speicherplatz mehr auf dem Datenträger";
#ifdef EDQUOT
    case EDQUOT:
        return "Das Speicherkontingent ist erschöpft";
#endif
    case ENOENT:
        return "Der Ordner existiert nicht (mehr)";
    case ENOTDIR:
        return "Ein Teil des Pfades ist kein Ordner";
    case EROFS:
        return "Der Datenträger ist schreibgeschützt";
    case EISDIR:
        return "An seiner Stelle liegt ein Ordner";
    case EIO:
        return "Ein-/Ausgabefehler des Datenträgers";
    case ENAMETOOLONG:
        return "Der Pfad ist zu lang";
    case EMFILE:
    case ENFILE:
        return "Zu viele offene Dateien";
    case EFBIG:
        return "Die Datei ist zu groß";
    case EBUSY:
        return "Die Datei ist in Benutzung";
    default:
        return "Systemfehler " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

Error failure(const std::filesystem::path& target, int error) {
    return Error{"„" + target.filename().string() + "“ konnte nicht in „" +
                 target.parent_path().string() + "“ geschrieben werden: " + reason(error) +
                 ".\r\nDie bisherige Datei ist unverändert."};
}

// A name for the temporary file that no other writer is likely to pick.
std::string temporaryName(const std::filesystem::path& target, unsigned attempt) {
    // The generator is seeded once per process, from the clock mixed with the process id.
    static std::minstd_rand generator(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
    char suffix[32];
    // The suffix is eight hex digits from the generator plus the attempt's low byte. The leading
    // "." makes the name start with a dot.
    std::snprintf(suffix, sizeof suffix, ".%08x%02x.tmp", static_cast<unsigned>(generator()),
                  attempt & 0xFFu);
    return "." + target.filename().string() + suffix;
}

// A write may take fewer bytes than asked, so it loops until all are written. An interrupted write
// is retried. Any other error returns false and leaves errno for the caller.
bool writeAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

Status replace(std::filesystem::path target, std::string_view bytes) {
    // A bare name such as "a.txt" becomes "./a.txt", so the parent path is never empty and the
    // temporary lands in the current folder.
    if (!target.has_parent_path())
        target = std::filesystem::path(".") / target;
    const std::filesystem::path directory = target.parent_path();

    // A file the user may not write stays as it is, even where the folder
    // would let a new file take its name.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return failure(target, errno);

    std::filesystem::path temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0; ++attempt) {
        temporary = directory / temporaryName(target, attempt);
        // O_EXCL never opens an existing file. A name clash (EEXIST) retries with a fresh name, up
        // to attempt 100, after which it fails with EEXIST. The new file gets 0666 less the umask,
        // and the target keeps that after the rename.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 100))
            return failure(target, errno);
    }

    // errno is passed in as an argument, so it is read before close and unlink run and can
    // overwrite it.
    const auto abandon = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return failure(target, error);
    };
    if (!writeAll(fd, bytes))
        return abandon(errno);
    // The bytes reach the disk before the name changes, so the target is
    // either the old file or the whole new one, even after a power cut.
    if (::fsync(fd) != 0)
        return abandon(errno);
    const int closed = ::close(fd);
    // fd is cleared before the check so abandon does not close the descriptor a second time.
    fd = -1;
    if (closed != 0)
        return abandon(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return abandon(errno);
    return {};
}

} // namespace

// Any exception, such as an allocation failing while paths or messages are built, is reported as
// out of memory.
Status replaceFile(const std::filesystem::path& target, std::string_view bytes) {
    try {
        return replace(target, bytes);
    } catch (...) {
        return Error{"Die Datei konnte nicht geschrieben werden: Nicht genug Arbeitsspeicher.\r\n"
                     "Die bisherige Datei ist unverändert."};
    }
}

} // namespace builder
