// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting another program that outlives the caller, without any shell.

#include "platform/system/SystemError.h"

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
};

enum class StartFailure {
    None,          // the program runs
    Prepare,       // the system could not make the new process
    Program,       // the program could not be run (missing, not executable, ...)
    NoInterpreter, // a Windows program this system cannot run, and no wine along PATH
    Interpreter,   // wine was found but could not be run
};

struct ProcessStartResult {
    StartFailure failure = StartFailure::None;
    SystemError error;                 // the system's reason, when failed
    std::filesystem::path interpreter; // the wine tried, for NoInterpreter/Interpreter

    bool ok() const noexcept { return failure == StartFailure::None; }
};

// Starts the program and returns at once, without waiting for it; a failure
// to run it is reported, not just a failure to make the process. The program
// runs detached from the caller: on POSIX systems in a session of its own,
// with default signal handling and none of the caller's open files beyond
// standard input, output and error; on Windows with no handles inherited.
// On POSIX systems a Windows ".exe" that the system cannot run itself is
// started through `wine` found along PATH, with the program as wine's first
// argument.
ProcessStartResult startProcess(const ProcessStartRequest& request);

} // namespace platform
