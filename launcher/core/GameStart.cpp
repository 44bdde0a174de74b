// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/core/GameStart.h"

#include "launcher/core/SteamLibraries.h"
#include "launcher/core/Text.h"

#include "platform/system/Paths.h"
#include "platform/system/ProcessStart.h"
#include "platform/system/WindowsCommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <system_error>
#include <utility>

namespace launcher {

namespace {

using detail::germanQuoted;
using detail::quotedPath;

// Only space and tab separate words and arguments anywhere in this file; any other character, a
// line break included, stays inside the word or argument it stands in.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// True when the UTF-8 `path` names an existing file (or a link to one).
bool isExistingFile(const std::string& path) {
    // The error_code overload makes a missing, unreadable or malformed path give false instead of
    // throwing, so callers can probe any text.
    std::error_code ec;
    return std::filesystem::is_regular_file(platform::pathFromUtf8(path), ec);
}

// Every start failure has the same German first line, then the detail after a CR LF line break.
std::string startFailure(std::string_view detail) {
    return "Das Spiel konnte nicht gestartet werden.\r\n" + std::string(detail);
}

// Lowers only ASCII A to Z, so the bytes of multi-byte UTF-8 characters pass unchanged and compare
// exactly.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// The blank-separated words of a text, with where each ends.
std::vector<std::pair<std::string_view, std::size_t>> words(std::string_view text) {
    // Each pair holds a word and the index just past its end in `text`, which withNoLauncher uses
    // to insert after a word; "a  bc" gives ("a", 1) and ("bc", 5).
    std::vector<std::pair<std::string_view, std::size_t>> found;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        // Blanks at the end leave start equal to i, and this guard keeps that empty word out.
        if (i > start)
            found.emplace_back(text.substr(start, i - start), i);
    }
    return found;
}

constexpr std::string_view kNoLauncher = "-noLauncher";

// A whole blank-separated word in any case, so "-NOLAUNCHER" counts and "-noLauncherX" does not;
// quotes play no part in the split.
bool carriesNoLauncher(std::string_view text) {
    for (const auto& [word, end] : words(text))
        if (sameIgnoringCase(word, kNoLauncher))
            return true;
    return false;
}

// A number with the German thousands separator: 32.766.
std::string grouped(std::size_t number) {
    // A dot goes before each group of three digits counted from the right: 32766 gives "32.766",
    // 1234567 gives "1.234.567", 999 stays "999".
    const std::string digits = std::to_string(number);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return out;
}

// How many of the ticked mod folders fit, in German singular and plural.
std::string fittingModsSentence(std::size_t ticked, std::size_t fit) {
    // One ticked folder ends with its own sentence whatever `fit` is; for more, fit picks none,
    // the first, or the first N. Ticked 5, fit 2 gives "Von den 5 angehakten Modordnern passen die
    // ersten 2 hinein; bitte Haken entfernen, bis höchstens 2 übrig sind."
    std::string sentence = ticked == 1 ? "Der eine angehakte Modordner passt nicht hinein"
                                       : "Von den " + grouped(ticked) + " angehakten Modordnern ";
    if (ticked == 1)
        return sentence + "; bitte seinen Haken entfernen.";
    if (fit == 0)
        sentence += "passt keiner hinein";
    else if (fit == 1)
        sentence += "passt nur der erste hinein";
    else
        sentence += "passen die ersten " + grouped(fit) + " hinein";
    if (fit == 0)
        return sentence + "; bitte alle Haken entfernen.";
    return sentence + "; bitte Haken entfernen, bis höchstens " + grouped(fit) +
           (fit == 1 ? " übrig ist." : " übrig sind.");
}

// The game's mod folders with only the first `keep` ticked ones still ticked.
std::vector<LauncherEntry> firstTicked(const std::vector<LauncherEntry>& modFolders,
                                       std::size_t keep) {
    // A copy in the same order: walking the list, the first `keep` marked entries stay marked and
    // later ones are cleared; unmarked ones stay as they are. Marks T,F,T,T with keep 2 become
    // T,F,T,F.
    std::vector<LauncherEntry> kept = modFolders;
    for (LauncherEntry& entry : kept)
        if (entry.marked)
            entry.marked = keep > 0 ? (--keep, true) : false;
    return kept;
}

// Why a line beyond the limit was not started, and how many of the ticked mod
// folders would fit.
std::string tooLongMessage(const std::string& gamePath, const LauncherSettings& settings,
                           const LineSize& size, const LineMeasure& measure) {
    // The first sentence depends on which limit was hit, checked in this order: the Windows line,
    // then a single argument, else the whole line.
    std::string message = "Das Spiel wurde nicht gestartet: ";
    const std::string unit = size.inBytes ? " Bytes" : " Zeichen";
    if (size.windowsLine)
        message += "Die Befehlszeile, wie Windows sie dem Spiel übergibt (auch unter Wine oder "
                   "Proton, samt dem Pfad des Spiels), wäre " +
                   grouped(size.length) + unit +
                   " lang; Windows übergibt einem Programm "
                   "höchstens " +
                   grouped(size.limit) + unit + ".";
    else if (size.oneArgument)
        message += "Ein Argument der Befehlszeile wäre " + grouped(size.length) + unit +
                   " lang; dieses System übergibt einem Programm höchstens " + grouped(size.limit) +
                   unit + " in einem Argument.";
    else
        message += "Die Befehlszeile wäre " + grouped(size.length) + unit +
                   " lang; dieses System übergibt einem Programm höchstens " + grouped(size.limit) +
                   unit + ".";
    // Counts the marked mod folders, the upper bound of the search below.
    const std::size_t ticked = static_cast<std::size_t>(
        std::count_if(settings.modFolders.begin(), settings.modFolders.end(),
                      [](const LauncherEntry& e) { return e.marked; }));
    // The most ticked mod folders, first to last, that still fit: the lines
    // only grow with each one, so halving finds it.
    const auto fitsWith = [&](std::size_t keep) {
        // Rebuilds the line through gameCommandLine, so quoting of the path and the inserted
        // -noLauncher are measured just as the real start would produce them.
        return measure(gameCommandLine(gamePath, settings.parameters,
                                       firstTicked(settings.modFolders, keep)))
            .fits();
    };
    std::size_t low = 0, high = ticked;
    // When even no mod folder fits, no count can help, and the message asks to shorten the
    // parameters or the path instead.
    if (!fitsWith(0)) {
        message += "\r\nSchon ohne Modordner ist sie zu lang; bitte die Startparameter oder den "
                   "Pfad zum Spiel kürzen.";
        return message;
    }
    while (low < high) {
        // Rounding the middle up makes low = middle always progress: low 0, high 1 tests 1.
        // fitsWith(low) holds throughout and every count above high fails. Ticked 5, fitting up to
        // 2: middle 3 fails so high 2, middle 1 fits so low 1, middle 2 fits so low 2, and the
        // loop ends at 2.
        const std::size_t middle = low + (high - low + 1) / 2;
        if (fitsWith(middle))
            low = middle;
        else
            high = middle - 1;
    }
    message += "\r\n" + fittingModsSentence(ticked, low);
    return message;
}

} // namespace

