#include "platform/system/FileReplace.h"

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::filesystem::path folderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

ReplaceResult failed(ReplaceProblem problem, std::size_t index, const FileReplacement& file,
                     SystemError error = {}) {
    return {problem, index, file.target, error};
}

// What stands in the way of replacing one target, if anything. `mode` gets the
// old file's permissions, so the new file keeps them.
std::optional<ReplaceResult> check(std::size_t index, const FileReplacement& file,
                                   std::optional<mode_t>& mode) {
    const std::filesystem::path folder = folderOf(file.target);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        const int error = errno;
        return failed(error == ENOENT ? ReplaceProblem::FolderMissing : ReplaceProblem::CheckFailed,
                      index, file, systemError(error));
    }
    if (!S_ISDIR(info.st_mode))
        return failed(ReplaceProblem::CheckFailed, index, file, systemError(ENOTDIR));
    if (::stat(file.target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return failed(ReplaceProblem::FolderInPlace, index, file, systemError(EISDIR));
        // A file without any write permission is marked read-only on purpose,
        // also for the one user the system would let write it anyway.
        if ((info.st_mode & 0222) == 0)
            return failed(ReplaceProblem::ReadOnlyFile, index, file, systemError(EACCES));
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return failed(ReplaceProblem::CheckFailed, index, file, lastSystemError());
    }
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return failed(ReplaceProblem::FolderNotWritable, index, file, lastSystemError());
    // The folder would take a new file, but one the user may not write stays.
    if (mode && ::faccessat(AT_FDCWD, file.target.c_str(), W_OK, AT_EACCESS) != 0)
        return failed(ReplaceProblem::ReadOnlyFile, index, file, lastSystemError());
    return std::nullopt;
}

// A name beside the target that no other writer is likely to pick.
std::filesystem::path temporaryName(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name = target;
    name += "." + std::to_string(::getpid()) + "." + std::to_string(++counter) + ".tmp";
    return name;
}

// Writes all bytes and flushes them to the drive; 0 or the error number.
int writeAndFlush(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// The complete new content beside its target, removed again unless renamed.
struct PendingFile {
    std::filesystem::path temporary;

    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() {
        if (!temporary.empty())
            ::unlink(temporary.c_str());
    }

    // 0 or the error number.
    int write(const FileReplacement& file, std::optional<mode_t> mode) {
        int fd = -1;
        for (int attempt = 0; fd < 0; ++attempt) {
            std::filesystem::path name = temporaryName(file.target);
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                temporary = std::move(name);
            else if ((errno != EEXIST && errno != EINTR) || attempt >= 100)
                return errno;
        }
        if (mode)
            (void)::fchmod(fd, *mode); // best effort: a new owner may not set every bit
        int error = writeAndFlush(fd, file.bytes);
        if (::close(fd) != 0 && error == 0 && errno != EINTR)
            error = errno;
        return error;
    }

    // 0 or the error number.
    int rename(const std::filesystem::path& target) {
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            return errno;
        temporary.clear();
        return 0;
    }
};

} // namespace

ReplaceResult replaceFiles(std::span<const FileReplacement> files) {
    try {
        std::vector<std::optional<mode_t>> modes(files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            if (std::optional<ReplaceResult> blocked = check(i, files[i], modes[i]))
                return *blocked;

        std::vector<PendingFile> pending(files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            if (const int error = pending[i].write(files[i], modes[i]); error != 0)
                return failed(ReplaceProblem::WriteFailed, i, files[i], systemError(error));

        // The contents are on the drive; a rename is atomic, so after a power
        // cut each target is its old or its new file, whole.
        for (std::size_t i = 0; i < files.size(); ++i)
            if (const int error = pending[i].rename(files[i].target); error != 0)
                return failed(ReplaceProblem::RenameFailed, i, files[i], systemError(error));
        return {};
    } catch (const std::bad_alloc&) {
        return {ReplaceProblem::WriteFailed, 0, {}, {ErrorKind::OutOfMemory, ENOMEM}};
    }
}

} // namespace platform
