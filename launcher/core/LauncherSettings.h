// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The launcher's two lists with their marks, the rules every list obeys, and
// the five small files in which they live between runs.
//
// All text in memory is UTF-8; the files hold Windows-1252, one entry per line,
// every line ended by CR LF.

#include "launcher/core/Status.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace launcher {

// One entry of a list: its text, and whether it takes part in the next game start.
struct LauncherEntry {
    std::string text; // never empty, never holds an LF; a CR only where it came from a file
    bool marked = false;

    friend bool operator==(const LauncherEntry&, const LauncherEntry&) = default;
};

// Both lists in the order the user built them, and the game path.
struct LauncherSettings {
    std::vector<LauncherEntry> parameters; // shown in List1
    std::vector<LauncherEntry> modFolders; // shown in List2
    std::string gamePath;                  // not kept between uses: read afresh with readGamePath

    friend bool operator==(const LauncherSettings&, const LauncherSettings&) = default;
};

// Names of the game's own folders; no list ever holds one of them (exact case).
inline constexpr std::array<std::string_view, 9> standardFolderNames = {
    "-",          "AddOns",      "Campaigns", "Dta", "Missions",
    "MPMissions", "MPTemplates", "Templates", "Keys"};

// Lines a list file is meant to hold, header included. The reader reads past it
// so no saved entry is ever lost; the window uses it as the list's capacity.
inline constexpr std::size_t maxSettingsLines = 1000;
// Entries a list may hold when the user adds one: the capacity less the header.
inline constexpr std::size_t maxListEntries = maxSettingsLines - 1;

// The five files, by name inside the settings folder.
inline constexpr std::string_view parametersFileName = "settingsarma.log";
inline constexpr std::string_view parameterMarksFileName = "settingsarmalog.log";
inline constexpr std::string_view modFoldersFileName = "settingsmod.log";
inline constexpr std::string_view modFolderMarksFileName = "settingsmodlog.log";
inline constexpr std::string_view gamePathFileName = "Pfad.log";
// The mark left in the program's own folder once the user was told that the
// files of an earlier version are not used (earlierSettingsNotice).
inline constexpr std::string_view earlierSettingsMarkName = "Hinweis-alte-Dateien-gezeigt";

// First lines of the list files and the marks files.
inline constexpr std::string_view parametersHeader = "//ArmA Parameter";
inline constexpr std::string_view parameterMarksHeader = "//ArmA parameterlog";
inline constexpr std::string_view modFoldersHeader = "//Modortner";
inline constexpr std::string_view modFolderMarksHeader = "//Modortnerlog";

// The folder holding the five files, created when a file is first written:
// on Windows "C:/", where earlier versions kept them, as long as all five are
// there and could be replaced, else %APPDATA%\Sarnhold; elsewhere
// $XDG_CONFIG_HOME/sarnhold, or ~/.config/sarnhold.
std::filesystem::path defaultSettingsFolder();

// The choice behind defaultSettingsFolder: `legacy` where the four list files
// are in it and each could be replaced there (the game path file may be
// missing: a player who never set a path has none), else `own`.
std::filesystem::path chooseSettingsFolder(const std::optional<std::filesystem::path>& legacy,
                                           const std::filesystem::path& own);

// Where `own` is used although files of an earlier version lie in `legacy`
// (some of the five, or all of them where they cannot be replaced), the German
// notice that says so, naming both folders; shown once per user: the first
// time it is asked for, a mark is left in `own` and later calls return
// nothing. Nothing, too, where `legacy` is used or holds none of the files.
std::optional<std::string> earlierSettingsNotice(const std::optional<std::filesystem::path>& legacy,
                                                 const std::filesystem::path& own);

// earlierSettingsNotice for this system's folders.
std::optional<std::string> earlierSettingsNotice();

// True when `utf8` is valid UTF-8 whose every character has a Windows-1252 byte
// and which holds no line break (CR or LF): only such text can go into a file.
// The window checks a text with this before adding it.
bool isStorableText(std::string_view utf8);

// UTF-8 to Windows-1252; nothing when a character has no byte there. Line
// breaks pass: callers that write lines check isStorableText first.
std::optional<std::string> toWindows1252(std::string_view utf8);
// Windows-1252 to UTF-8. The five bytes the code page leaves unassigned become
// the control characters of the same number, so every file reads back byte for byte.
std::string fromWindows1252(std::string_view bytes);

// Every line of a file as one field, exactly as written, in UTF-8. In a file
// that holds any LF, LF and CR LF end a line and a lone CR stays inside its
// field (an entry may carry one); a file without any LF is split at every CR
// (platform::splitEntryLines). A last line without a line end counts, and a
// final line end yields no extra empty field. A missing file gives no fields;
// a file that exists but cannot be read (or a folder in its place) is an error.
Result<std::vector<std::string>> readFields(const std::filesystem::path& file);

