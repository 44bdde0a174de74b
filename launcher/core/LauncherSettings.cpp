// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/core/LauncherSettings.h"

#include "launcher/core/Text.h"

#include "platform/system/FileRead.h"
#include "platform/system/FileReplace.h"
#include "platform/system/FolderLock.h"
#include "platform/system/Lines.h"
#include "platform/system/Paths.h"
#include "platform/system/UserFolders.h"
#include "platform/system/Utf8.h"
#include "platform/system/Windows1252.h"

#include <algorithm>
#include <new>

namespace launcher {

namespace {

using detail::germanQuoted;
using detail::quotedPath;

// Appends `utf8` to `out` as one file line in Windows-1252 with its CR LF.
// False, with `out` left half-built, when the text holds an LF, a character
// without a byte, or broken UTF-8, or a CR unless `keepCr` (an entry that
// came with a stray CR from its file goes back with it).
bool appendLine(std::string& out, std::string_view utf8, bool keepCr = false) {
    // The loop turns the UTF-8 text into Windows-1252 bytes: each pass copies either one run of
    // plain ASCII or a single decoded character. It stops at the first character that has no byte.
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Most characters are plain ASCII, the same byte in both.
        std::size_t plainEnd = pos;
        // The run ends at the first byte of 0x80 or above, and also at an LF or CR, so line ends
        // go through the checked path below. For "ab\r", "ab" is copied here and the CR is judged
        // on the next pass.
        while (plainEnd < utf8.size() && static_cast<unsigned char>(utf8[plainEnd]) < 0x80 &&
               utf8[plainEnd] != '\n' && utf8[plainEnd] != '\r')
            ++plainEnd;
        if (plainEnd > pos) {
            out.append(utf8, pos, plainEnd - pos);
            pos = plainEnd;
            continue;
        }
        // In this branch pos is moved only by decodeUtf8, so the loop relies on it to step past
        // the character it reads.
        const std::optional<char32_t> cp = platform::decodeUtf8(utf8, pos);
        // The byte is empty for broken UTF-8, for an LF, for a CR unless keepCr is set, and for a
        // character that windows1252Byte cannot map; any of these ends the line as refused.
        const std::optional<unsigned char> byte = cp && *cp != '\n' && (keepCr || *cp != '\r')
                                                      ? platform::windows1252Byte(*cp)
                                                      : std::nullopt;
        if (!byte)
            return false;
        out += static_cast<char>(*byte);
    }
    // Every line, an empty one included, ends in CR LF, so an empty text becomes exactly "\r\n".
    out += "\r\n";
    return true;
}

// This is the shared tail of each out-of-memory message built in the catch blocks below.
const std::string outOfMemory = "Es fehlt an Arbeitsspeicher.";

// Whether a line of a marks file sets the mark: exactly "1", where a stray
// CR after it is left of its line end.
bool setsMark(std::string_view line) {
    // Any number of trailing CRs is dropped, so "1" and "1\r\r" set the mark, while " 1", "1 " and
    // "01" do not.
    while (line.ends_with('\r'))
        line.remove_suffix(1);
    return line == "1";
}

// The entries of a list from the lines of its list file and its marks file.
// The first line of each is its header and is not looked at; a mark is set
// by "1" (see setsMark).
std::vector<LauncherEntry> listFrom(std::vector<std::string>& texts,
                                    const std::vector<std::string>& marks) {
    // Lines are read from index 1, so the header never becomes an entry. For texts {header, "-a",
    // "-b"} and marks {header, "1"}, the result is "-a" marked and "-b" unmarked, because a
    // missing mark line counts as unmarked and extra mark lines are ignored. The texts are moved
    // out of the caller's vector.
    std::vector<LauncherEntry> list;
    list.reserve(texts.size());
    for (std::size_t line = 1; line < texts.size(); ++line)
        list.push_back({std::move(texts[line]), line < marks.size() && setsMark(marks[line])});
    return list;
}

// Header line, then one line per entry: the texts, or their marks. Fails,
// naming the entry, on a text the files cannot hold.
Status appendList(std::string& texts, std::string& marks, std::string_view textHeader,
                  std::string_view marksHeader, const std::vector<LauncherEntry>& list) {
    // Each line costs its bytes plus 2 for CR LF. A Windows-1252 byte never takes more room than
    // its UTF-8 form, so this reserve is an upper bound on the output.
    std::size_t textBytes = textHeader.size() + 2;
    for (const LauncherEntry& entry : list)
        textBytes += entry.text.size() + 2;
    texts.reserve(textBytes);
    // Every mark line is "0\r\n" or "1\r\n", which is three bytes per entry.
    marks.reserve(marksHeader.size() + 2 + 3 * list.size());
    appendLine(texts, textHeader);
    appendLine(marks, marksHeader);
    for (const LauncherEntry& entry : list) {
        // keepCr is true, so an entry read with a stray CR is written back with it. On refusal,
        // both buffers are left half-built; listFiles clears them, and saveSettings returns before
        // writing anything.
        if (!appendLine(texts, entry.text, true))
            return {"Der Eintrag " + germanQuoted(entry.text) +
                    " kann nicht gespeichert werden: Er enthält einen Zeilenumbruch oder ein "
                    "Zeichen, das die Einstellungsdateien (Windows-1252) nicht aufnehmen können."};
        marks += entry.marked ? "1\r\n" : "0\r\n";
    }
    return {};
}

// Whether a file's `content` already holds `list` as it would be written
// (see fileHoldsList).
bool holdsAlready(const platform::FileContent& content, const std::vector<LauncherEntry>& list,
                  bool marks) {
    // Only a file that was actually read can match. A missing or unreadable file never counts as
    // holding the list, so it is always among the files to write.
    return content.state == platform::FileState::Read && fileHoldsList(content.bytes, list, marks);
}

// Creates the settings folder on the first save.
Status ensureFolder(const std::filesystem::path& folder) {
    // An empty folder means the current folder, so nothing needs creating.
    if (folder.empty())
        return {};
    const platform::SystemError error = platform::createFolders(folder);
    if (error.failed())
        return {"Der Ordner " + quotedPath(folder) +
                " konnte nicht angelegt werden: " + platform::germanReason(error) + "."};
    return {};
}

// Replaces every file of `files` whole, or none of them. The message says
// which files are on disk afterwards.
Status replaceAll(std::span<const platform::FileReplacement> files) {
    // The replacements are done together, and the outcome tells which kind of failure happened and
    // at which file.
    const platform::ReplaceResult replaced = platform::replaceFiles(files);
    if (replaced.ok())
        return {};
    // FlushFailed means every file already holds its new content but the system did not confirm it
    // was written to disk. The wording switches between singular and plural with files.size().
    if (replaced.problem == platform::ReplaceProblem::FlushFailed)
        return {std::string(files.size() > 1 ? "Alle Dateien sind neu geschrieben, doch das "
                                               "System konnte nicht bestätigen, dass sie"
                                             : "Die Datei ist neu geschrieben, doch das System "
                                               "konnte nicht bestätigen, dass sie") +
                (files.size() > 1 ? " den Datenträger erreicht haben: "
                                  : " den Datenträger erreicht hat: ") +
                platform::germanReason(replaced) +
                ".\r\nBei einem Stromausfall vor dem nächsten Speichern könnte der alte Stand "
                "zurückkehren."};
    // Any other problem names the target that failed. The second sentence then tells the user
    // which files changed.
    std::string message = "Die Datei " + quotedPath(replaced.target) +
                          " konnte nicht geschrieben werden: " + platform::germanReason(replaced) +
                          ".";
    // After a rename fails past the first file, the earlier files are already replaced.
    // loadSettings and saveSettings both call finishReplacements first, which is where the message
    // says the rest will be completed.
    if (replaced.problem == platform::ReplaceProblem::RenameFailed && replaced.index > 0)
        message += "\r\nDie Dateien davor sind schon gespeichert, diese und die danach werden "
                   "beim nächsten Laden oder Speichern nachgetragen.";
    else if (files.size() > 1)
        message += "\r\nKeine der Dateien wurde geändert.";
    else
        message += "\r\nDie bisherige Datei ist unverändert.";
    return {message};
}

// A list file that exists but cannot be read holds entries nobody has seen
// in this run: replacing it would lose them unseen, so it is left alone.
Status refuseUnreadable(const std::filesystem::path& file, const platform::FileContent& content) {
    // Only the Unreadable state refuses. Missing and Read pass, since a missing file loses nothing
    // when it is created.
    if (content.state != platform::FileState::Unreadable)
        return {};
    return {"Die Datei " + quotedPath(file) +
            " kann nicht gelesen werden: " + platform::germanReason(content) +
            ". Damit ihr Inhalt nicht verloren geht, wird nicht gespeichert."};
}

} // namespace

