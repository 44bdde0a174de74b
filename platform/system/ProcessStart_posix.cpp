// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/ProcessStart.h"

#include "platform/system/WindowsCommandLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string_view>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool endsWithExe(const std::string& program) {
    if (program.size() < 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(program[program.size() - 4 + i])) != ".exe"[i])
            return false;
    return true;
}

// `wine` as the first executable file of that name along PATH, or "".
std::string findWine() {
    const char* path = std::getenv("PATH");
    if (!path || !*path)
        return {};
    std::string_view rest = path;
    for (;;) {
        const std::size_t colon = rest.find(':');
        std::string folder(rest.substr(0, colon));
        if (folder.empty())
            folder = ".";
        std::string candidate = std::move(folder);
        candidate.append("/wine");
        if (isExecutableFile(candidate))
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
}

// One past the highest descriptor the process may hold, for closing them one
// by one where the system cannot close them all in one call.
int descriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return limit.rlim_cur > (1u << 20) ? (1 << 20) : static_cast<int>(limit.rlim_cur);
    const long open = ::sysconf(_SC_OPEN_MAX);
    return open > 0 && open < (1 << 20) ? static_cast<int>(open) : (1 << 20);
}

// What the started child reports through the pipe when it cannot run the
// program, or when the program ended with an error at once.
struct ChildReport {
    StartFailure failure;
    int error;
    int exitCode;
    int signal;
};

// How long a start watches the program for an end with an error.
constexpr long kWatchMilliseconds = 1000;
constexpr long kWatchStepMilliseconds = 10;

struct ChildPlan {
    int reportFd;
    int descriptorLimit;
    const char* folder; // the working folder, null for the caller's
    const char* program;
    char* const* argv;
    const char* wine; // null when none was found
    char* const* wineArgv;
    bool windowsProgram;
};

// Between fork and exec only calls that are safe in a child of a threaded
// process are made; everything else was prepared before.
[[noreturn]] void runChild(const ChildPlan& plan) {
    const auto send = [&](const ChildReport& message) {
        ssize_t put;
        do {
            put = ::write(plan.reportFd, &message, sizeof message);
        } while (put < 0 && errno == EINTR);
    };
    const auto report = [&](StartFailure failure, int error) {
        send({failure, error, 0, 0});
        ::_exit(127);
    };
    // A session of its own: the program neither ends with the caller nor
    // receives the signals of the caller's terminal.
    if (::setsid() < 0)
        report(StartFailure::Prepare, errno);
    // The program starts with the system's signal defaults, not the caller's
    // handlers and blocked signals; handlers go first so none runs here. The
    // watcher below needs the default of SIGCHLD as well, to wait for it.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &standard, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const pid_t grandchild = ::fork();
    if (grandchild < 0)
        report(StartFailure::Prepare, errno);
    if (grandchild > 0) {
        // Watches the program for its first second: an end with an error
        // there is a refusal (Wine's line too long, a missing library) and is
        // reported; after that the program is handed to the system, which
        // reaps it. The program's own report of a failed exec comes first.
        // The watcher keeps none of the caller's files (nor their locks) open.
        const auto closeFrom = [&](int first, int last) {
            if (first > last)
                return;
            if (::close_range(static_cast<unsigned>(first), static_cast<unsigned>(last), 0) != 0)
                for (int fd = first; fd <= last; ++fd)
                    ::close(fd);
        };
        closeFrom(3, plan.reportFd - 1);
        closeFrom(plan.reportFd + 1, plan.descriptorLimit - 1);
        const timespec step{0, kWatchStepMilliseconds * 1000000L};
        for (long waited = 0; waited < kWatchMilliseconds; waited += kWatchStepMilliseconds) {
            int status = 0;
            const pid_t ended = ::waitpid(grandchild, &status, WNOHANG);
            if (ended == grandchild) {
                if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
                    send({StartFailure::EndedAtOnce, 0, WEXITSTATUS(status), 0});
                else if (WIFSIGNALED(status))
                    send({StartFailure::EndedAtOnce, 0, 0, WTERMSIG(status)});
                ::_exit(0);
            }
            if (ended < 0 && errno != EINTR)
                ::_exit(0);
            ::nanosleep(&step, nullptr);
        }
        ::_exit(0);
    }
    // The caller's open files stay with the caller. The report pipe closes
    // on exec by itself, so a successful start says nothing. Systems before
    // Linux 5.11 lack the one call; there each descriptor is closed alone.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < plan.descriptorLimit; ++fd)
            if (fd != plan.reportFd)
                ::close(fd);
    }

    if (plan.folder && ::chdir(plan.folder) != 0)
        report(StartFailure::WorkingFolder, errno);

    ::execv(plan.program, plan.argv);
    const int error = errno;
    if (plan.windowsProgram && (error == ENOEXEC || error == EACCES)) {
        if (!plan.wine)
            report(StartFailure::NoInterpreter, error);
        ::execv(plan.wine, plan.wineArgv);
        report(StartFailure::Interpreter, errno);
    }
    report(StartFailure::Program, error);
    ::_exit(127);
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (std::string& text : texts)
        out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