// What a load makes of one list's two files, given their bytes (empty for a
// missing file): the entries of the list file after its header, each marked
// where the marks file's line of the same number is "1" (see readFields for
// the lines).
std::vector<LauncherEntry> listFromFiles(std::string_view texts, std::string_view marks);

// The list file and the marks file a save writes for `list`: the header,
// then one CR LF line per entry, its text or its mark ("1" or "0"). Fails,
// naming the entry, on a text the files cannot hold.
Result<std::pair<std::string, std::string>> listFiles(std::string_view textsHeader,
                                                      std::string_view marksHeader,
                                                      const std::vector<LauncherEntry>& list);

// Whether a file's bytes already hold `list` as a save would write it (the
// texts for a list file, the marks for a marks file; the header is not looked
// at): a save leaves such a file as it is, byte for byte.
bool fileHoldsList(std::string_view bytes, const std::vector<LauncherEntry>& list, bool marks);

// Reads the four list files in `folder`. Missing files read as empty lists;
// an unreadable file is an error, so that a later save cannot wipe its lists.
// A save that a dead process left unfinished there is finished first.
Result<LauncherSettings> loadSettings(const std::filesystem::path& folder);

// A message naming every entry that no game start can pass on (one holding a
// NUL byte), for the window to show when the lists are loaded; "" when there
// is none. Such entries load and save unchanged.
std::string unstartableEntriesMessage(const LauncherSettings& settings);

// A message naming every settings file in `folder` that is a symbolic link
// to a file that does not exist, with the file it names, for the window to
// show when the lists are loaded; "" when there is none. Such a file loads as
// empty; a save writes through the link and makes the file it names.
std::string danglingLinksMessage(const std::filesystem::path& folder);

// Writes the four list files in `folder` (mod folder files first), all four
// whole or none at all. Refuses, before writing anything, a record holding a
// text the files cannot hold, a list file that exists but cannot be read
// (its entries never reached the window), and a file that cannot be
// replaced: a folder in its place, a read-only file, a folder that cannot be
// written. On any such failure no file changes.
Status saveSettings(const std::filesystem::path& folder, const LauncherSettings& settings);

// The first line of the game path file; empty when the file is missing. A
// path holding a NUL byte, which no program start can pass on, is an error
// naming it (the value still holds it).
Result<std::string> readGamePath(const std::filesystem::path& folder);

// Replaces the game path file with `path` and a line end, whole or not at all;
// refuses a text the file cannot hold.
Status writeGamePath(const std::filesystem::path& folder, std::string_view path);

// The player's saved servers, one a line in the settings folder (never a
// password): "host:port", and after a blank the query port where the player
// named one. A new file starts with the header; lines starting with "//" and
// empty lines are passed over on reading. The file is edited in place: adding
// appends one line, removing cuts out one line, and every other byte (comments,
// blank lines, the file's line ends and encoding) stays as it was.
inline constexpr std::string_view savedServersFileName = "settingsserver.log";
inline constexpr std::string_view savedServersHeader = "//Server";

// The saved servers, in the file's order, blanks at either end dropped; a
// missing file gives none. A UTF-8 file (with or without byte-order mark) is
// read as UTF-8, any other as Windows-1252.
Result<std::vector<std::string>> loadSavedServers(const std::filesystem::path& folder);

// Appends `server` as a line of its own, in the file's line ends and
// encoding (a new file: the header, Windows-1252, CR LF); whole or not at
// all. Refuses a text the file cannot hold.
Status addSavedServer(const std::filesystem::path& folder, std::string_view server);

// Removes the server at `index` (counted as loadSavedServers counts), which
// must still be `server`: a file changed meanwhile is left alone.
Status removeSavedServer(const std::filesystem::path& folder, std::size_t index,
                         std::string_view server);

// What addListEntry did with a text.
enum class AddResult {
    Added,        // appended at the end, unmarked
    EmptyText,    // "" is never an entry
    Unstorable,   // not Windows-1252, or holds a line break (see isStorableText)
    Duplicate,    // the list already holds exactly this text
    StandardName, // one of standardFolderNames
    ListFull,     // the list already holds `capacity` entries
};

// The only way an entry enters a list: appends `text` unmarked unless refused.
// Comparison is exact and case-sensitive; blanks are kept. `capacity` is no
// limit unless the caller gives one (the window passes maxListEntries).
AddResult addListEntry(std::vector<LauncherEntry>& list, std::string_view text,
                       std::size_t capacity = std::numeric_limits<std::size_t>::max());

// Removes the entry at `current` and returns the position that becomes
// current: the same one, the new last entry when the last was removed, or
// none when the list is empty. Without a current entry (or with one outside
// the list) nothing is removed and none is returned.
std::optional<std::size_t> removeListEntry(std::vector<LauncherEntry>& list,
                                           std::optional<std::size_t> current);

} // namespace launcher
