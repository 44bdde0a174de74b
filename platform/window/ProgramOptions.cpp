// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/ProgramOptions.h"

#include "platform/window/Desktop.h"

#include <QFile>
#include <QGuiApplication>

#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#endif

#ifndef KELVORAN_VERSION
// The version that --version and packageVersion() report when the build defines none.
#define KELVORAN_VERSION "0"
#endif

namespace platform {
namespace {

// Options QApplication reads itself; "-platform offscreen" and the like must
// keep working, so they are let through untouched.
constexpr std::string_view kQtOptionsWithValue[] = {"platform",        "platformpluginpath",
                                                    "platformtheme",   "plugin",
                                                    "qwindowgeometry", "qwindowicon",
                                                    "qwindowtitle",    "geometry",
                                                    "title",           "icon",
                                                    "display",         "name",
                                                    "session",         "style",
                                                    "stylesheet",      "qmljsdebugger"};
// Qt options without a value. They are let through only when written without "=".
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

#ifdef Q_OS_WIN
// The arguments reach readProgramOptions in UTF-8 (see the overload for main).
QString decodeArgument(const char* arg) {
    return QString::fromUtf8(arg);
}

// main's argv holds the ANSI code page, which turns every letter outside it
// into "?"; the wide command line holds them all. Falls back to argv when the
// two do not split alike.
std::vector<std::string> programArguments(int argc, char** argv) {
    std::vector<std::string> args;
    int count = 0;
    // The array is allocated by the call and freed with LocalFree below. If the call fails or
    // splits into a different count than argc, every argument comes from argv instead.
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; i < argc; ++i) {
        const QString arg = wide && count == argc ? QString::fromWCharArray(wide[i])
                                                  : QString::fromLocal8Bit(argv[i]);
        args.push_back(arg.toStdString());
    }
    if (wide)
        LocalFree(wide);
    return args;
}

// The programs have no console of their own. Started from a console, they
// write the answers to --help and --version (and option errors) into it;
// output that was redirected already goes where it was sent.
void useStartingConsole() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    // A valid output handle means output was redirected; attaching would override that, so the
    // program writes where it was sent.
    if (out != nullptr && out != INVALID_HANDLE_VALUE)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    std::FILE* ignored = nullptr;
    // Reopens C stdio on the console just attached, so the buffered help and error texts appear
    // there. The results are discarded.
    ignored = std::freopen("CONOUT$", "w", stdout);
    ignored = std::freopen("CONOUT$", "w", stderr);
    (void)ignored;
}

// Records that this process, not the user, set QT_QPA_PLATFORM, so forgetWindowSystemChoice
// removes only its own setting.
bool windowSystemChosenHere = false;

bool runsUnderWineHere() {
    // Wine's ntdll exports its version; Windows' own does not.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

void chooseWindowSystemHere() {
    // A platform the user set is kept. Under Wine, Qt's Windows plugin is told to draw its fonts
    // with FreeType.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && runsUnderWineHere()) {
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
        windowSystemChosenHere = true;
    }
}

void forgetWindowSystemChoice() {
    // Removes the variable once the window system has started, so processes started later do not
    // inherit it.
    if (windowSystemChosenHere)
        qunsetenv("QT_QPA_PLATFORM");
    windowSystemChosenHere = false;
}
#else
QString decodeArgument(const char* arg) {
    return QFile::decodeName(arg);
}

std::vector<std::string> programArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

void useStartingConsole() {}

bool runsUnderWineHere() {
    return false;
}

void chooseWindowSystemHere() {}

void forgetWindowSystemChoice() {}
#endif

// A linear search; both option tables are short.
bool contains(const auto& list, std::string_view word) {
    for (std::string_view entry : list) {
        if (entry == word) {
            return true;
        }
    }
    return false;
}

std::string usage(const ProgramDescription& program) {
    // For a program "vellmark" with argumentName "DATEI" this gives "Aufruf: vellmark [OPTION]...
    // [DATEI]" and a newline.
    std::string line = std::string("Aufruf: ") + program.name + " [OPTION]...";
    if (!program.argumentName.isEmpty()) {
        line += " [" + program.argumentName.toStdString() + "]";
    }
    return line + "\n";
}

// Writes the message, the usage line and a hint to --help, all to `err`. It returns 2, the exit
// code for a wrong call.
int refuse(const ProgramDescription& program, const std::string& message, std::ostream& err) {
    err << program.name << ": " << message << "\n"
        << usage(program) << "\xE2\x80\x9E" << program.name
        << " --help\xE2\x80\x9C zeigt alle Optionen.\n";
    return 2;
}

