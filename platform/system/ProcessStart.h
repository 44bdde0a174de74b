// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting another program that outlives the caller, without any shell.

#include "platform/system/SystemError.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Initial window state of a started program, in Windows' numbers
// (SW_HIDE = 0, SW_SHOWNORMAL = 1); systems without one ignore it.
inline constexpr int startHidden = 0;
inline constexpr int startNormal = 1;

struct ProcessStartRequest {
    // The program file to run: what POSIX systems run. Windows finds the
    // program named at the front of `commandLine` itself, as for every
    // program started there.
    std::filesystem::path program;
    // The arguments after the program, UTF-8, each handed over as it is: this
    // is what POSIX systems pass (argv[1] onwards).
    std::vector<std::string> arguments;
    // The whole command line, UTF-8, program first, as the caller built it:
    // this is what Windows passes (CreateProcessW's command line).
    std::string commandLine;
    int windowState = startNormal;
    // The folder the program starts in, its working folder; empty: the
    // caller's own.
    std::filesystem::path workingFolder;
};

enum class StartFailure {
    None,          // the program runs
    Prepare,       // the system could not make the new process
    Program,       // the program could not be run (missing, not executable, ...)
    WorkingFolder, // the working folder could not be entered (missing, no folder, no access)
    NoInterpreter, // a Windows program this system cannot run, and no wine along PATH
    Interpreter,   // wine was found but could not be run
    EndedAtOnce,   // the program ran but ended with an error within its first second
};

struct ProcessStartResult {
    StartFailure failure = StartFailure::None;
    SystemError error;                 // the system's reason, when failed
    std::filesystem::path interpreter; // the wine tried, for NoInterpreter/Interpreter
    int exitCode = 0;                  // EndedAtOnce: the program's exit code, or
    int signal = 0;                    // the signal that ended it (POSIX)

    bool ok() const noexcept { return failure == StartFailure::None; }
};

// A start's command line measured against the system's limit, in the units
// the system counts: UTF-16 code units of the whole line on Windows; on POSIX
// systems the bytes of the arguments and the environment the new program gets
// (each with its ending NUL and its pointer), and each argument on its own.
struct CommandLineSize {
    std::size_t length = 0;   // what the start would hand over
    std::size_t limit = 0;    // the most the system takes
    bool oneArgument = false; // `length` is that of the longest single argument,
                              // which alone is beyond the limit for one argument
    bool inBytes = false;     // counted in bytes (POSIX), else in characters
    bool windowsLine = false; // a Windows program's line, run here through wine
    bool fits() const noexcept { return length <= limit; }
};

// Measures `request` as startProcess would hand it to the system: the whole
// command line on Windows (at most 32,766 characters, 32,767 with the ending
// NUL); on POSIX systems the program and its arguments with the environment
// against sysconf(_SC_ARG_MAX), less 2,048 bytes of headroom as POSIX advises,
// and every single argument against the kernel's limit for one argument
// (131,072 bytes with its NUL on Linux, MAX_ARG_STRLEN). A Windows ".exe"
// that runs through wine gets Windows' line and limit besides (see
// WindowsCommandLine.h, the program named as Wine names it): whichever limit
// the line is beyond is the one returned.
CommandLineSize measureCommandLine(const ProcessStartRequest& request);

// Starts the program without waiting for it to end; a failure to run it is
// reported, not just a failure to make the process, and so is a program that
// ends with an error (exit code other than 0, or a signal) within its first
// second, as Wine does with a command line too long for Windows. A start
// therefore takes up to a second. The program
// runs detached from the caller: on POSIX systems in a session of its own,
// with default signal handling and none of the caller's open files beyond
// standard input, output and error; on Windows with no handles inherited.
// On POSIX systems a Windows ".exe" that the system cannot run itself is
// started through `wine` found along PATH, with the program as wine's first
// argument.
ProcessStartResult startProcess(const ProcessStartRequest& request);

} // namespace platform