// The header line is counted but never compared. A file needs exactly one line per entry plus the
// header, so an extra or missing line means it must be rewritten.
bool fileHoldsList(std::string_view bytes, const std::vector<LauncherEntry>& list, bool marks) {
    const std::vector<std::string_view> lines = platform::splitEntryLines(bytes);
    if (lines.size() != list.size() + 1)
        return false;
    // A line of plain ASCII reads as itself; only others need converting.
    const auto sameText = [](std::string_view line, const std::string& text) {
        // Plain ASCII lines are compared directly without conversion. Other lines are converted to
        // UTF-8 before comparing.
        const bool plain = std::all_of(line.begin(), line.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        return plain ? line == text : platform::fromWindows1252(line) == text;
    };
    // Marks are compared through setsMark, so a line "x" holds an unmarked entry just as "0" does,
    // and such a file is left as it is.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (marks ? setsMark(lines[i + 1]) != list[i].marked
                  : !sameText(lines[i + 1], list[i].text))
            return false;
    return true;
}

// Both files are split into entry lines and converted from Windows-1252 to UTF-8, then paired by
// listFrom. Empty bytes, as readBytes gives for a missing file, yield no entries or no marks.
std::vector<LauncherEntry> listFromFiles(std::string_view texts, std::string_view marks) {
    const auto fields = [](std::string_view bytes) {
        const std::vector<std::string_view> lines = platform::splitEntryLines(bytes);
        std::vector<std::string> out;
        out.reserve(lines.size());
        for (const std::string_view line : lines)
            out.push_back(platform::fromWindows1252(line));
        return out;
    };
    std::vector<std::string> textLines = fields(texts);
    return listFrom(textLines, fields(marks));
}