// Finds the first pair of words "-applaunch" (any case) and exactly "107410" in the path and
// inserts " -noLauncher" right after the number, unless the path or a marked parameter already
// holds that word. "steam -applaunch 107410 -world=empty" becomes "steam -applaunch 107410
// -noLauncher -world=empty". A path without the pair comes back unchanged.
std::string withNoLauncher(const std::string& gamePath,
                           const std::vector<LauncherEntry>& parameters) {
    const auto found = words(gamePath);
    for (std::size_t i = 0; i + 1 < found.size(); ++i) {
        if (!sameIgnoringCase(found[i].first, "-applaunch") || found[i + 1].first != "107410")
            continue;
        if (carriesNoLauncher(gamePath))
            return gamePath;
        for (const LauncherEntry& entry : parameters)
            if (entry.marked && carriesNoLauncher(entry.text))
                return gamePath;
        const std::size_t at = found[i + 1].second;
        return gamePath.substr(0, at) + " " + std::string(kNoLauncher) + gamePath.substr(at);
    }
    return gamePath;
}

// Only a path with a blank or tab, no quote, and naming an existing file is quoted whole; that
// path skips withNoLauncher, since it names the program and not a command such as "steam
// -applaunch 107410".
std::string gameCommandLine(const std::string& gamePath,
                            const std::vector<LauncherEntry>& parameters,
                            const std::vector<LauncherEntry>& modFolders) {
    // The game path file names the program exactly: where that is an
    // existing file, it is the program, blanks and all, and the start
    // need not guess where the path ends.
    if (gamePath.find_first_of(" \t") != std::string::npos &&
        gamePath.find('"') == std::string::npos && isExistingFile(gamePath))
        return buildStartCommand("\"" + gamePath + "\"", parameters, modFolders);
    // Otherwise the path goes as written, possibly a program followed by its own arguments.
    return buildStartCommand(withNoLauncher(gamePath, parameters), parameters, modFolders);
}

