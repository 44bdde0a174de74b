// SPDX-License-Identifier: GPL-3.0-or-later
// Windows' error numbers (GetLastError()) in the kinds both systems share.

#include "platform/system/SystemError.h"

#include <windows.h>

// Newer than the headers of some compilers.
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif
#ifndef ERROR_ELEVATION_REQUIRED
// Fallback definitions let the switch below compile against headers that lack these names.
#define ERROR_ELEVATION_REQUIRED 740L
#endif
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

namespace platform {

// Maps a Windows error number to the shared ErrorKind and keeps the raw code; several Windows
// errors can fold into one kind, and unlisted ones become ErrorKind::Other.
SystemError systemError(int code) {
    switch (code) {
    case ERROR_SUCCESS:
        return {};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    // A drive that is not ready is treated like a missing path, the same as an unknown drive or
    // network name.
    case ERROR_NOT_READY:
        return {ErrorKind::Missing, code};
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_CANT_ACCESS_FILE:
        return {ErrorKind::NoPermission, code};
    case ERROR_WRITE_PROTECT:
        return {ErrorKind::ReadOnlyFileSystem, code};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return {ErrorKind::DiskFull, code};
    case ERROR_DISK_QUOTA_EXCEEDED:
        return {ErrorKind::QuotaExceeded, code};
    case ERROR_DIRECTORY_NOT_SUPPORTED:
        return {ErrorKind::IsFolder, code};
    case ERROR_DIRECTORY:
        return {ErrorKind::NotFolder, code};
    case ERROR_FILE_TOO_LARGE:
        return {ErrorKind::FileTooLarge, code};
    case ERROR_FILENAME_EXCED_RANGE:
    // A buffer overflow is counted as a name that is too long, the same as a file name out of
    // range.
    case ERROR_BUFFER_OVERFLOW:
        return {ErrorKind::NameTooLong, code};
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_SECTOR_NOT_FOUND:
        return {ErrorKind::InputOutput, code};
    // Sharing and lock violations and files in use by a mapping all become Busy, matching EBUSY
    // and ETXTBSY on POSIX.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return {ErrorKind::Busy, code};
    case ERROR_TOO_MANY_OPEN_FILES:
        return {ErrorKind::TooManyOpenFiles, code};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return {ErrorKind::OutOfMemory, code};
    // What starting a program adds (CreateProcessW).
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_BAD_FORMAT:
    case ERROR_INVALID_EXE_SIGNATURE:
        return {ErrorKind::NotExecutable, code};
    // NeedsElevation has no POSIX counterpart in this mapping; only this file produces it.
    case ERROR_ELEVATION_REQUIRED:
        return {ErrorKind::NeedsElevation, code};
    case ERROR_INVALID_PARAMETER:
        return {ErrorKind::InvalidArgument, code};
    // Running out of system resources or threads is reported as TooManyProcesses, the kind EAGAIN
    // gives on POSIX.
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_MAX_THRDS_REACHED:
        return {ErrorKind::TooManyProcesses, code};
    default:
        return {ErrorKind::Other, code};
    }
}

SystemError lastSystemError() {
    // GetLastError is kept per thread, so this must run on the failing call's thread before
    // another API call resets it.
    return systemError(static_cast<int>(::GetLastError()));
}

} // namespace platform