std::string quoted(std::string_view text) {
    return "\xE2\x80\x9E" + std::string(text) + "\xE2\x80\x9C";
}

void printHelp(const ProgramDescription& program, std::ostream& out) {
    out << usage(program) << program.about.toStdString() << "\n"
        << "Optionen:\n"
           "  -h, --help     diese Hilfe zeigen und beenden\n"
           "      --version  die Versionsnummer zeigen und beenden\n\n"
           "Dazu versteht "
        << program.name
        << " die \xC3\xBC"
           "blichen Optionen von Qt, etwa \xE2\x80\x9E-platform offscreen\xE2\x80\x9C\n"
           "oder \xE2\x80\x9E-style Fusion\xE2\x80\x9C.\n";
}

} // namespace

ProgramStart readProgramOptions(int argc, const char* const* argv,
                                const ProgramDescription& program, std::ostream& out,
                                std::ostream& err) {
    ProgramStart start;
    // A refusal ends the program, so it hands main no argument either.
    auto refused = [&](const std::string& message) {
        return ProgramStart{refuse(program, message, err), QString(), QStringList()};
    };
    bool haveArgument = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" is one character long, so it is taken as an argument. After "--", every word
        // is an argument, even one starting with "-".
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            // --help and --version end the reading at once, so options after them are never
            // checked.
            if (arg == "-h" || arg == "--help") {
                printHelp(program, out);
                start.exitCode = 0;
                return start;
            }
            if (arg == "--version") {
                out << program.name << " " << program.version << "\n";
                start.exitCode = 0;
                return start;
            }
            // Qt takes "-style fusion", "--style fusion" and "-style=fusion".
            std::string_view word = arg.substr(arg.starts_with("--") ? 2 : 1);
            // For "--style=fusion", word becomes "style" and the value is inline. For "-style
            // fusion" there is no "=", so the next word is skipped as the value. Without a next
            // word the call is refused.
            const bool hasInlineValue = word.find('=') != std::string_view::npos;
            word = word.substr(0, word.find('='));
            if (contains(kQtOptionsWithValue, word)) {
                if (!hasInlineValue && ++i >= argc) {
                    return refused("die Option " + quoted(arg) + " braucht einen Wert");
                }
                continue;
            }
            // A flag written with a value, such as "-reverse=1", falls through and is refused as
            // unknown.
            if (!hasInlineValue && contains(kQtFlags, word)) {
                continue;
            }
            return refused("unbekannte Option " + quoted(arg));
        }
        if (program.argumentName.isEmpty()) {
            return refused("unerwartetes Argument " + quoted(arg) + "; " + program.name +
                           " nimmt keine Argumente an");
        }
        // With checksArgumentCount set, every argument is collected and the program judges the
        // count; otherwise a second argument is refused.
        if (haveArgument && !program.checksArgumentCount) {
            return refused("zu viele Argumente: " + quoted(arg));
        }
        if (!haveArgument) {
            // `argument` keeps only the first argument; `arguments` keeps all of them in order.
            start.argument = decodeArgument(argv[i]);
        }
        haveArgument = true;
        start.arguments.append(decodeArgument(argv[i]));
    }
    return start;
}

ProgramStart readProgramOptions(int argc, char** argv, const ProgramDescription& program) {
    const std::vector<std::string> args = programArguments(argc, argv);
    // The pointers point into `args`, which lives until this function returns, so they stay valid
    // for the call below.
    std::vector<const char*> pointers;
    for (const std::string& arg : args)
        pointers.push_back(arg.c_str());
    // The output is collected first, so a console is attached only when there is something to
    // print.
    std::ostringstream out, err;
    ProgramStart start = readProgramOptions(argc, pointers.data(), program, out, err);
    if (!out.str().empty() || !err.str().empty()) {
        useStartingConsole();
        std::cout << out.str();
        std::cerr << err.str();
    }
    // The window system is chosen only when the program is going on, that is when no exit code was
    // set.
    if (!start.exitCode) {
        chooseWindowSystem();
        // Lets the desktop match the windows to their menu entry and icon.
        QGuiApplication::setDesktopFileName(QString::fromLatin1(program.desktopId));
    }
    std::cout.flush();
    return start;
}

void chooseWindowSystem() {
    chooseWindowSystemHere();
}

// Runs once the QApplication exists: by then Qt has read QT_QPA_PLATFORM, so the variable can go,
// and the window placement and the one look are set up.
void windowSystemStarted() {
    forgetWindowSystemChoice();
    keepWindowsOnScreen();
    useOneLook();
}

bool runsUnderWine() {
    return runsUnderWineHere();
}

const char* packageVersion() {
    return KELVORAN_VERSION;
}

} // namespace platform