// An unset HOME gives an empty folder to findSteamLibraries and no fallback; with HOME set and no
// game found, the default Steam location is assumed. The result may be empty.
std::string steamGameProgram() {
    const char* home = std::getenv("HOME");
    const std::string folder = home ? home : "";
    std::string program = armaProgram(findSteamLibraries(folder));
    if (program.empty() && !folder.empty())
        program = folder + "/.local/share/Steam/steamapps/common/Arma 3/arma3_x64.exe";
    return program;
}

LineSize measureGameLine(const std::string& commandLine, const SteamGameProgram& steamGame) {
    // Splits the line just as startProgram does, so the measure covers the program and arguments
    // that would really be started.
    const CommandSplit split = splitCommandLine(commandLine, isExistingFile);
    platform::ProcessStartRequest request;
    request.program = platform::pathFromUtf8(split.program);
    request.arguments = splitArguments(std::string_view(commandLine).substr(split.restAt));
    request.commandLine = commandLine;
    const platform::CommandLineSize size = platform::measureCommandLine(request);
    const LineSize measured{size.length, size.limit, size.oneArgument, size.inBytes,
                            size.windowsLine};
    // A line over this system's own limit is reported first; the checks below only look further
    // into a line that fits here.
    if (!measured.fits())
        return measured;
    const std::vector<std::string>& arguments = request.arguments;
    // Wine or Proton named in the game path ("wine .../arma3_x64.exe",
    // "proton run .../arma3_x64.exe"): the Windows program gets the rest.
    const std::string name = platform::utf8FromPath(request.program.filename());
    // A case-sensitive match of the program's file name. The first argument ending in ".exe" (any
    // case) is the Windows program; it and the arguments after it form the Windows line, and the
    // ones before (such as "run") are dropped. "proton run /x/arma3_x64.exe -a" measures the DOS
    // path and "-a".
    if (name == "wine" || name == "wine64" || name == "proton") {
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const std::string& argument = arguments[i];
            if (argument.size() < 4 ||
                !sameIgnoringCase(argument.substr(argument.size() - 4), ".exe"))
                continue;
            std::vector<std::string> argv{platform::wineDosPath(argument)};
            argv.insert(argv.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        arguments.end());
            LineSize game;
            game.length = platform::windowsCommandLineLength(argv);
            game.limit = platform::windowsCommandLineLimit;
            game.windowsLine = true;
            // Returns here after the first ".exe", so such a line is never checked for the Steam
            // form below; a fitting Windows line still reports this system's measure.
            return game.fits() ? measured : game;
        }
    }
    // Steam's start: Steam hands every argument after the number to the
    // game, a Windows program (under Proton on other systems).
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (!sameIgnoringCase(arguments[i], "-applaunch") || arguments[i + 1] != "107410")
            continue;
        // The game's program comes from the callback; a null callback measures an empty program
        // name. Only the arguments after the number count, and only the first "-applaunch 107410"
        // pair is checked, since the loop breaks after it.
        const std::string program = steamGame ? steamGame() : std::string();
        std::vector<std::string> argv{platform::wineDosPath(program)};
        argv.insert(argv.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                    arguments.end());
        LineSize game;
        game.length = platform::windowsCommandLineLength(argv);
        game.limit = platform::windowsCommandLineLimit;
        game.windowsLine = true;
        if (!game.fits())
            return game;
        break;
    }
    return measured;
}

LineSize measureStartLine(const std::string& commandLine) {
    // The real start's measure, with the Steam lookup of steamGameProgram.
    return measureGameLine(commandLine, steamGameProgram);
}

std::string buildStartCommand(const std::string& gamePath,
                              const std::vector<LauncherEntry>& parameters,
                              const std::vector<LauncherEntry>& modFolders) {
    // Marked parameters go as typed, unquoted, so one entry may hold several arguments or its own
    // quotes; mod folders follow all parameters, each made one argument by modArgument. Each piece
    // is added after a single blank, so an empty path gives a line that starts with a blank.
    std::string command = gamePath;
    for (const LauncherEntry& entry : parameters)
        if (entry.marked)
            command.append(" ").append(entry.text);
    for (const LauncherEntry& entry : modFolders)
        if (entry.marked)
            command.append(" ").append(modArgument(entry.text));
    return command;
}