// The two file contents are built exactly as saveSettings would write them. If any entry is
// refused, the value is emptied and the error carries the message naming that entry.
Result<std::pair<std::string, std::string>> listFiles(std::string_view textsHeader,
                                                      std::string_view marksHeader,
                                                      const std::vector<LauncherEntry>& list) {
    Result<std::pair<std::string, std::string>> result;
    if (Status built =
            appendList(result.value.first, result.value.second, textsHeader, marksHeader, list);
        !built.ok()) {
        result.value = {};
        result.error = std::move(built.error);
    }
    return result;
}

// The legacy folder is kept only when each of the four list files there can be read and replaced.
// The first file that fails either test selects `own`. The game path file is not required.
std::filesystem::path chooseSettingsFolder(const std::optional<std::filesystem::path>& legacy,
                                           const std::filesystem::path& own) {
    if (!legacy)
        return own;
    for (std::string_view name :
         {parametersFileName, parameterMarksFileName, modFoldersFileName, modFolderMarksFileName}) {
        const std::filesystem::path file = *legacy / platform::pathFromUtf8(name);
        if (platform::probeFile(file).state != platform::FileState::Read ||
            !platform::checkReplaceable(file).ok())
            return own;
    }
    return *legacy;
}

// The notice appears at most once. It needs three things: a legacy folder that was passed over, at
// least one of the five files present there in any state other than Missing, and no mark file yet
// in `own`.
std::optional<std::string> earlierSettingsNotice(const std::optional<std::filesystem::path>& legacy,
                                                 const std::filesystem::path& own) {
    if (!legacy || chooseSettingsFolder(legacy, own) == *legacy)
        return std::nullopt;
    bool anyThere = false;
    for (std::string_view name : {parametersFileName, parameterMarksFileName, modFoldersFileName,
                                  modFolderMarksFileName, gamePathFileName}) {
        if (platform::probeFile(*legacy / platform::pathFromUtf8(name)).state !=
            platform::FileState::Missing)
            anyThere = true;
    }
    // The mark: an empty file in the program's own folder. When it cannot be
    // left there the notice is not shown either, rather than at every start.
    const std::filesystem::path mark = own / platform::pathFromUtf8(earlierSettingsMarkName);
    if (!anyThere || platform::probeFile(mark).state != platform::FileState::Missing)
        return std::nullopt;
    // The own folder and the empty mark are created before the notice is returned. If either
    // fails, no notice is given, so it does not repeat at each start.
    if (platform::createFolders(own).failed() || !platform::replaceFile(mark, "").ok())
        return std::nullopt;
    return "Im Ordner " + quotedPath(*legacy) +
           " liegen Einstellungsdateien einer fr\xC3\xBCheren Version von Sarnhold. "
           "Sie werden nicht verwendet, weil dort nicht alle vier Listendateien liegen oder "
           "nicht jede ersetzt werden kann.\r\nSarnhold speichert seine Listen jetzt im Ordner " +
           quotedPath(own) + ".";
}

