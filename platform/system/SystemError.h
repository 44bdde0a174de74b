// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Failures of the operating system's calls, and their reasons in German
// whatever language the system itself speaks.

#include <string>
#include <system_error>

namespace platform {

// What went wrong, in terms both systems share. Each system's error numbers
// are mapped onto these; numbers without a kind keep `Other`.
enum class ErrorKind {
    None,               // no failure
    Missing,            // no such file or folder
    NoPermission,       // access denied
    ReadOnlyFileSystem, // the drive is mounted or marked read-only
    DiskFull,           // no space left on the drive
    QuotaExceeded,      // the user's disk quota is used up
    IsFolder,           // a folder where a file was expected
    NotFolder,          // a part of the path is not a folder
    NotAFile,           // neither a file nor a folder (a pipe, a device, ...)
    FileTooLarge,       // the file exceeds a size limit
    NameTooLong,        // the name or the path is too long
    InputOutput,        // the drive reported a read or write error
    Busy,               // the file is in use by another program
    TooManyOpenFiles,   // the process or the system has no free file handle
    OutOfMemory,        // not enough memory
    ArgumentsTooLong,   // a program's arguments and environment exceed the system's limit
    NotExecutable,      // the file is no program this system can run
    TooManyLinks,       // too many symbolic links in a row (or a loop of them)
    TooManyProcesses,   // the user or the system may start no further process now
    InvalidArgument,    // the system refused a value handed to it
    NeedsElevation,     // the program asks for administrator rights
    Other,              // any other number; the reason names it
};

// A failure of a system call: its kind, and the system's own number
// (errno on POSIX systems, GetLastError() on Windows) for the fallback text.
struct SystemError {
    ErrorKind kind = ErrorKind::None;
    int code = 0;

    bool failed() const noexcept { return kind != ErrorKind::None; }
    friend bool operator==(const SystemError&, const SystemError&) = default;
};

// The failure behind one of the system's error numbers (errno on POSIX
// systems, GetLastError() on Windows); 0 is no failure.
SystemError systemError(int code);

// The failure behind an error code of the standard library (for instance from
// std::filesystem), whichever category it comes in.
SystemError systemError(const std::error_code& code);

// The last failure of the calling thread's system call (errno, or
// GetLastError()).
SystemError lastSystemError();

// The reason in German, one sentence part without a final full stop, the same
// whatever the system's language: "Zugriff verweigert", "Kein Speicherplatz
// mehr auf dem Datenträger", ... A number without a kind is named:
// "Systemfehler Nr. 1234".
std::string germanReason(const SystemError& error);

} // namespace platform
