// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/Description.h"

#include "builder/core/Catalogue.h"
#include "builder/core/DescriptionEdit.h"
#include "builder/core/DescriptionFields.h"
#include "builder/core/MessageText.h"
#include "builder/core/NumberText.h"

#include "platform/system/FileRead.h"
#include "platform/system/FileReplace.h"
#include "platform/system/FolderListing.h"
#include "platform/system/FolderLock.h"
#include "platform/system/Paths.h"
#include "platform/system/Utf8.h"
#include "platform/system/Windows1252.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace builder {

namespace {

// The name is all lower case. descriptionFileName relies on that when it lower-cases only the
// listed names before comparing.
constexpr std::string_view kFileName = "description.ext";

// `subject` names the row, e.g. "bei „M16A2“".
Error countError(NumberTextFault fault, const std::string& subject, std::string_view text) {
    // This maps the same faults as the matcher's messages, but puts the subject after "Die Anzahl"
    // and suggests 0 for an empty count.
    switch (fault) {
    case NumberTextFault::Empty:
        return Error{"Die Anzahl " + subject + " ist leer.\r\nBitte eine Zahl eingeben, z. B. 0."};
    case NumberTextFault::OutOfRange:
        return Error{"Die Anzahl " + subject +
                     " liegt außerhalb von -32768 bis 32767: " + germanQuoted(text) + "."};
    case NumberTextFault::NotANumber:
        break;
    }
    return Error{"Die Anzahl " + subject + " ist keine Zahl: " + germanQuoted(text) + "."};
}

// This decodes the first UTF-8 character by taking its length from the lead byte and its payload
// bits from a mask. Example: "é" is C3 A9. The lead byte 0xC3 gives length 2 and mask 0x1F, so c
// is 0x03. Then (0x03 << 6) | 0x29 gives 0xE9, written "U+00E9". The caller passes a non-empty
// text. A truncated sequence stops at the end of the text.
std::string codePointOf(std::string_view utf8Char) {
    char32_t c = 0;
    const unsigned char lead = static_cast<unsigned char>(utf8Char[0]);
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int i = 1; i < length && i < static_cast<int>(utf8Char.size()); ++i)
        c = (c << 6) | (static_cast<unsigned char>(utf8Char[i]) & 0x3F);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

// Every text that goes into the file must fit the file's code page and must
// not break its line structure.
std::optional<Error> checkText(std::string_view text, std::string_view fieldName,
                               bool windows1252 = true) {
    // Pure ASCII text needs no code page conversion, so this flag lets that conversion be skipped.
    bool plainAscii = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        plainAscii = plainAscii && b < 0x80;
        // The C1 controls U+0080 to U+009F have bytes in the code page too,
        // but no more place in the file than the others.
        const bool c1Control =
            b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        // The control check runs whatever `windows1252` says. The first CR, LF, tab, DEL or C1
        // byte pair ends the scan with an error.
        if (b < 0x20 || b == 0x7F || c1Control)
            return Error{"Das Feld " + germanQuoted(fieldName) +
                         " enthält ein Steuerzeichen (etwa einen Zeilenumbruch oder Tabulator), "
                         "das in " +
                         std::string(kFileName) + " nicht stehen kann."};
    }
    // Without the code page check, only the control test above applies.
    if (plainAscii || !windows1252)
        return std::nullopt;
    const platform::Windows1252Text converted = platform::toWindows1252(text);
    if (converted.ok)
        return std::nullopt;
    // With no failed character to show, the message names no character and speaks of invalid
    // characters in general.
    if (converted.failedChar.empty())
        return Error{"Das Feld " + germanQuoted(fieldName) + " enthält ungültige Zeichen."};
    return Error{"Das Zeichen " + germanQuoted(converted.failedChar) + " (" +
                 codePointOf(converted.failedChar) + ") im Feld " + germanQuoted(fieldName) +
                 " kann in " + std::string(kFileName) +
                 " nicht gespeichert werden (Zeichensatz Windows-1252)."};
}

// Appends the class entry of one row when its count reads above 0. The
// `tab` only goes into the message, after "bei „name“"; empty for none.
std::optional<Error> appendClassEntry(std::string& out, std::string_view className,
                                      std::string_view countText, std::string_view tab) {
    // The count text goes into the file exactly as typed; only the decision to write uses the
    // rounded value. For example, M16A2 with "3" gives "   class M16A2", "   {", "      count =
    // 3", "   };" and an empty line, each ending in CRLF.
    const NumberText count = readNumberText(countText);
    if (count.fault) {
        std::string subject = "bei " + germanQuoted(shownName(className));
        if (!tab.empty())
            subject += " (Reiter " + germanQuoted(tab) + ")";
        return countError(*count.fault, subject, countText);
    }
    if (count.rounded > 0) {
        out += "   class ";
        out += className;
        out += "\r\n   {\r\n      count = ";
        out += countText;
        out += "\r\n   };\r\n\r\n";
    }
    return std::nullopt;
}