std::string modArgument(const std::string& folder) {
    std::string argument = "-mod=" + folder;
    // A folder without blank or tab goes unchanged, even when it holds quotes or backslashes.
    if (argument.find_first_of(" \t") == std::string::npos)
        return argument;
    // In double quotes; a quote inside is escaped with a backslash, and the
    // backslashes right before a quote (or before the closing one) doubled.
    std::string quoted = "\"";
    std::size_t slashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        if (c == '"') {
            quoted.append(2 * slashes + 1, '\\');
        } else {
            quoted.append(slashes, '\\');
        }
        slashes = 0;
        quoted += c;
    }
    // Backslashes at the end come right before the closing quote, so they are doubled like any
    // before a quote.
    quoted.append(2 * slashes, '\\');
    quoted += '"';
    return quoted;
}

std::vector<std::string> splitArguments(std::string_view text) {
    // Quotes switch blanks from separating to literal; backslashes are literal unless a quote
    // follows; a quote left open runs to the end of the text. `""` alone gives one empty argument,
    // and `a""b` gives "ab".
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
                    // An odd count takes the quote as a character; an even count leaves it for the
                    // next turn, which toggles quoting.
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

CommandSplit splitCommandLine(const std::string& commandLine,
                              const std::function<bool(const std::string&)>& isFile) {
    CommandSplit split;
    std::size_t start = 0;
    while (start < commandLine.size() && isBlank(commandLine[start]))
        ++start;
    if (start < commandLine.size() && commandLine[start] == '"') {
        // A quoted program runs to the next quote, or to the end when none closes it; found then
        // just says whether that text names a file.
        split.quoted = true;
        const std::size_t close = commandLine.find('"', start + 1);
        split.program = commandLine.substr(
            start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
        split.restAt = close == std::string::npos ? commandLine.size() : close + 1;
        split.found = isFile(split.program);
        return split;
    }
    // As Windows does with an unquoted path holding blanks: the text up to
    // each blank in turn, shortest first, until one names a file.
    for (std::size_t end = start; end <= commandLine.size(); ++end) {
        if (end < commandLine.size() && !isBlank(commandLine[end]))
            continue;
        if (end > start && isFile(commandLine.substr(start, end - start))) {
            split.program = commandLine.substr(start, end - start);
            split.restAt = end;
            split.found = true;
            return split;
        }
    }
    // When no such text names a file, found stays as the split was made.
    return split;
}

std::filesystem::path startFolder(const std::string& program) {
    const std::filesystem::path path = platform::pathFromUtf8(program);
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    // A path that cannot be made absolute keeps its own parent, which is empty for a bare file
    // name.
    return (failed ? path : absolute).parent_path();
}

Status startProgram(const std::string& commandLine, int windowState) {
    try {
        // A NUL byte is refused before any file test or process start.
        if (commandLine.find('\0') != std::string::npos)
            return {startFailure("Die Befehlszeile enthält ein Nullzeichen.")};
        const CommandSplit split = splitCommandLine(commandLine, isExistingFile);
        if (!split.found) {
            // A quoted program that is missing names that path; an unquoted line that names no
            // file is quoted in full.
            if (split.quoted)
                return {startFailure("Die Datei " + germanQuoted(split.program) +
                                     " wurde nicht gefunden. Bitte den Pfad zur ArmA.exe prüfen.")};
            return {startFailure("Die Befehlszeile " + germanQuoted(commandLine) +
                                 " nennt keine vorhandene Datei. Bitte den Pfad zur ArmA.exe "
                                 "prüfen.")};
        }
        const std::string& program = split.program;
        const std::string_view rest = std::string_view(commandLine).substr(split.restAt);

        platform::ProcessStartRequest request;
        request.program = platform::pathFromUtf8(program);
        request.arguments = splitArguments(rest);
        request.commandLine = commandLine;
        request.windowState = windowState;
        request.workingFolder = startFolder(program);
        const platform::ProcessStartResult started = platform::startProcess(request);
        // The German reason is built for every outcome, though only some messages use it.
        const std::string why = platform::germanReason(started.error) + ".";
        switch (started.failure) {
        case platform::StartFailure::None:
            return {};
        case platform::StartFailure::NoInterpreter:
            return {startFailure(
                germanQuoted(program) +
                " ist ein Windows-Programm, das dieses System nur mit wine starten kann. "
                "wine wurde im Suchpfad (PATH) nicht gefunden; bitte wine installieren.")};
        case platform::StartFailure::Interpreter:
            return {startFailure("wine " + quotedPath(started.interpreter) +
                                 " konnte nicht ausgeführt werden: " + why)};
        case platform::StartFailure::Program:
            return {
                startFailure(germanQuoted(program) + " konnte nicht ausgeführt werden: " + why)};
        case platform::StartFailure::EndedAtOnce:
            return {startFailure(
                germanQuoted(program) +
                " hat sich gleich nach dem Start mit einem Fehler beendet (" +
                (started.signal != 0 ? "Signal " + std::to_string(started.signal)
                                     : "Rückgabewert " + std::to_string(started.exitCode)) +
                "). Vermutlich hat es die Befehlszeile nicht angenommen (Wine und Proton lehnen "
                "zu lange Befehlszeilen so ab); bitte weniger Modordner oder Startparameter "
                "anhaken und erneut starten.")};
        case platform::StartFailure::WorkingFolder:
            return {startFailure("Der Ordner " + quotedPath(request.workingFolder) +
                                 ", in dem das Spiel startet, ließ sich nicht öffnen: " + why)};
        case platform::StartFailure::Prepare:
            // Prepare gets only the general first line and the reason.
            break;
        }
        return {startFailure(why)};
    } catch (const std::bad_alloc&) {
        return {startFailure("Es fehlt an Arbeitsspeicher.")};
    }
}

StartOutcome startGame(const std::filesystem::path& folder, const LauncherSettings& settings,
                       const ProgramStart& start, const LineMeasure& measure) {
    try {
        // Settings are saved before the launch; a failed save stops it, so the game never starts
        // with settings that were not stored.
        if (Status saved = saveSettings(folder, settings); !saved.ok()) {
            StartOutcome outcome;
            outcome.failedStep = StartStep::Save;
            outcome.error = "Die Einstellungen konnten nicht gespeichert werden; das Spiel wurde "
                            "nicht gestartet.\r\n" +
                            saved.error;
            return outcome;
        }
    } catch (...) {
        // Any exception while saving is reported as lack of memory in the Save step.
        return {StartStep::Save, startFailure("Es fehlt an Arbeitsspeicher."), {}};
    }
    return launchGame(folder, settings, start, measure);
}

StartOutcome launchGame(const std::filesystem::path& folder, const LauncherSettings& settings,
                        const ProgramStart& start, const LineMeasure& measure) {
    StartOutcome outcome;
    try {
        // The steps run in order: read the game path, refuse an empty one, build the line, measure
        // it, start it; failedStep names the one that stopped.
        Result<std::string> path = readGamePath(folder);
        if (!path.ok()) {
            outcome.failedStep = StartStep::GamePath;
            outcome.error = "Der Pfad zum Spiel konnte nicht gelesen werden.\r\n" + path.error;
            return outcome;
        }
        // A path that is empty or holds only blanks and tabs counts as not entered.
        if (path.value.find_first_not_of(" \t") == std::string::npos) {
            outcome.failedStep = StartStep::GamePath;
            outcome.error = "Es ist noch kein Pfad zum Spiel eingetragen.\r\nBitte unter Edit / "
                            "ArmA.exe den Pfad zur ArmA.exe eingeben.";
            return outcome;
        }
        outcome.commandLine = gameCommandLine(path.value, settings.parameters, settings.modFolders);
        // A null measure skips the length check entirely.
        if (measure) {
            const LineSize size = measure(outcome.commandLine);
            if (!size.fits()) {
                outcome.failedStep = StartStep::TooLong;
                outcome.error = tooLongMessage(path.value, settings, size, measure);
                return outcome;
            }
        }
        // A null start callback is a failure in the Start step, not a crash.
        Status started = start ? start(outcome.commandLine, windowNormal)
                               : Status{startFailure("Es ist kein Programmstart eingerichtet.")};
        if (!started.ok()) {
            outcome.failedStep = StartStep::Start;
            outcome.error = started.error;
        }
    } catch (...) {
        // An exception before the line was built counts against the game path, any later one,
        // measuring included, against the start.
        outcome.failedStep = outcome.commandLine.empty() ? StartStep::GamePath : StartStep::Start;
        outcome.error = startFailure("Es fehlt an Arbeitsspeicher.");
    }
    return outcome;
}

} // namespace launcher
