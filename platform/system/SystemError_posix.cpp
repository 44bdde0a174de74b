// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/SystemError.h"

#include <cerrno>

namespace platform {

// Maps an errno value to its ErrorKind and keeps the raw code beside it; any value not listed here
// falls to ErrorKind::Other.
SystemError systemError(int code) {
    switch (code) {
    case 0:
        // Zero means success, so the result is the default SystemError rather than a kind.
        return {};
    case ENOENT:
        return {ErrorKind::Missing, code};
    case EACCES:
    case EPERM:
        return {ErrorKind::NoPermission, code};
    case EROFS:
        return {ErrorKind::ReadOnlyFileSystem, code};
    case ENOSPC:
        return {ErrorKind::DiskFull, code};
#ifdef EDQUOT
    // Guarded because not every POSIX system defines EDQUOT; where it is missing, a quota error
    // ends in the default case.
    case EDQUOT:
        return {ErrorKind::QuotaExceeded, code};
#endif
    case EISDIR:
        return {ErrorKind::IsFolder, code};
    case ENOTDIR:
        return {ErrorKind::NotFolder, code};
    case EFBIG:
        return {ErrorKind::FileTooLarge, code};
    case ENAMETOOLONG:
        return {ErrorKind::NameTooLong, code};
    case EIO:
        return {ErrorKind::InputOutput, code};
    case EBUSY:
    case ETXTBSY:
        return {ErrorKind::Busy, code};
    case EMFILE:
    case ENFILE:
        return {ErrorKind::TooManyOpenFiles, code};
    case ENOMEM:
        return {ErrorKind::OutOfMemory, code};
    // What starting a program adds (fork and execve).
    case E2BIG:
        return {ErrorKind::ArgumentsTooLong, code};
    case ENOEXEC:
    case ELIBBAD:
        return {ErrorKind::NotExecutable, code};
    case ELOOP:
        return {ErrorKind::TooManyLinks, code};
    case EAGAIN:
        // Every EAGAIN becomes TooManyProcesses, whichever call set it, so the kind reads right
        // only for errors from starting a program.
        return {ErrorKind::TooManyProcesses, code};
    case EINVAL:
    case EFAULT:
        return {ErrorKind::InvalidArgument, code};
    default:
        return {ErrorKind::Other, code};
    }
}

SystemError lastSystemError() {
    // Must run straight after the failing call, because any later library call may overwrite
    // errno.
    return systemError(errno);
}

} // namespace platform
