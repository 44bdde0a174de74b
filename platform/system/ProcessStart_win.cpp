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
    // The working folder as Windows takes it: a path of its own, not one
    // relative to the caller's folder that the program would not know.
    std::wstring folder;
    if (!request.workingFolder.empty()) {
        std::error_code failed;
        folder = std::filesystem::absolute(request.workingFolder, failed).wstring();
        if (failed || folder.find(L'\0') != std::wstring::npos) {
            result.failure = StartFailure::WorkingFolder;
            result.error = systemError(ERROR_DIRECTORY);
            return result;
        }
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            result.failure = StartFailure::WorkingFolder;
            result.error =
                attributes == INVALID_FILE_ATTRIBUTES ? lastSystemError() : systemError(ERROR_DIRECTORY);
            return result;
        }
    }
    PROCESS_INFORMATION process{};
    // No application name: Windows takes the program from the command line.
    const BOOL started = ::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE,
                                          CREATE_DEFAULT_ERROR_MODE | CREATE_NEW_PROCESS_GROUP,
                                          nullptr, folder.empty() ? nullptr : folder.c_str(),
                                          &startup, &process);
    if (!started) {
        const DWORD error = ::GetLastError();
        result.failure = error == ERROR_DIRECTORY ? StartFailure::WorkingFolder : StartFailure::Program;
        result.error = systemError(static_cast<int>(error));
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
