// SPDX-License-Identifier: GPL-3.0-or-later
// The folder lock on POSIX systems: flock on the lock file, which the system
// drops with the last descriptor of the file, so with its process.
#include "platform/system/FolderLockSteps_p.h"

#include <cerrno>
#include <cctype>
#include <climits>
#include <csignal>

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
        // A network share without a lock service, or a file system that
        // knows no locks.
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOTSUP || errno == ENOSYS) {
            error = lastSystemError();
            return LockStep::NoLocks;
        }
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

// The holder's process number is the lock file's length: a length alone
// makes no block to write, so the flushes of a save carry nothing more.
void detail::markLockHolder(std::intptr_t handle) noexcept {
    if (::ftruncate(static_cast<int>(handle), static_cast<off_t>(::getpid())) != 0)
        return; // a waiter then names no program
}

namespace {

// The name of process `pid`: the file name of its program where the system
// shows it (a process of this user), else the short name every user may see.
std::string programOf(const std::string& pid) {
#ifdef __linux__
    char exe[PATH_MAX];
    const ssize_t got = ::readlink(("/proc/" + pid + "/exe").c_str(), exe, sizeof exe - 1);
    if (got > 0)
        return std::filesystem::path(std::string(exe, static_cast<std::size_t>(got)))
            .filename()
            .string();
    // Another user's process: its program stays hidden, its short name not.
    const int fd = ::open(("/proc/" + pid + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char comm[64];
    const ssize_t read = ::read(fd, comm, sizeof comm);
    ::close(fd);
    std::string name(comm, read > 0 ? static_cast<std::size_t>(read) : 0);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\0'))
        name.pop_back();
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return name;
#else
    (void)pid;
    return {};
#endif
}

} // namespace

std::string detail::readLockHolder(std::intptr_t handle) {
    struct stat info {};
    if (::fstat(static_cast<int>(handle), &info) != 0 || info.st_size <= 0)
        return {};
    const std::string pid = std::to_string(info.st_size);
    const std::string name = programOf(pid);
    return (name.empty() ? std::string() : name + ", ") + "Prozess " + pid;
}

std::string detail::readLockHolderAt(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return {};
    std::string holder;
    try {
        holder = readLockHolder(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return holder;
}

detail::LockStep detail::createExclusive(const std::filesystem::path& file,
                                         std::string_view content, SystemError& error) {
    int fd;
    do {
        fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == EEXIST)
            return LockStep::Busy;
        error = lastSystemError();
        return LockStep::Failed;
    }
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = lastSystemError();
            ::close(fd);
            ::unlink(file.c_str());
            return LockStep::Failed;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    ::close(fd);
    return LockStep::Done;
}

std::uint64_t detail::thisProcess() noexcept {
    return static_cast<std::uint64_t>(::getpid());
}

const std::string& detail::thisMachine() {
    static const std::string machine = [] {
        char name[256] = {};
        std::string kept;
        if (::gethostname(name, sizeof name - 1) == 0)
            for (const char* c = name; *c && kept.size() < 63; ++c)
                kept += (std::isalnum(static_cast<unsigned char>(*c)) || *c == '-') ? *c : '-';
        return kept.empty() ? std::string("rechner") : kept;
    }();
    return machine;
}

std::string detail::thisProgram() {
    return programOf(std::to_string(::getpid()));
}

bool detail::processGone(std::uint64_t process) noexcept {
    if (process == 0 || process > static_cast<std::uint64_t>(INT_MAX))
        return false;
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

} // namespace platform