// The composer collects the file text and the first error. After any method returns false, the
// caller must return error() at once, because text_ then holds a partial file.
class Composer {
  public:
    explicit Composer(std::size_t expectedSize) { text_.reserve(expectedSize); }

    void line(std::string_view text = {}) {
        text_ += text;
        text_ += "\r\n";
    }
    // A flag's line: its key from the field table, 1/0 or true/false.
    void flag(const MissionSettings& s, bool MissionSettings::*member) {
        const FieldInfo& f = fieldOf(member);
        text_ += f.composed + " = ";
        const bool trueFalse = f.kind == FieldValue::FlagTrueFalse;
        line(s.*member ? (trueFalse ? "true" : "1") : (trueFalse ? "false" : "0"));
    }
    // A value's line: its key from the field table, inside class Header
    // indented; false when the value cannot go into the file.
    bool value(const MissionSettings& s, std::string MissionSettings::*member) {
        // Fields placed in Header get a three-space indent. Quotes are added only to Quoted fields
        // placed at the top, so a Quoted field inside Header is written bare.
        const FieldInfo& f = fieldOf(member);
        const std::string indent = f.place == FieldPlace::Header ? "   " : "";
        return value(indent + f.composed + " = ", s.*member, f.fieldName,
                     f.kind == FieldValue::Quoted && f.place == FieldPlace::Top);
    }
    // A key line whose value comes from the user; false when the value
    // cannot go into the file.
    bool value(std::string_view key, std::string_view value, std::string_view fieldName,
               bool inQuotes = false) {
        // The text is checked before any byte of the line is appended, so a rejected value leaves
        // no half line behind.
        if (auto error = checkText(value, fieldName)) {
            error_ = std::move(error);
            return false;
        }
        text_ += key;
        if (inQuotes)
            text_ += '"';
        // Inside quotes the format writes a quote doubled.
        text_ += inQuotes ? doubledQuotes(value) : std::string(value);
        if (inQuotes)
            text_ += '"';
        text_ += "\r\n";
        return true;
    }
    // N ties the row list and the count list to the same length at compile time. Rows before a
    // failing row are already in text_.
    template <std::size_t N>
    bool classEntries(const std::array<CatalogueEntry, N>& rows,
                      const std::array<std::string, N>& counts, std::string_view tab) {
        for (std::size_t i = 0; i < N; ++i) {
            if (auto error = appendClassEntry(text_, rows[i].className, counts[i], tab)) {
                error_ = std::move(error);
                return false;
            }
        }
        return true;
    }

    std::string& text() { return text_; }
    // This returns an empty Error when none was stored, so it only means something after a false
    // return.
    Error error() const { return error_.value_or(Error{}); }

  private:
    std::string text_;
    std::optional<Error> error_;
};