// Both folders are asked from the platform, with the program's name choosing the own one.
std::optional<std::string> earlierSettingsNotice() {
    return earlierSettingsNotice(platform::legacySettingsFolder(),
                                 platform::programSettingsFolder("Sarnhold"));
}

std::filesystem::path defaultSettingsFolder() {
    // Earlier versions kept the five files in the drive root ("C:/"). On
    // current Windows a user without administrator rights may make no new
    // file there, so no save could succeed: that folder stays in use only
    // where the files of an earlier version are there and can be replaced.
    return chooseSettingsFolder(platform::legacySettingsFolder(),
                                platform::programSettingsFolder("Sarnhold"));
}

// This is the same check appendLine makes when saving, without keepCr, so a CR is refused here
// too. The converted bytes in scratch are thrown away.
bool isStorableText(std::string_view utf8) {
    std::string scratch;
    return appendLine(scratch, utf8);
}

// An empty result means the text could not be converted in full.
std::optional<std::string> toWindows1252(std::string_view utf8) {
    platform::Windows1252Text converted = platform::toWindows1252(utf8);
    if (!converted.ok)
        return std::nullopt;
    return std::move(converted.bytes);
}

std::string fromWindows1252(std::string_view bytes) {
    return platform::fromWindows1252(bytes);
}

namespace {

// A file's bytes; none when it is missing.
Result<std::string> readBytes(const std::filesystem::path& file) {
    // A missing file gives an ok result with empty bytes, the same as an empty file. Every state
    // other than Missing and Read becomes an error naming the file and its reason.
    Result<std::string> result;
    platform::FileContent content = platform::readWholeFile(file);
    if (content.state == platform::FileState::Missing)
        return result;
    if (content.state != platform::FileState::Read) {
        result.error = "Die Datei " + quotedPath(file) +
                       " konnte nicht gelesen werden: " + platform::germanReason(content) + ".";
        return result;
    }
    result.value = std::move(content.bytes);
    return result;
}

// The split function is passed in, so the entry files and the game path file can cut lines
// differently. Each line is converted from Windows-1252.
Result<std::vector<std::string>>
readLines(const std::filesystem::path& file,
          std::vector<std::string_view> (*split)(std::string_view)) {
    Result<std::vector<std::string>> result;
    try {
        Result<std::string> bytes = readBytes(file);
        if (!bytes.ok()) {
            result.error = std::move(bytes.error);
            return result;
        }
        const std::vector<std::string_view> lines = split(bytes.value);
        result.value.reserve(lines.size());
        for (const std::string_view line : lines)
            result.value.push_back(platform::fromWindows1252(line));
    } catch (const std::bad_alloc&) {
        // On an allocation failure, half-read lines are dropped, so the caller gets either every
        // line or none.
        result.value.clear();
        result.error =
            "Die Datei " + quotedPath(file) + " konnte nicht gelesen werden: " + outOfMemory;
    }
    return result;
}

} // namespace

Result<std::vector<std::string>> readFields(const std::filesystem::path& file) {
    return readLines(file, platform::splitEntryLines);
}

