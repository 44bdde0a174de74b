#include "launcher/core/GameStart.h"

#include "launcher/core/Text.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace launcher {

namespace {

using detail::germanQuoted;
using detail::reason;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isExistingFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool endsWithExe(std::string_view program) {
    if (program.size() < 4)
        return false;
    std::string_view tail = program.substr(program.size() - 4);
    for (std::size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != ".exe"[i])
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
        std::string candidate = folder + "/wine";
        if (isExistingFile(candidate) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
}

// What the started child reports through the pipe when it cannot run the program.
enum class ChildStage : int { Session = 1, Fork, Program, NoWine, Wine };

struct ChildReport {
    ChildStage stage;
    int error;
};

// Between fork and exec only calls that are safe in a child of a threaded
// process are made; everything is prepared before.
[[noreturn]] void runChild(int reportFd, const char* program, char* const* argv, const char* wine,
                           char* const* wineArgv, bool windowsProgram) {
    const auto report = [&](ChildStage stage, int error) {
        ChildReport message{stage, error};
        ssize_t put;
        do {
            put = ::write(reportFd, &message, sizeof message);
        } while (put < 0 && errno == EINTR);
        ::_exit(127);
    };
    // A session of its own: the game neither ends with the launcher nor
    // receives the signals of the launcher's terminal.
    if (::setsid() < 0)
        report(ChildStage::Session, errno);
    const pid_t grandchild = ::fork();
    if (grandchild < 0)
        report(ChildStage::Fork, errno);
    if (grandchild > 0)
        ::_exit(0); // the game is handed to the system, which reaps it
    // The game starts with the system's signal defaults, not the launcher's
    // handlers and blocked signals; handlers go first so none runs here.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &standard, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Descriptors the launcher holds stay with the launcher.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);

    ::execv(program, argv);
    const int error = errno;
    if (windowsProgram && (error == ENOEXEC || error == EACCES)) {
        if (!wine)
            report(ChildStage::NoWine, error);
        ::execv(wine, wineArgv);
        report(ChildStage::Wine, errno);
    }
    report(ChildStage::Program, error);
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

std::string startFailure(std::string_view detail) {
    return "Das Spiel konnte nicht gestartet werden.\r\n" + std::string(detail);
}

} // namespace

std::string buildStartCommand(const std::string& gamePath,
                              const std::vector<LauncherEntry>& parameters,
                              const std::vector<LauncherEntry>& modFolders) {
    std::string command = gamePath;
    for (const LauncherEntry& entry : parameters)
        if (entry.marked)
            command.append(" ").append(entry.text);
    for (const LauncherEntry& entry : modFolders)
        if (entry.marked)
            command.append(" -mod=").append(entry.text);
    return command;
}

std::vector<std::string> splitArguments(std::string_view text) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i == text.size())
            return arguments;
        std::string argument;
        bool inQuotes = false;
        while (i < text.size() && (inQuotes || !isBlank(text[i]))) {
            if (text[i] == '\\') {
                std::size_t slashes = 0;
                while (i < text.size() && text[i] == '\\')
                    ++slashes, ++i;
                if (i < text.size() && text[i] == '"') {
                    // 2n backslashes before a quote give n and the quote
                    // groups; 2n+1 give n and a plain quote.
                    argument.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(slashes, '\\');
                }
            } else if (text[i] == '"') {
                if (inQuotes && i + 1 < text.size() && text[i + 1] == '"') {
                    argument += '"'; // "" inside quotes is one plain quote
                    i += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++i;
                }
            } else {
                argument += text[i++];
            }
        }
        arguments.push_back(std::move(argument));
    }
}