// The output runs in this order: header comments, respawn (multiplayer only), items, mission text,
// weapons, magazines. Any other mission kind fails before a single line is written.
Result<std::string> compose(const MissionSettings& s, MissionKind kind) {
    using S = MissionSettings;
    if (kind != MissionKind::Singleplayer && kind != MissionKind::Multiplayer)
        return Error{"Bitte zuerst den Missionstyp wählen (Singleplayer oder Multiplayer)."};
    const bool multiplayer = kind == MissionKind::Multiplayer;
    Composer c(4096);

    c.line("//description.ext für ArmA Missionen");
    c.line(multiplayer ? "//MP Mission" : "//SP Mission");
    c.line();
    c.line();

    if (multiplayer) {
        c.line("//Vereinbarung des respawn");
        c.line();
        // Both delays must pass the stricter delay syntax before the respawn lines are written. So
        // "2." fails here even though checkText alone would accept it.
        for (std::string S::*delay : {&S::respawnDelay, &S::respawnVehicleDelay})
            if (auto error = delayTextProblem(s.*delay, fieldOf(delay).fieldName))
                return *error;
        if (!c.value(s, &S::respawn) || !c.value(s, &S::respawnDelay) ||
            !c.value(s, &S::respawnVehicle) || !c.value(s, &S::respawnVehicleDelay))
            return c.error();
        c.flag(s, &S::disabledAI);
        c.line();
        c.line();
    }

    c.line("//Vereinbarung der Gegenstände");
    c.line();
    // The seven item flags always appear in this fixed order, whatever their values.
    for (bool S::*flag : {&S::showCompass, &S::showGPS, &S::showWatch, &S::showRadio, &S::showMap,
                          &S::showNotePad, &S::showDeBriefing})
        c.flag(s, flag);
    c.line();
    c.line();

    c.line("//Text und Settings der Mission");
    c.line();
    if (multiplayer) {
        c.line("class Header");
        c.line("{");
        if (!c.value(s, &S::gameType) || !c.value(s, &S::minPlayers) || !c.value(s, &S::maxPlayers))
            return c.error();
        c.line("};");
    }
    if (!c.value(s, &S::minScore) || !c.value(s, &S::avgScore) || !c.value(s, &S::maxScore) ||
        !c.value(s, &S::onLoadMission))
        return c.error();
    c.flag(s, &S::onLoadMissionTime);
    // Only singleplayer writes the intro text and its time flag; multiplayer leaves both out.
    if (!multiplayer) {
        if (!c.value(s, &S::onLoadIntro))
            return c.error();
        c.flag(s, &S::onLoadIntroTime);
    }
    c.line();

    c.line("//Waffen Typ und Anzahl");
    c.line("class weapon");
    c.line();
    c.line("{");
    // The tab names go only into messages, so a count error says which tab to open.
    if (!c.classEntries(catalogueWeapons, s.weaponCounts, "Waffen"))
        return c.error();
    c.line("};");
    c.line();
    c.line();

    c.line("//Munition Typ und Anzahl");
    c.line("class Magazines");
    c.line();
    c.line("{");
    if (!c.classEntries(catalogueMagazines, s.magazineCounts, "Munition"))
        return c.error();
    c.line("};");
    c.line();
    c.line();
    // The text is moved out of the composer, which is not used again.
    return std::move(c.text());
}

// The folder of `file` as messages name it.
std::string shownFolderOf(const std::filesystem::path& file) {
    // A bare file name has an empty parent, which is shown as "." so the message never names an
    // empty folder.
    const std::filesystem::path folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    return germanQuoted(platform::displayable(platform::utf8FromPath(folder)));
}

std::string shownNameOf(const std::filesystem::path& file) {
    return germanQuoted(platform::displayable(platform::utf8FromPath(file.filename())));
}

// Replaces `file` whole or not at all.
Status writeWhole(const std::filesystem::path& file, std::string_view bytes) {
    // FlushFailed is the only case where the new file is already in place, so it gets its own
    // warning. Every other failure reports the old file unchanged.
    const platform::ReplaceResult replaced = platform::replaceFile(file, bytes);
    if (replaced.ok())
        return {};
    if (replaced.problem == platform::ReplaceProblem::FlushFailed)
        return Error{shownNameOf(file) + " ist in " + shownFolderOf(file) +
                     " neu geschrieben, doch das System konnte nicht bestätigen, dass sie den "
                     "Datenträger erreicht hat: " +
                     platform::germanReason(replaced) +
                     ".\r\nBei einem Stromausfall vor dem nächsten Schreiben könnte die "
                     "bisherige Datei zurückkehren."};
    return Error{shownNameOf(file) + " konnte nicht in " + shownFolderOf(file) +
                 " geschrieben werden: " + platform::germanReason(replaced) +
                 ".\r\nDie bisherige Datei ist unverändert."};
}

// An empty folder means the current directory for both listing and writing.
std::filesystem::path folderOrCurrent(const std::filesystem::path& folder) {
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// This message is built once at start-up and shared by every catch-all below.
const Error kOutOfMemory{"Nicht genug Arbeitsspeicher, um " + std::string(kFileName) +
                         " zusammenzustellen."};

} // namespace

// No tab name goes into the message here. A count of 0 or less gives an empty string rather than
// an error.
Result<std::string> formatClassEntry(std::string_view className, std::string_view countText) {
    try {
        std::string entry;
        if (auto error = appendClassEntry(entry, className, countText, {}))
            return *error;
        return entry;
    } catch (...) {
        return kOutOfMemory;
    }
}

// compose itself does not catch, so allocation failures are turned into kOutOfMemory here.
Result<std::string> composeDescription(const MissionSettings& settings, MissionKind kind) {
    try {
        return compose(settings, kind);
    } catch (...) {
        return kOutOfMemory;
    }
}

// An exact name wins at once. Otherwise, among names that match ignoring case, the smallest by
// byte order is chosen, so the result does not depend on listing order. For example,
// "DESCRIPTION.EXT" beats "Description.ext" because 'E' (0x45) is below 'e' (0x65). With no match
// the lower-case name is used.
std::string descriptionFileName(const std::filesystem::path& folder) {
    const platform::FolderNames listed = platform::listFolder(folderOrCurrent(folder));
    std::optional<std::string> found;
    for (const std::string& name : listed.names) {
        if (name == kFileName)
            return name;
        if (name.size() == kFileName.size() &&
            std::equal(
                name.begin(), name.end(), kFileName.begin(),
                [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }) &&
            (!found || name < *found))
            found = name;
    }
    return found.value_or(std::string(kFileName));
}

