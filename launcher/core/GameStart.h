// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's command line and its start.

#include "launcher/core/LauncherSettings.h"
#include "launcher/core/Status.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace launcher {

// Initial window state for a started program; the game starts in the normal
// state, so it shows its window as it asks to. The value is taken and has no
// effect on systems without such a state.
inline constexpr int windowHidden = 0;
inline constexpr int windowNormal = 1;

// The game path, then " " and the text of each marked parameter, then " " and
// the modArgument() of each marked mod folder, each group in list order.
// Parameters and the game path are neither quoted nor trimmed: an entry may
// hold several parameters on purpose.
// "-mod=" and the folder as one argument of the command line: unchanged when
// it holds no blank or tab, else in double quotes as Windows quotes an
// argument, so splitArguments() gives back exactly "-mod=" and the folder.
std::string modArgument(const std::string& folder);

std::string buildStartCommand(const std::string& gamePath,
                              const std::vector<LauncherEntry>& parameters,
                              const std::vector<LauncherEntry>& modFolders);

// The game path as a start runs it: a path that starts ArmA 3 through Steam
// ("-applaunch 107410", the Flatpak's form too) gets "-noLauncher" right after
// the number, so Steam starts the game itself with the arguments instead of
// the game's own launcher; unless the path or one of `parameters` ticked
// carries "-noLauncher" already. Any other path is returned as it is.
std::string withNoLauncher(const std::string& gamePath,
                           const std::vector<LauncherEntry>& parameters = {});

// The command line a start runs: buildStartCommand of withNoLauncher(gamePath),
// and a game path that names an existing file and holds a blank in double
// quotes, so exactly that file starts.
std::string gameCommandLine(const std::string& gamePath,
                            const std::vector<LauncherEntry>& parameters,
                            const std::vector<LauncherEntry>& modFolders);

// How long a command line is against the system's limit (see
// platform::measureCommandLine); replaceable, like the start itself.
struct LineSize {
    std::size_t length = 0;
    std::size_t limit = 0;
    bool oneArgument = false; // a single argument is too long for the system
    bool inBytes = false;     // the system counts bytes, not characters
    bool windowsLine = false; // the line a Windows program gets (also under Wine or Proton)
    bool fits() const noexcept { return length <= limit; }
};
using LineMeasure = std::function<LineSize(const std::string& commandLine)>;

// The game's program when Steam starts it (see steamGameProgram); replaceable.
using SteamGameProgram = std::function<std::string()>;

// Where Steam keeps the game's program, for measuring the line Steam hands it:
// armaProgram() of the libraries below $HOME, else the usual place in
// ~/.local/share/Steam; empty where neither is known.
std::string steamGameProgram();

// The system's measure of the line as startProgram would start it. Where the
// line starts a Windows program through `wine`, `wine64` or `proton` named in
// it, the line that program gets (from its ".exe" on) is measured against
// Windows' limit besides. Where the line is Steam's start of ArmA 3 ("-applaunch 107410"), the
// game's own line is measured besides: the game's program as Windows names it (Proton, a Wine,
// names a file of a POSIX system on drive Z:) and every argument after the number, against Windows'
// limit. Whichever limit the line is beyond is the one returned; `steamGame` is asked only for such
// a line.
LineSize measureGameLine(const std::string& commandLine, const SteamGameProgram& steamGame);

// measureGameLine with steamGameProgram.
LineSize measureStartLine(const std::string& commandLine);

// Starts the program a command line names and returns at once without waiting.
// Replaceable so that a window can be tested without starting anything.
using ProgramStart = std::function<Status(const std::string& commandLine, int windowState)>;

// The folder a program started by startProgram runs in: the folder of the
// program file `program` (UTF-8, as splitCommandLine names it), made
// absolute from the current folder. The game finds its own files and the
// relative "-mod=" folders (DLCs, "@ace") from there, as when Windows' or
// Steam's shortcut starts it; a Steam start runs Steam in Steam's folder, and
// Steam starts the game in the game's.
std::filesystem::path startFolder(const std::string& program);

// The system's program start, without any shell. The program is the shortest
// blank-ended prefix of the command line that names an existing file (or the
// text in double quotes at its start); the rest is split into arguments as the
// Windows C runtime does. The program runs in a session of its own so it
// outlives the launcher, in its own folder (startFolder). A Windows ".exe" the
// system cannot run is started through `wine` from PATH. A failure to start
// is reported.
Status startProgram(const std::string& commandLine, int windowState);

// A command line cut into its program and the rest (see startProgram).
struct CommandSplit {
    bool found = false;     // a program was found (an existing file, by `isFile`)
    bool quoted = false;    // the program was given in double quotes
    std::string program;    // the program as named (without its quotes)
    std::size_t restAt = 0; // where the arguments part begins in the line
};

// Finds the program a command line names, as startProgram does: the text in
// double quotes at its start, or else the shortest blank-ended prefix that
// `isFile` accepts. Leading blanks and tabs are skipped.
CommandSplit splitCommandLine(const std::string& commandLine,
                              const std::function<bool(const std::string&)>& isFile);

// Splits the arguments part of a command line as the Windows C runtime does:
// blanks and tabs separate, double quotes group and are removed, backslashes
// escape a double quote only.
std::vector<std::string> splitArguments(std::string_view text);

// The step of startGame that failed.
enum class StartStep {
    None,     // the game was started
    Save,     // the list files could not be written
    GamePath, // the game path file could not be read, or holds no path
    TooLong,  // the command line is longer than the system takes; nothing started
    Start,    // the program could not be started
};

struct StartOutcome {
    StartStep failedStep = StartStep::None;
    std::string error;       // German, ready to show; empty on success
    std::string commandLine; // the command line started, once the path was read

    bool ok() const noexcept { return failedStep == StartStep::None; }
};

// Saves the lists, reads the game path afresh, builds the command line
// (gameCommandLine), measures it against the system's limit and starts it in
// the normal window state through `start`. A line beyond the limit starts
// nothing: the message names its length, the limit and how many of the
// ticked mod folders fit. Stops at the first step that fails and says which.
// Ending the launcher after a successful start is the window's part.
StartOutcome startGame(const std::filesystem::path& folder, const LauncherSettings& settings,
                       const ProgramStart& start = startProgram,
                       const LineMeasure& measure = measureStartLine);

// startGame without the save: reads the game path, builds the command line
// from `settings` and starts it. Writes nothing; for lists that are as
// loaded, or that the user chose to start with although they could not be saved.
StartOutcome launchGame(const std::filesystem::path& folder, const LauncherSettings& settings,
                        const ProgramStart& start = startProgram,
                        const LineMeasure& measure = measureStartLine);

} // namespace launcher