Status startProgram(const std::string& commandLine, int windowState) {
    (void)windowState; // no initial window state to give on this system
    try {
        if (commandLine.find('\0') != std::string::npos)
            return {startFailure("Die Befehlszeile enthält ein Nullzeichen.")};
        std::size_t start = 0;
        while (start < commandLine.size() && isBlank(commandLine[start]))
            ++start;
        std::string program;
        std::string_view rest;
        if (start < commandLine.size() && commandLine[start] == '"') {
            const std::size_t close = commandLine.find('"', start + 1);
            program = commandLine.substr(start + 1, close == std::string::npos ? std::string::npos
                                                                               : close - start - 1);
            if (close != std::string::npos)
                rest = std::string_view(commandLine).substr(close + 1);
            if (!isExistingFile(program))
                return {startFailure("Die Datei " + germanQuoted(program) +
                                     " wurde nicht gefunden. Bitte den Pfad zur ArmA.exe prüfen.")};
        } else {
            // As Windows does with an unquoted path holding blanks: the text up
            // to each blank in turn, shortest first, until one names a file.
            bool found = false;
            for (std::size_t end = start; end <= commandLine.size(); ++end) {
                if (end < commandLine.size() && !isBlank(commandLine[end]))
                    continue;
                if (end > start && isExistingFile(commandLine.substr(start, end - start))) {
                    program = commandLine.substr(start, end - start);
                    rest = std::string_view(commandLine).substr(end);
                    found = true;
                    break;
                }
            }
            if (!found)
                return {startFailure("Die Befehlszeile " + germanQuoted(commandLine) +
                                     " nennt keine vorhandene Datei. Bitte den Pfad zur ArmA.exe "
                                     "prüfen.")};
        }

        std::vector<std::string> arguments = splitArguments(rest);
        std::vector<std::string> direct{program};
        direct.insert(direct.end(), arguments.begin(), arguments.end());
        std::vector<char*> directArgv = pointers(direct);
        const bool windowsProgram = endsWithExe(program);
        std::string wine = windowsProgram ? findWine() : std::string();
        std::vector<std::string> throughWine{"wine", program};
        throughWine.insert(throughWine.end(), arguments.begin(), arguments.end());
        std::vector<char*> wineArgv = pointers(throughWine);

        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0)
            return {startFailure(reason(errno))};
        const pid_t child = ::fork();
        if (child < 0) {
            const int error = errno;
            ::close(report[0]);
            ::close(report[1]);
            return {startFailure(reason(error))};
        }
        if (child == 0) {
            ::close(report[0]);
            runChild(report[1], program.c_str(), directArgv.data(),
                     wine.empty() ? nullptr : wine.c_str(), wineArgv.data(), windowsProgram);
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
        if (got < sizeof message)
            return {};
        switch (message.stage) {
        case ChildStage::NoWine:
            return {startFailure(
                germanQuoted(program) +
                " ist ein Windows-Programm, das dieses System nur mit wine starten kann. "
                "wine wurde im Suchpfad (PATH) nicht gefunden; bitte wine installieren.")};
        case ChildStage::Wine:
            return {startFailure("wine " + germanQuoted(wine) +
                                 " konnte nicht ausgeführt werden: " + reason(message.error))};
        case ChildStage::Program:
            return {startFailure(germanQuoted(program) +
                                 " konnte nicht ausgeführt werden: " + reason(message.error))};
        default:
            return {startFailure(reason(message.error))};
        }
    } catch (const std::exception&) {
        return {startFailure("Es fehlt an Arbeitsspeicher.")};
    }
}

StartOutcome startGame(const std::filesystem::path& folder, const LauncherSettings& settings,
                       const ProgramStart& start) {
    StartOutcome outcome;
    try {
        if (Status saved = saveSettings(folder, settings); !saved.ok()) {
            outcome.failedStep = StartStep::Save;
            outcome.error = "Die Einstellungen konnten nicht gespeichert werden; das Spiel wurde "
                            "nicht gestartet.\r\n" +
                            saved.error;
            return outcome;
        }
        Result<std::string> path = readGamePath(folder);
        if (!path.ok()) {
            outcome.failedStep = StartStep::GamePath;
            outcome.error = "Der Pfad zum Spiel konnte nicht gelesen werden.\r\n" + path.error;
            return outcome;
        }
        if (path.value.find_first_not_of(" \t") == std::string::npos) {
            outcome.failedStep = StartStep::GamePath;
            outcome.error = "Es ist noch kein Pfad zum Spiel eingetragen.\r\nBitte unter Edit / "
                            "ArmA.exe den Pfad zur ArmA.exe eingeben.";
            return outcome;
        }
        outcome.commandLine =
            buildStartCommand(path.value, settings.parameters, settings.modFolders);
        Status started = start ? start(outcome.commandLine, windowHidden)
                               : Status{startFailure("Es ist kein Programmstart eingerichtet.")};
        if (!started.ok()) {
            outcome.failedStep = StartStep::Start;
            outcome.error = started.error;
        }
    } catch (...) {
        outcome.failedStep = outcome.commandLine.empty() ? StartStep::Save : StartStep::Start;
        outcome.error = startFailure("Es fehlt an Arbeitsspeicher.");
    }
    return outcome;
}

} // namespace launcher
