// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/FileReplaceSteps_p.h"
#include "platform/system/FolderLockSteps_p.h"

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

using detail::failedReplace;

} // namespace

// The old file's permission bits are kept, so the new file has them too.
std::optional<ReplaceResult>
detail::checkTarget(std::size_t index, const std::filesystem::path& target, KeptProperties& mode) {
    const std::filesystem::path folder = folderOf(target);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        const int error = errno;
        return failedReplace(error == ENOENT ? ReplaceProblem::FolderMissing
                                             : ReplaceProblem::CheckFailed,
                             index, target, systemError(error));
    }
    if (!S_ISDIR(info.st_mode))
        return failedReplace(ReplaceProblem::CheckFailed, index, target, systemError(ENOTDIR));
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return failedReplace(ReplaceProblem::FolderInPlace, index, target, systemError(EISDIR));
        // A file without any write permission is marked read-only on purpose,
        // also for the one user the system would let write it anyway.
        if ((info.st_mode & 0222) == 0)
            return failedReplace(ReplaceProblem::ReadOnlyFile, index, target, systemError(EACCES));
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return failedReplace(ReplaceProblem::CheckFailed, index, target, lastSystemError());
    }
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return failedReplace(ReplaceProblem::FolderNotWritable, index, target, lastSystemError());
    // The folder would take a new file, but one the user may not write stays.
    if (mode && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return failedReplace(ReplaceProblem::ReadOnlyFile, index, target, lastSystemError());
    return std::nullopt;
}

namespace {

// A name beside the target that no other writer is likely to pick, of the
// pattern that marks the files of an unfinished replacement. The process
// number, the machine and a count make it this replacement's own, and tell
// whether its writer is gone.
std::filesystem::path temporaryName(const std::filesystem::path& target,
                                    std::string_view prefix = replaceTemporaryPrefix) {
    static std::atomic<unsigned> counter{0};
    return folderOf(target) /
           (std::string(prefix) + detail::writerTag() + "." + std::to_string(++counter));
}

// Writes all bytes; 0 or the error number.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Sets the written bytes on their way to the drive without waiting, so that
// the flushes of a set's files find them under way together. Where the
// system has no call for it, the flush does it all.
void startWriteback(int fd) {
#ifdef __linux__
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
}

} // namespace

void detail::PendingFile::close() noexcept {
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
    m_handle = -1;
}

detail::PendingFile::~PendingFile() {
    close();
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

SystemError detail::PendingFile::write(const std::filesystem::path& target, std::string_view bytes,
                                       const KeptProperties& mode, std::string_view prefix) {
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        std::filesystem::path name = temporaryName(target, prefix);
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            m_temporary = std::move(name);
        else if ((errno != EEXIST && errno != EINTR) || attempt >= 100)
            return lastSystemError();
    }
    m_handle = fd;
    if (mode)
        (void)::fchmod(
            fd, static_cast<mode_t>(*mode)); // best effort: a new owner may not set every bit
    if (const int error = writeAll(fd, bytes); error != 0)
        return systemError(error);
    startWriteback(fd);
    return {};
}

SystemError detail::PendingFile::flush() {
    const int fd = static_cast<int>(m_handle);
    m_handle = -1;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return systemError(error);
}

SystemError detail::PendingFile::rename(const std::filesystem::path& target) {
    if (::rename(m_temporary.c_str(), target.c_str()) != 0)
        return lastSystemError();
    m_temporary.clear();
    return {};
}

SystemError detail::flushFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return lastSystemError();
    // Some file systems cannot flush a folder and say so; their names are
    // as durable as they can make them.
    const int error = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
    ::close(fd);
    return systemError(error);
}

SystemError detail::renameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? SystemError{} : lastSystemError();
}

SystemError detail::removeFile(const std::filesystem::path& file) {
    return ::unlink(file.c_str()) == 0 || errno == ENOENT ? SystemError{} : lastSystemError();
}

} // namespace platform