// The lambda reads a list's text file, then its marks file. The first read error is stored in the
// result and stops that list.
Result<LauncherSettings> loadSettings(const std::filesystem::path& folder) {
    Result<LauncherSettings> result;
    const auto readList = [&](std::string_view textsName, std::string_view marksName,
                              std::vector<LauncherEntry>& list) {
        Result<std::string> texts = readBytes(folder / textsName);
        if (!texts.ok()) {
            result.error = std::move(texts.error);
            return false;
        }
        Result<std::string> marks = readBytes(folder / marksName);
        if (!marks.ok()) {
            result.error = std::move(marks.error);
            return false;
        }
        list = listFromFiles(texts.value, marks.value);
        return true;
    };
    try {
        // The folder's lock keeps another program's save out while the four
        // files are read, so they come from one set. A save that a crash or
        // a power cut cut short is finished first, so the lists come with
        // their own marks.
        const platform::FolderLock lock(folder);
        // If another program holds the folder, nothing is read, and the message names the holder.
        if (lock.busy()) {
            result.error =
                "Die Einstellungen im Ordner " + quotedPath(folder) +
                " konnten nicht geladen werden: " + platform::germanBusyReason(lock.holder()) + ".";
            return result;
        }
        // An interrupted save is finished before reading, so a list file and its marks file come
        // from the same save.
        if (const platform::SystemError error = platform::finishReplacements(folder);
            error.failed()) {
            result.error = "Eine unterbrochene Speicherung im Ordner " + quotedPath(folder) +
                           " konnte nicht abgeschlossen werden: " + platform::germanReason(error) +
                           ".";
            return result;
        }
        // Parameters load before mod folders. If either fails, both lists are reset, so the caller
        // never gets one list loaded and the other missing.
        if (!readList(parametersFileName, parameterMarksFileName, result.value.parameters) ||
            !readList(modFoldersFileName, modFolderMarksFileName, result.value.modFolders))
            result.value = {};
    } catch (const std::bad_alloc&) {
        result.value = {};
        result.error = "Die Einstellungen konnten nicht geladen werden: " + outOfMemory;
    }
    return result;
}

// Entries from both lists that hold a NUL are collected: parameters first, then mod folders, each
// on a line of its own. If there are none, the result is an empty string.
std::string unstartableEntriesMessage(const LauncherSettings& settings) {
    std::string names;
    for (const auto* list : {&settings.parameters, &settings.modFolders})
        for (const LauncherEntry& entry : *list)
            if (entry.text.find('\0') != std::string::npos)
                names += "\r\n" + germanQuoted(entry.text);
    if (names.empty())
        return {};
    return "Diese Einträge enthalten ein Nullzeichen (<NUL>) und können dem Spiel nicht "
           "übergeben werden; angehakt verhindern sie den Start. Bitte löschen und neu "
           "eingeben:" +
           names;
}

// All five settings files are checked, including the game path file. Each link whose target does
// not exist adds a line naming the link and its target; if there are none, the result is empty.
std::string danglingLinksMessage(const std::filesystem::path& folder) {
    std::string named;
    for (std::string_view name : {parametersFileName, parameterMarksFileName, modFoldersFileName,
                                  modFolderMarksFileName, gamePathFileName}) {
        const std::filesystem::path link = folder / platform::pathFromUtf8(name);
        if (const std::optional<std::filesystem::path> target = platform::danglingLinkTarget(link))
            named += "\r\n" + quotedPath(link) + " verweist auf " + quotedPath(*target);
    }
    if (named.empty())
        return {};
    return "Diese Einstellungsdateien sind Verknüpfungen auf Dateien, die es nicht gibt; sie "
           "werden als leer gelesen:" +
           named +
           "\r\nErst wenn Sie speichern, werden die Dateien angelegt, auf die sie verweisen.";
}