// The whole text is composed and converted before the folder is touched, so an input error writes
// nothing. The spelling found in the folder is reused for the target name.
Status writeDescriptionFile(const MissionSettings& settings, MissionKind kind,
                            const std::filesystem::path& workingDirectory) {
    try {
        Result<std::string> text = compose(settings, kind);
        if (!text)
            return text.error();
        const platform::Windows1252Text bytes = platform::toWindows1252(text.value());
        if (!bytes.ok) // every input was checked while composing
            return Error{std::string(kFileName) + " konnte nicht umgewandelt werden."};
        const std::filesystem::path folder = folderOrCurrent(workingDirectory);
        return writeWhole(folder / descriptionFileName(folder), bytes.bytes);
    } catch (...) {
        return kOutOfMemory;
    }
}

// The file is written only if its current bytes still equal `editedFrom`, checked under the folder
// lock, so a change made by another program is never overwritten.
Status replaceDescriptionFile(const std::filesystem::path& file, std::string_view editedFrom,
                              std::string_view bytes) {
    try {
        const std::filesystem::path folder = folderOrCurrent(file.parent_path());
        // The lock is taken again by the replacement below; this thread holds
        // it already, so nobody writes between the comparison and the rename.
        const platform::FolderLock lock(folder);
        if (lock.busy())
            return Error{shownNameOf(file) + " konnte nicht in " + shownFolderOf(file) +
                         " geschrieben werden: " + platform::germanBusyReason(lock.holder()) +
                         ".\r\nDie bisherige Datei ist unverändert."};
        // One byte more than the edit began from is read: a file grown past
        // them differs, however large it has become.
        const platform::FileContent now =
            platform::readWholeFile(folder / file.filename(), editedFrom.size() + 1);
        // For example, if the edit began from 100 bytes and the file now holds 150, 101 bytes are
        // read. The lengths differ, so nothing is written. A missing file gets its own wording.
        if (now.state != platform::FileState::Read || now.bytes != editedFrom)
            return Error{shownNameOf(file) + " in " + shownFolderOf(file) +
                         (now.state == platform::FileState::Missing
                              ? " ist inzwischen entfernt worden"
                              : " wurde inzwischen von einem anderen Programm geändert") +
                         "; Vellmark hat nichts geschrieben, damit keine Änderung verloren "
                         "geht.\r\nBitte die Datei neu öffnen und die Änderungen noch einmal "
                         "vornehmen."};
        // The same replacement as a fresh write is used, so this file too is replaced whole or not
        // at all.
        return writeWhole(folder / file.filename(), bytes);
    } catch (...) {
        return kOutOfMemory;
    }
}

// This checks a field outside of composing, with the same messages. It can skip the code page test
// when `windows1252` is false.
std::optional<Error> fieldTextProblem(std::string_view text, std::string_view fieldName,
                                      bool windows1252) {
    return checkText(text, fieldName, windows1252);
}

// appendClassEntry is reached only for a faulty count. It then returns before appending, so
// `ignored` stays empty and the message matches the one composing would give.
std::optional<Error> countTextProblem(std::string_view className, std::string_view countText,
                                      std::string_view tab) {
    std::string ignored;
    // A count of 0 or less adds nothing; only the reading matters here.
    const NumberText count = readNumberText(countText);
    if (!count.fault)
        return std::nullopt;
    return appendClassEntry(ignored, className, countText, tab);
}

// A delay is accepted when it has digits and at most one point, and does not start or end with a
// point. "10" and "2.5" pass; ".5", "5.", "1.2.3" and "-1" fail. A second point or any other
// character resets `digits` to 0. An empty text also has 0 digits, so front() is never called on
// it.
std::optional<Error> delayTextProblem(std::string_view text, std::string_view fieldName) {
    std::size_t digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && points == 0)
            ++points;
        else {
            digits = 0;
            break;
        }
    }
    if (digits > 0 && text.front() != '.' && text.back() != '.')
        return std::nullopt;
    return Error{"Das Feld " + germanQuoted(fieldName) +
                 " braucht eine Zeit in Sekunden: "
                 "Ziffern, mit einem Punkt vor Nachkommastellen (etwa 10 oder 2.5), nicht " +
                 germanQuoted(text) + "."};
}

} // namespace builder
