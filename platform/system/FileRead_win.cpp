// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole file on Windows: CreateFileW and ReadFile, in binary, so
// CR LF and the byte 0x1A arrive as they are.

#include "platform/system/FileRead.h"

#include <windows.h>

#include <new>

namespace platform {

namespace {

FileContent unreadable(SystemError error) {
    FileContent content;
    content.state = FileState::Unreadable;
    content.error = error;
    return content;
}

// Windows says "path not found" also when a part of the path is a file; that
// part is then named as no folder, as POSIX systems do.
SystemError pathNotFound(const std::filesystem::path& file, DWORD code) {
    for (std::filesystem::path part = file.parent_path(); part.has_relative_path();
         part = part.parent_path()) {
        const DWORD attributes = ::GetFileAttributesW(part.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            continue;
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return systemError(ERROR_DIRECTORY);
        break;
    }
    return systemError(static_cast<int>(code));
}

// Opens `file` for reading and sorts out everything but a plain file. Returns
// the open handle, or INVALID_HANDLE_VALUE with `content` telling why not.
HANDLE openPlainFile(const std::filesystem::path& file, FileContent& content) {
    // Others may go on reading, writing or renaming it meanwhile, as on POSIX systems.
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(file.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            content.state = FileState::Folder;
        } else if (code == ERROR_FILE_NOT_FOUND) {
            content = FileContent{};
        } else if (code == ERROR_PATH_NOT_FOUND) {
            const SystemError error = pathNotFound(file, code);
            content = error.kind == ErrorKind::Missing ? FileContent{} : unreadable(error);
        } else {
            content = unreadable(systemError(static_cast<int>(code)));
        }
        return INVALID_HANDLE_VALUE;
    }
    // A device or a pipe in the file's place is no file to read.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        content = unreadable({ErrorKind::NotAFile, 0});
        return INVALID_HANDLE_VALUE;
    }
    content.state = FileState::Read;
    return handle;
}

} // namespace

FileContent readWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    FileContent content;
    HANDLE handle = openPlainFile(file, content);
    if (handle == INVALID_HANDLE_VALUE)
        return content;
    const FileContent tooLarge = unreadable({ErrorKind::FileTooLarge, ERROR_FILE_TOO_LARGE});
    try {
        LARGE_INTEGER size{};
        if (::GetFileSizeEx(handle, &size) && size.QuadPart > 0) {
            if (static_cast<std::uintmax_t>(size.QuadPart) > maxBytes) {
                ::CloseHandle(handle);
                return tooLarge;
            }
            content.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
        }
        char buffer[64 * 1024];
        for (;;) {
            DWORD got = 0;
            if (!::ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
                content = unreadable(lastSystemError());
                break;
            }
            if (got == 0)
                break;
            if (got > maxBytes - content.bytes.size()) {
                content = tooLarge;
                break;
            }
            content.bytes.append(buffer, got);
        }
    } catch (const std::bad_alloc&) {
        content = unreadable({ErrorKind::OutOfMemory, ERROR_NOT_ENOUGH_MEMORY});
    }
    ::CloseHandle(handle);
    return content;
}

FileContent probeFile(const std::filesystem::path& file) {
    FileContent content;
    HANDLE handle = openPlainFile(file, content);
    if (handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
    return content;
}

} // namespace platform