// The steps run in this order: build every file, create the folder, lock it, finish any
// interrupted save, read the current files, and replace only those that differ.
Status saveSettings(const std::filesystem::path& folder, const LauncherSettings& settings) {
    try {
        // Every text is checked before the first file is touched, so a refused
        // entry leaves all four files as they were.
        std::string modTexts, modMarks, parameterTexts, parameterMarks;
        // Mod folders are built first, so a refused mod entry is reported even when a parameter
        // entry would be refused too.
        if (Status built = appendList(modTexts, modMarks, modFoldersHeader, modFolderMarksHeader,
                                      settings.modFolders);
            !built.ok())
            return built;
        if (Status built = appendList(parameterTexts, parameterMarks, parametersHeader,
                                      parameterMarksHeader, settings.parameters);
            !built.ok())
            return built;
        // The folder is created before the lock is taken in it. A failure here leaves every file
        // untouched.
        if (Status folderMade = ensureFolder(folder); !folderMade.ok())
            return folderMade;
        // From here to the last rename no other program writes in the folder,
        // so what is compared below is what gets replaced.
        const platform::FolderLock lock(folder);
        if (lock.busy())
            return {"Die Einstellungen konnten nicht im Ordner " + quotedPath(folder) +
                    " gespeichert werden: " + platform::germanBusyReason(lock.holder()) +
                    ".\r\nKeine der Dateien wurde geändert."};
        if (const platform::SystemError error = platform::finishReplacements(folder);
            error.failed())
            return {"Eine unterbrochene Speicherung im Ordner " + quotedPath(folder) +
                    " konnte nicht abgeschlossen werden: " + platform::germanReason(error) +
                    ". Ihre Änderungen wurden nicht gespeichert."};
        const platform::FileReplacement files[] = {
            {folder / modFoldersFileName, modTexts},
            {folder / modFolderMarksFileName, modMarks},
            {folder / parametersFileName, parameterTexts},
            {folder / parameterMarksFileName, parameterMarks},
        };
        // Each list is listed twice, parallel to `files`, so index i gives the list that file i
        // holds.
        const std::vector<LauncherEntry>* lists[] = {&settings.modFolders, &settings.modFolders,
                                                     &settings.parameters, &settings.parameters};
        platform::FileContent current[4];
        // All four files are read before anything is compared. One unreadable file refuses the
        // whole save, and nothing is written.
        for (std::size_t i = 0; i < 4; ++i) {
            current[i] = platform::readWholeFile(files[i].target);
            if (Status readable = refuseUnreadable(files[i].target, current[i]); !readable.ok())
                return readable;
        }
        // A file that already says what it would be written with stays as it
        // is, byte for byte: its line ends, stray CRs and all. When nothing
        // changed, nothing is written, so a write-protected file is no hindrance.
        std::vector<platform::FileReplacement> changed;
        // `changed` keeps the order of `files`, so the index in a replaceAll message counts among
        // the changed files only.
        for (std::size_t i = 0; i < 4; ++i)
            if (!holdsAlready(current[i], *lists[i], i % 2 == 1))
                changed.push_back(files[i]);
        if (changed.empty())
            return {};
        return replaceAll(changed);
    } catch (const std::bad_alloc&) {
        return {"Die Einstellungen konnten nicht gespeichert werden: " + outOfMemory};
    }
}

// Only the first line is used. A missing or empty file gives an empty path with no error. A path
// holding a NUL is returned together with an error.
Result<std::string> readGamePath(const std::filesystem::path& folder) {
    Result<std::string> result;
    // A path ends at the first line end of any kind, a lone CR included.
    Result<std::vector<std::string>> fields =
        readLines(folder / gamePathFileName, platform::splitLines);
    if (!fields.ok()) {
        result.error = std::move(fields.error);
    } else if (!fields.value.empty()) {
        result.value = std::move(fields.value.front());
        if (result.value.find('\0') != std::string::npos)
            result.error = "Der Pfad " + germanQuoted(result.value) + " in der Datei " +
                           quotedPath(folder / gamePathFileName) +
                           " enthält ein Nullzeichen (<NUL>), mit dem kein Programm "
                           "starten kann. Bitte den Pfad zur ArmA.exe neu eingeben.";
    }
    return result;
}

