// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line both programs share: --help and --version answer on
// standard output and end the program before any window exists (so they work
// without a display), an unknown option or a surplus argument is reported in
// German on standard error with exit code 2. Qt's own options (-platform,
// -style, ...) pass through to QApplication.
//
// Call it first thing in main(), before the QApplication is constructed.

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

namespace platform {

struct ProgramDescription {
    const char* name;      // the command, e.g. "vellmark"
    const char* version;   // e.g. "1.4.0"
    const char* desktopId; // the menu entry's name without ".desktop"
    QString about;         // German lines that --help shows under the usage line
    // The name of the one positional argument the program takes, e.g.
    // "ORDNER"; empty when it takes none.
    QString argumentName;
    // Set when the program checks the number of its positional arguments
    // itself (to tell the user in a window): a surplus one is then no
    // refusal here, and all of them are in ProgramStart::arguments.
    bool checksArgumentCount = false;
};

struct ProgramStart {
    // Set when the program must end now with this exit code.
    std::optional<int> exitCode;
    // The positional argument, decoded as a file name; empty when none.
    QString argument;
    // Every positional argument as given, an empty one included.
    QStringList arguments;
};

// The arguments are in the encoding of file names: UTF-8 on Windows, the
// system's own (as QFile::decodeName reads it) elsewhere.
ProgramStart readProgramOptions(int argc, const char* const* argv,
                                const ProgramDescription& program, std::ostream& out,
                                std::ostream& err);

// The same for main(): prints to std::cout and std::cerr, and tells the
// desktop which menu entry the windows belong to. On Windows the arguments
// are taken from the wide command line, so no letter is lost to the ANSI
// code page.
ProgramStart readProgramOptions(int argc, char** argv, const ProgramDescription& program);

// Chooses how Qt draws, where the user chose nothing (QT_QPA_PLATFORM, or
// -platform on the command line, which wins): under Wine the Windows platform
// with text drawn by FreeType, because Wine's font engines, as Qt uses them,
// lose one-pixel stems at the controls' 8 points (a capital "I", "!"). A real
// Windows keeps Qt's own choice, Windows' engine with Windows' outline faces,
// as every other program there; the user may still ask for FreeType with
// QT_QPA_PLATFORM=windows:fontengine=freetype. Nothing elsewhere. Call
// before the QApplication is constructed; readProgramOptions for main()
// calls it.
void chooseWindowSystem();

// Takes the choice of chooseWindowSystem out of the environment again once
// the QApplication exists and Qt has read it, so a program started from here
// (the game) inherits the user's environment unchanged. Call right after the
// QApplication is constructed. Also keeps the windows on the screen and gives
// menus and tooltips the windows' face (keepWindowsOnScreen, useOneLook).
void windowSystemStarted();

// True where the program runs under Wine rather than on Windows itself.
bool runsUnderWine();

// The version of the whole package, set by the build.
const char* packageVersion();

} // namespace platform