CommandLineSize measureCommandLine(const ProcessStartRequest& request) {
    // Linux takes one argument of at most 32 pages (MAX_ARG_STRLEN, 131,072
    // bytes with its NUL) whatever ARG_MAX says.
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::size_t perArgument = static_cast<std::size_t>(page > 0 ? page : 4096) * 32 - 1;
    CommandLineSize longest;
    longest.limit = perArgument;
    longest.oneArgument = true;
    longest.inBytes = true;
    std::size_t total = 0;
    const auto count = [&](std::size_t bytes) {
        total += bytes + 1 + sizeof(char*);
        longest.length = std::max(longest.length, bytes);
    };
    // A Windows program runs through wine, one more argument in front.
    if (endsWithExe(request.program.string()))
        count(std::string_view("wine").size());
    count(request.program.string().size());
    for (const std::string& argument : request.arguments)
        count(argument.size());
    for (char** variable = environ; variable && *variable; ++variable)
        total += std::string_view(*variable).size() + 1 + sizeof(char*);
    total += sizeof(char*); // the ending null pointers
    if (!longest.fits())
        return longest;
    // The same line as Windows builds it, for a Windows program run by wine.
    CommandLineSize windows;
    if (endsWithExe(request.program.string())) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(request.program, ec);
        std::vector<std::string> argv{wineDosPath((ec ? request.program : absolute).string())};
        argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());
        windows.length = windowsCommandLineLength(argv);
        windows.limit = windowsCommandLineLimit;
        windows.windowsLine = true;
    }
    const long argMax = ::sysconf(_SC_ARG_MAX);
    CommandLineSize size;
    size.length = total;
    size.inBytes = true;
    // POSIX advises leaving 2,048 bytes of the limit unused (as xargs does).
    const std::size_t limit = argMax > 0 ? static_cast<std::size_t>(argMax) : 131072;
    size.limit = limit > 4096 ? limit - 2048 : limit;
    if (size.fits() && !windows.fits())
        return windows;
    return size;
}

ProcessStartResult startProcess(const ProcessStartRequest& request) {
    ProcessStartResult result;
    try {
        if (request.program.empty()) {
            result.failure = StartFailure::Program;
            result.error = systemError(ENOENT);
            return result;
        }
        // The program is named from the caller's folder: in a working folder
        // of its own, a relative name would point elsewhere.
        std::filesystem::path program = request.program;
        if (!request.workingFolder.empty() && program.is_relative()) {
            std::error_code failed;
            program = std::filesystem::absolute(program, failed);
            if (failed) {
                result.failure = StartFailure::Program;
                result.error = systemError(failed.value());
                return result;
            }
        }
        const std::string folder = request.workingFolder.string();
        std::vector<std::string> direct{program.string()};
        direct.insert(direct.end(), request.arguments.begin(), request.arguments.end());
        if (folder.find('\0') != std::string::npos) {
            result.failure = StartFailure::WorkingFolder;
            result.error = systemError(EINVAL);
            return result;
        }
        for (const std::string& text : direct) {
            if (text.find('\0') != std::string::npos) {
                // No argument of a POSIX program can hold a NUL byte.
                result.failure = StartFailure::Program;
                result.error = systemError(EINVAL);
                return result;
            }
        }
        const bool windowsProgram = endsWithExe(direct.front());
        const std::string wine = windowsProgram ? findWine() : std::string();
        std::vector<std::string> throughWine{"wine"};
        throughWine.insert(throughWine.end(), direct.begin(), direct.end());
        std::vector<char*> directArgv = pointers(direct);
        std::vector<char*> wineArgv = pointers(throughWine);

        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) {
            result.failure = StartFailure::Prepare;
            result.error = lastSystemError();
            return result;
        }
        const ChildPlan plan{report[1],
                             descriptorLimit(),
                             folder.empty() ? nullptr : folder.c_str(),
                             direct.front().c_str(),
                             directArgv.data(),
                             wine.empty() ? nullptr : wine.c_str(),
                             wineArgv.data(),
                             windowsProgram};
        const pid_t child = ::fork();
        if (child < 0) {
            result.failure = StartFailure::Prepare;
            result.error = lastSystemError();
            ::close(report[0]);
            ::close(report[1]);
            return result;
        }
        if (child == 0) {
            ::close(report[0]);
            runChild(plan);
        }
        ::close(report[1]);
        int childStatus = 0;
        while (::waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
        }
        // The pipe closes without a word when the program's exec succeeded.
        ChildReport message{};
        std::size_t got = 0;
        while (got < sizeof message) {
            const ssize_t n =
                ::read(report[0], reinterpret_cast<char*>(&message) + got, sizeof message - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        ::close(report[0]);
        if (got == sizeof message && message.failure == StartFailure::EndedAtOnce) {
            result.failure = message.failure;
            result.exitCode = message.exitCode;
            result.signal = message.signal;
        } else if (got == sizeof message) {
            result.failure = message.failure;
            result.error = systemError(message.error);
            if (message.failure == StartFailure::NoInterpreter ||
                message.failure == StartFailure::Interpreter)
                result.interpreter =
                    std::filesystem::path(wine.empty() ? std::string("wine") : wine);
        }
    } catch (const std::bad_alloc&) {
        result.failure = StartFailure::Prepare;
        result.error = {ErrorKind::OutOfMemory, ENOMEM};
    }
    return result;
}

} // namespace platform