// The path is checked with appendLine without keepCr, so a CR or LF in it is refused before the
// folder is created.
Status writeGamePath(const std::filesystem::path& folder, std::string_view path) {
    try {
        std::string bytes;
        if (!appendLine(bytes, path))
            return {"Der Pfad " + germanQuoted(path) +
                    " kann nicht gespeichert werden: Er enthält einen Zeilenumbruch oder ein "
                    "Zeichen, das die Datei (Windows-1252) nicht aufnehmen kann."};
        if (Status folderMade = ensureFolder(folder); !folderMade.ok())
            return folderMade;
        const platform::FileReplacement file{folder / gamePathFileName, bytes};
        return replaceAll(std::span(&file, 1));
    } catch (const std::bad_alloc&) {
        return {"Der Pfad konnte nicht gespeichert werden: " + outOfMemory};
    }
}

namespace {

// A server's line in the saved servers file: where its bytes are, its line
// end included, and its text.
struct ServerLine {
    // start and end are byte offsets into ServerFile::bytes. end lies past the line's end, so
    // erasing start to end removes the whole line.
    std::size_t start = 0;
    std::size_t end = 0;
    std::string text;
};

struct ServerFile {
    std::string bytes;
    // utf8 decides whether server texts are taken as they are or converted from Windows-1252, both
    // when reading and when adding.
    bool utf8 = false;
    std::string lineEnd = "\r\n"; // the file's first, for lines added
    std::vector<ServerLine> servers;
};

// Every line is scanned. Blank lines and lines starting with "//" after trimming are kept in the
// bytes but are not listed as servers.
Result<ServerFile> readServerFile(const std::filesystem::path& folder) {
    Result<ServerFile> result;
    Result<std::string> bytes = readBytes(folder / savedServersFileName);
    if (!bytes.ok()) {
        result.error = std::move(bytes.error);
        return result;
    }
    ServerFile& file = result.value;
    file.bytes = std::move(bytes.value);
    const std::string_view all = file.bytes;
    // A file counts as UTF-8 when it starts with the mark checked as bom, or when it is valid
    // UTF-8 and holds at least one byte of 0x80 or above. A plain ASCII file counts as
    // Windows-1252.
    const bool bom = all.starts_with("\xEF\xBB\xBF");
    file.utf8 = bom || (platform::isValidUtf8(all) &&
                        std::any_of(all.begin(), all.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    bool lineEndSeen = false;
    // Scanning starts past the three mark bytes, so they never become part of the first line's
    // text.
    for (std::size_t at = bom ? 3 : 0; at < all.size();) {
        std::size_t stop = all.find_first_of("\r\n", at);
        std::size_t next = stop;
        if (stop == std::string_view::npos) {
            stop = next = all.size();
        } else {
            // CR LF counts as one line end, and a lone CR or a lone LF as one each. The line end
            // that comes first in the file becomes lineEnd for added lines.
            next = stop + (all.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
            if (!lineEndSeen)
                file.lineEnd = std::string(all.substr(stop, next - stop));
            lineEndSeen = true;
        }
        std::string_view line = all.substr(at, stop - at);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            // Blanks and tabs are trimmed on both sides for the text only. start and end still
            // cover the raw line, including its line end.
            line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
            if (!line.starts_with("//"))
                file.servers.push_back(
                    {at, next, file.utf8 ? std::string(line) : platform::fromWindows1252(line)});
        }
        at = next;
    }
    return result;
}

Status replaceServerFile(const std::filesystem::path& folder, const std::string& bytes) {
    if (Status folderMade = ensureFolder(folder); !folderMade.ok())
        return folderMade;
    const platform::FileReplacement file{folder / savedServersFileName, bytes};
    return replaceAll(std::span(&file, 1));
}

} // namespace

Result<std::vector<std::string>> loadSavedServers(const std::filesystem::path& folder) {
    Result<std::vector<std::string>> result;
    try {
        Result<ServerFile> file = readServerFile(folder);
        if (!file.ok()) {
            result.error = std::move(file.error);
            return result;
        }
        // Each server text is moved out of the parsed file, and the file is dropped afterwards.
        for (ServerLine& line : file.value.servers)
            result.value.push_back(std::move(line.text));
    } catch (const std::bad_alloc&) {
        result.value.clear();
        result.error = "Die Liste der Server konnte nicht gelesen werden: " + outOfMemory;
    }
    return result;
}

Status addSavedServer(const std::filesystem::path& folder, std::string_view server) {
    try {
        const auto refuse = [&] {
            return Status{"Der Server " + germanQuoted(server) +
                          " kann nicht gespeichert werden: Er enthält einen Zeilenumbruch oder ein "
                          "Zeichen, das die Datei nicht aufnehmen kann."};
        };
        // An empty text, a text with a CR or LF, or invalid UTF-8 is refused before the file is
        // read.
        if (server.empty() || server.find_first_of("\r\n") != std::string_view::npos ||
            !platform::isValidUtf8(server))
            return refuse();
        Result<ServerFile> read = readServerFile(folder);
        if (!read.ok())
            return {read.error};
        ServerFile& file = read.value;
        std::string line;
        // In a UTF-8 file the server's bytes go in as they are. Otherwise the text is converted,
        // and the CR LF that appendLine adds is cut off.
        if (file.utf8) {
            line = std::string(server);
        } else if (!appendLine(line, server)) {
            return refuse();
        } else {
            line.resize(line.size() - 2); // the file's own line end follows
        }
        // An empty or missing file first gets the header line. A last line without an end gets
        // one, so the new server starts on a line of its own.
        if (file.bytes.empty()) {
            file.bytes = std::string(savedServersHeader) + file.lineEnd;
        } else if (file.bytes.back() != '\n' && file.bytes.back() != '\r') {
            file.bytes += file.lineEnd;
        }
        file.bytes += line + file.lineEnd;
        return replaceServerFile(folder, file.bytes);
    } catch (const std::bad_alloc&) {
        return {"Die Liste der Server konnte nicht gespeichert werden: " + outOfMemory};
    }
}

Status removeSavedServer(const std::filesystem::path& folder, std::size_t index,
                         std::string_view server) {
    try {
        Result<ServerFile> read = readServerFile(folder);
        if (!read.ok())
            return {read.error};
        ServerFile& file = read.value;
        // Both the index and the text must match the file as it reads now. A list changed by
        // another program meanwhile removes nothing.
        if (index >= file.servers.size() || file.servers[index].text != server)
            return {"Die Liste der Server wurde inzwischen von einem anderen Programm geändert; "
                    "es wurde nichts entfernt. Bitte das Fenster neu öffnen."};
        const ServerLine& line = file.servers[index];
        // Only the server's bytes are erased, together with its line end. Comments, blank lines
        // and other line ends stay byte for byte.
        file.bytes.erase(line.start, line.end - line.start);
        return replaceServerFile(folder, file.bytes);
    } catch (const std::bad_alloc&) {
        return {"Die Liste der Server konnte nicht gespeichert werden: " + outOfMemory};
    }
}

AddResult addListEntry(std::vector<LauncherEntry>& list, std::string_view text,
                       std::size_t capacity) {
    // The checks run in a fixed order: empty, unstorable, duplicate, standard name, full. A text
    // already in a full list therefore reports Duplicate, not ListFull. The duplicate check
    // compares exact bytes, so case counts.
    if (text.empty())
        return AddResult::EmptyText;
    if (!isStorableText(text))
        return AddResult::Unstorable;
    if (std::any_of(list.begin(), list.end(),
                    [&](const LauncherEntry& entry) { return entry.text == text; }))
        return AddResult::Duplicate;
    if (std::find(standardFolderNames.begin(), standardFolderNames.end(), text) !=
        standardFolderNames.end())
        return AddResult::StandardName;
    if (list.size() >= capacity)
        return AddResult::ListFull;
    // A new entry always starts unmarked.
    list.push_back({std::string(text), false});
    return AddResult::Added;
}

std::optional<std::size_t> removeListEntry(std::vector<LauncherEntry>& list,
                                           std::optional<std::size_t> current) {
    // With no selection, or one past the end, nothing is removed.
    if (!current || *current >= list.size())
        return std::nullopt;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(*current));
    if (list.empty())
        return std::nullopt;
    // The selection stays at the same index, or moves to the new last entry. In a list of three,
    // removing index 2 gives 1 and removing index 0 gives 0; removing the only entry gives none.
    return std::min(*current, list.size() - 1);
}

} // namespace launcher
