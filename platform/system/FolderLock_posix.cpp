// SPDX-License-Identifier: GPL-3.0-or-later
// The folder lock on POSIX systems: flock on the lock file, which the system
// drops with the last descriptor of the file, so with its process.
#include "platform/system/FolderLockSteps_p.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

detail::LockStep detail::openLockFile(const std::filesystem::path& file, std::intptr_t& handle,
                                      SystemError& error) {
    int fd;
    do {
        fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    } while (fd < 0 && errno == EINTR);
    // A lock file that may only be read still takes a lock.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = lastSystemError();
        return LockStep::Failed;
    }
    handle = fd;
    return LockStep::Done;
}

detail::LockStep detail::tryLockFile(std::intptr_t handle, SystemError& error) {
    for (;;) {
        if (::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0)
            return LockStep::Done;
        if (errno == EWOULDBLOCK)
            return LockStep::Busy;
        if (errno != EINTR) {
            error = lastSystemError();
            return LockStep::Failed;
        }
    }
}

bool detail::isLockFileAt(std::intptr_t handle, const std::filesystem::path& file) {
    struct stat locked {
    }, named{};
    return ::fstat(static_cast<int>(handle), &locked) == 0 && ::lstat(file.c_str(), &named) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

void detail::removeLockFile(const std::filesystem::path& file) noexcept {
    ::unlink(file.c_str());
}

void detail::closeLockFile(std::intptr_t handle) noexcept {
    // Closing the only descriptor releases the lock.
    ::close(static_cast<int>(handle));
}

void detail::writeLockHolder(std::intptr_t handle, std::string_view text) noexcept {
    const int fd = static_cast<int>(handle);
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) < 0)
        return; // the name is a courtesy to one who waits
}

std::string detail::readLockHolder(std::intptr_t handle) {
    char buffer[200];
    const ssize_t got = ::pread(static_cast<int>(handle), buffer, sizeof buffer, 0);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

std::string detail::lockHolderName() {
    std::string name;
#ifdef __linux__
    char exe[PATH_MAX];
    const ssize_t got = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (got > 0)
        name = std::filesystem::path(std::string(exe, static_cast<std::size_t>(got)))
                   .filename()
                   .string();
#endif
    return (name.empty() ? std::string() : name + ", ") + "Prozess " + std::to_string(::getpid());
}

} // namespace platform
