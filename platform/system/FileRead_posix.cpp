// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/FileRead.h"

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// An Unreadable outcome with empty bytes.
FileContent unreadable(SystemError error) {
    FileContent content;
    content.state = FileState::Unreadable;
    content.error = error;
    return content;
}

// Opens `file` for reading and sorts out everything but a plain file. Returns
// the open descriptor, with the file's status in `info`, or -1 with `content`
// telling why not.
int openPlainFile(const std::filesystem::path& file, FileContent& content, struct stat& info) {
    int fd;
    // Retried while a signal interrupts the open.
    do {
        // Not blocking: a FIFO in the file's place must not hang the program.
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        // No entry means Missing, the default FileContent. For other failures, stat tells whether
        // a folder blocked the open before the errno is reported.
        if (error == ENOENT)
            content = FileContent{};
        else if (::stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            content.state = FileState::Folder;
        else
            content = unreadable(systemError(error));
        return -1;
    }
    // fstat on the descriptor checks the very file that will be read, even if the name changes
    // meanwhile.
    if (::fstat(fd, &info) != 0) {
        content = unreadable(lastSystemError());
        ::close(fd);
        return -1;
    }
    // Directories become Folder; FIFOs, devices and sockets are refused as NotAFile without being
    // read.
    if (S_ISDIR(info.st_mode) || !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode))
            content.state = FileState::Folder;
        else
            content = unreadable({ErrorKind::NotAFile, 0});
        ::close(fd);
        return -1;
    }
    content.state = FileState::Read;
    return fd;
}

} // namespace

FileContent readWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    FileContent content;
    struct stat info {};
    const int fd = openPlainFile(file, content, info);
    if (fd < 0)
        return content;
    const FileContent tooLarge = unreadable({ErrorKind::FileTooLarge, EFBIG});
    try {
        // A size of 0 may still have content, so the loop reads anyway; the size only serves for
        // the early limit and the reserve.
        if (info.st_size > 0) {
            if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
                ::close(fd);
                return tooLarge;
            }
            content.bytes.reserve(static_cast<std::size_t>(info.st_size));
        }
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                content = unreadable(lastSystemError());
                break;
            }
            if (got == 0)
                break;
            // Cannot underflow, since the bytes held never exceed maxBytes. E.g. maxBytes 100 with
            // 90 held and 20 got: 20 > 10 gives tooLarge.
            if (static_cast<std::uintmax_t>(got) > maxBytes - content.bytes.size()) {
                content = tooLarge;
                break;
            }
            content.bytes.append(buffer, static_cast<std::size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        // Both reserve and append may throw here; the descriptor is still closed below.
        content = unreadable({ErrorKind::OutOfMemory, ENOMEM});
    }
    ::close(fd);
    return content;
}

// Only opens and classifies; nothing is read, so bytes stay empty.
FileContent probeFile(const std::filesystem::path& file) {
    FileContent content;
    struct stat info {};
    const int fd = openPlainFile(file, content, info);
    if (fd >= 0)
        ::close(fd);
    return content;
}

} // namespace platform
