// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a program on Windows: CreateProcessW with the command line as the
// caller built it, so Windows separates the program from its arguments as
// for any other start, and the initial window state through STARTUPINFOW.

#include "platform/system/ProcessStart.h"

#include "platform/system/WideText_win_p.h"

#include <windows.h>

#include <string>

namespace platform {

CommandLineSize measureCommandLine(const ProcessStartRequest& request) {
    CommandLineSize size;
    // CreateProcessW takes at most 32,767 characters with the ending NUL.
    size.limit = 32766;
    std::wstring commandLine;
    size.windowsLine = true;
    size.length = wideFromUtf8(request.commandLine, commandLine) ? commandLine.size()
                                                                 : request.commandLine.size();
    return size;
}

ProcessStartResult startProcess(const ProcessStartRequest& request) {
    ProcessStartResult result;
    std::wstring commandLine;
    if (!wideFromUtf8(request.commandLine, commandLine)) {
        result.failure = StartFailure::Program;
        result.error = systemError(ERROR_INVALID_PARAMETER);
        return result;
    }
    // CreateProcessW may write into the command line: it gets its own copy.
    std::wstring buffer = commandLine;
    buffer.push_back(L'\0');

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // A window state is handed over only where the caller asks for one other
    // than the normal: Windows imposes it on the program's first ShowWindow,
    // whatever the program asks for there.
    if (request.windowState != startNormal) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(request.windowState);
    }
    PROCESS_INFORMATION process{};
    // No application name: Windows takes the program from the command line.
    const BOOL started = ::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE,
                                          CREATE_DEFAULT_ERROR_MODE | CREATE_NEW_PROCESS_GROUP,
                                          nullptr, nullptr, &startup, &process);
    if (!started) {
        result.failure = StartFailure::Program;
        result.error = lastSystemError();
        return result;
    }
    ::CloseHandle(process.hThread);
    // Watched for its first second: an end with an error there is a refusal
    // and is reported.
    if (::WaitForSingleObject(process.hProcess, 1000) == WAIT_OBJECT_0) {
        DWORD code = 0;
        if (::GetExitCodeProcess(process.hProcess, &code) && code != 0) {
            result.failure = StartFailure::EndedAtOnce;
            result.exitCode = static_cast<int>(code);
        }
    }
    ::CloseHandle(process.hProcess);
    return result;
}

} // namespace platform
