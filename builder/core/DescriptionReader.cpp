// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/DescriptionReader.h"

#include "builder/core/Catalogue.h"
#include "builder/core/Description.h"
#include "builder/core/MessageText.h"
#include "builder/core/Mission.h"
#include "builder/core/MissionTree_p.h"

#include "platform/system/FileRead.h"
#include "platform/system/Paths.h"
#include "platform/system/Utf8.h"
#include "platform/system/Windows1252.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace builder {
namespace {

using Kind = DescriptionTokenKind;

// Blanks and tabs go from both ends, and a carriage return goes from the end only, so a line cut
// at LF from a CR LF file loses its CR.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The row is given as an optional index so callers can use it directly: -1 from catalogueRowOf
// becomes nullopt.
std::optional<std::size_t> catalogueRow(bool weapons, std::string_view name) {
    const int row = catalogueRowOf(weapons, name);
    if (row < 0)
        return std::nullopt;
    return static_cast<std::size_t>(row);
}

// A file as the composer writes it: reading it the general way and composing
// again gives the same text.
std::optional<ReadDescription> asWrittenByThisProgram(const std::string& text) {
    // The text is already UTF-8 here (readTree converts it), so the "ü" in the first line is
    // compared as UTF-8. Both header lines must match exactly, including CR LF, or the file is
    // handed to the general reader.
    MissionKind kind;
    if (text.starts_with("//description.ext für ArmA Missionen\r\n//MP Mission\r\n"))
        kind = MissionKind::Multiplayer;
    else if (text.starts_with("//description.ext für ArmA Missionen\r\n//SP Mission\r\n"))
        kind = MissionKind::Singleplayer;
    else
        return std::nullopt;
    ReadDescription read;
    read.settings.kind = kind;
    // Line by line, exactly as the composer puts each value: "key = value"
    // with the value to the end of the line.
    std::size_t pos = 0;
    std::string weaponOrMagazine;
    std::optional<std::size_t> row;
    while (pos < text.size()) {
        // Every line must end in CR LF, the last one included. A final line without a line end, or
        // LF-only line ends, mean the file is not the composer's.
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos)
            return std::nullopt;
        const std::string_view line(text.data() + pos, end - pos);
        pos = end + 2;
        // This is a plain prefix match: the rest of the line after "key = " is the value, with no
        // trimming.
        auto value = [&](std::string_view key) -> std::optional<std::string_view> {
            if (line.starts_with(key))
                return line.substr(key.size());
            return std::nullopt;
        };
        // The value needs a quote at each end and at least two characters; the quotes are cut off.
        auto quotedValue = [&](std::string_view key) -> std::optional<std::string_view> {
            auto v = value(key);
            if (v && v->size() >= 2 && v->front() == '"' && v->back() == '"')
                return v->substr(1, v->size() - 2);
            return std::nullopt;
        };
        // The composer doubles every quote inside a text.
        auto undoubled = [](std::string_view text) {
            std::string out;
            // After a quote, one immediately following quote is skipped. For example, `a""b`
            // becomes `a"b`, and `""""` becomes `""`.
            for (std::size_t i = 0; i < text.size(); ++i) {
                out += text[i];
                if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"')
                    ++i;
            }
            return out;
        };
        // Each key as the composer spells it, from the field table.
        bool taken = false;
        // Text fields are tried in table order, and the first one whose prefix matches takes the
        // line. Header keys are indented by three spaces, as in "   gameType = ". Only Quoted keys
        // at Top lose their quotes, so gameType keeps its quotes in the value.
        for (const FieldInfo& f : descriptionFields()) {
            if (!f.text)
                continue;
            const std::string key =
                (f.place == FieldPlace::Header ? "   " : "") + f.composed + " = ";
            const bool quoted = f.kind == FieldValue::Quoted && f.place == FieldPlace::Top;
            if (auto v = quoted ? quotedValue(key) : value(key)) {
                read.settings.*(f.text) = quoted ? undoubled(*v) : std::string(*v);
                taken = true;
                break;
            }
        }
        if (taken)
            continue;
        // The list class lines must match exactly. The line itself is kept and later tells the two
        // lists apart.
        if (line == "class weapon" || line == "class Magazines") {
            weaponOrMagazine = std::string(line);
            continue;
        }
        // A row class is indented by three spaces, so the name starts at offset 9. A name that is
        // not in the catalogue rejects the whole file.
        if (line.starts_with("   class ")) {
            const std::string_view name = line.substr(9);
            row = catalogueRow(weaponOrMagazine == "class weapon", name);
            if (!row)
                return std::nullopt;
            continue;
        }
        // A count belongs to the row class just before it. The row is reset afterwards, so a
        // second count without its own class line rejects the file.
        if (auto v = value("      count = ")) {
            if (!row)
                return std::nullopt;
            (weaponOrMagazine == "class weapon" ? read.settings.weaponCounts[*row]
                                                : read.settings.magazineCounts[*row]) =
                std::string(*v);
            row.reset();
            continue;
        }
        // Flags come last because no text key matched. A flag is true only when its value is
        // exactly "true" (FlagTrueFalse) or "1". Any other text gives false, and the comparison
        // below then catches the mismatch.
        for (const FieldInfo& f : descriptionFields()) {
            if (!f.flag)
                continue;
            if (auto v = value(f.composed + " = ")) {
                read.settings.*(f.flag) =
                    *v == (f.kind == FieldValue::FlagTrueFalse ? "true" : "1");
                break;
            }
        }
    }
    // Only a text the composer gives back letter for letter counts as its own.
    const Result<std::string> again = composeDescription(read.settings, kind);
    // If composing fails, or if anything differs (a comment, spacing, key order, a value spelt
    // another way), the file is not treated as the composer's.
    if (!again || again.value() != text)
        return std::nullopt;
    read.writtenByThisProgram = true;
    // Only a multiplayer file as composed carries the Header player counts.
    read.hasPlayerCounts = kind == MissionKind::Multiplayer;
    return read;
}

// The reader over the tree: what the form takes, what it leaves out, and the
// lines of the description file that a file written whole would lose.
class TreeReader {
  public:
    // kept_ has one flag per seen token and marks what a file written whole would keep.
    explicit TreeReader(const MissionTree& t) : t_(t), kept_(t.seen.size(), false) {}

    // The order matters. classes() sets sawHeader_, and entries() sets sawRespawn_ and fills
    // intro_, so the mission kind can only be decided after both. countLostLines must come after
    // every keep and every lose.
    ReadDescription run() {
        classes();
        entries();
        pieces();
        notes();
        // A mission counts as multiplayer if a top-level Header class or a top-level respawn key
        // is seen; otherwise it is singleplayer.
        read_.settings.kind =
            sawHeader_ || sawRespawn_ ? MissionKind::Multiplayer : MissionKind::Singleplayer;
        if (read_.settings.kind == MissionKind::Multiplayer)
            for (const auto& [at, entry] : intro_) {
                const EntryNode& e = t_.entries[entry];
                leave(at, e.file,
                      t_.where(e.file, e.line) + ": " + germanQuoted(e.key) +
                          " gehört nur zu Singleplayer-Missionen und wird für eine "
                          "Multiplayer-Mission nicht geschrieben.");
                lose(e.file, e.line);
            }
        // The messages are sorted by token position so they come in file order. A stable sort
        // keeps the order of messages found at the same token.
        std::stable_sort(leftOut_.begin(), leftOut_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [at, text] : leftOut_)
            read_.leftOut.push_back(std::move(text));
        countLostLines();
        // Only keys the form knows and that stand outside unknown classes are reported as not
        // editable. Keys inside an unknown class were already left out with that class.
        for (const EntryNode& e : t_.entries)
            if (!e.whyNot.empty() && fieldAtPath(e.path) && !insideUnknown(e.classIndex))
                read_.uneditable.push_back(sentence(e) + "; Vellmark ändert diesen Eintrag nicht.");
        return std::move(read_);
    }

  private:
    // A class the form knows: Header, the weapon and magazine lists at the
    // top, and the catalogue's rows inside those lists.
    bool knownClass(const ClassNode& c) const {
        // A top-level class is known by its path alone. A nested class is known only directly
        // inside a top-level weapons or magazines class, and only if the catalogue has its name.
        // Classes nested deeper are always unknown.
        if (c.parent < 0)
            return c.path == "header" || c.path == "weapons" || c.path == "magazines";
        const ClassNode& parent = t_.classes[static_cast<std::size_t>(c.parent)];
        if (parent.parent >= 0 || (parent.path != "weapons" && parent.path != "magazines"))
            return false;
        return catalogueRow(parent.path == "weapons", c.name).has_value();
    }
    // The walk goes up through the parents until it reaches -1, the top of the file. One unknown
    // class anywhere on the way makes the whole inside unknown.
    bool insideUnknown(int index) const {
        while (index >= 0) {
            const ClassNode& c = t_.classes[static_cast<std::size_t>(index)];
            if (!knownClass(c))
                return true;
            index = c.parent;
        }
        return false;
    }

    void leave(std::size_t at, int file, std::string text) {
        // Only the description file's own pieces are listed; what an
        // included file holds beside the form's keys is that file's business.
        if (file == 0)
            leftOut_.emplace_back(at, std::move(text));
    }
    void leaveOut(std::size_t at, int file, int line, const std::string& what) {
        leave(at, file, t_.where(file, line) + ": " + what + " wird nicht übernommen.");
    }
    // The range is also bounded by kept_'s size, so a span running past the seen tokens is cut
    // off.
    void keep(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < kept_.size(); ++i)
            kept_[i] = true;
    }
    // Lines are counted only for the description file itself, file 0.
    void lose(int file, int line) {
        if (file == 0)
            mark(line);
    }

    // The rest of the line a token begins, as a message quotes it.
    std::string lineFrom(std::size_t at) const {
        // A token that came from a macro has no place of its own in a source, so the tree's text
        // for it is quoted instead. Any other token is quoted from its start to the end of its
        // source line, trimmed and converted to UTF-8.
        const SeenToken& tok = t_.seen[at];
        if (tok.macro >= 0)
            return std::string(t_.text(tok));
        const std::string_view bytes = t_.sources[static_cast<std::size_t>(tok.file)].bytes;
        std::size_t end = tok.begin;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        return excerpt(t_.utf8(tok.file, trimmed(bytes.substr(tok.begin, end - tok.begin))));
    }

    // Classes nested in an unknown class are skipped, so only the outermost unknown class is
    // named. sawHeader_ is set before that check. A known class keeps its head up to the opening
    // brace and its end from the closing brace. An unclosed class keeps only its head.
    void classes() {
        for (std::size_t index = 0; index < t_.classes.size(); ++index) {
            const ClassNode& c = t_.classes[index];
            if (c.parent < 0 && c.path == "header")
                sawHeader_ = true;
            if (c.parent >= 0 && insideUnknown(c.parent))
                continue;
            if (!knownClass(c)) {
                leaveOut(c.begin, c.file, c.line,
                         "die Klasse " + germanQuoted(excerpt(t_.utf8(c.file, c.name))) +
                             " mit ihrem Inhalt");
                continue;
            }
            keep(c.begin, c.open + 1);
            if (c.close != kNone)
                keep(c.close, c.end);
        }
    }

    void entries() {
        for (std::size_t index = 0; index < t_.entries.size(); ++index) {
            const EntryNode& e = t_.entries[index];
            if (insideUnknown(e.classIndex))
                continue;
            entry(index, e);
        }
    }

    void entry(std::size_t index, const EntryNode& e) {
        const std::string shown = excerpt(e.key + " = " + e.value);
        // The semicolon note applies only to top-level plain entries. Because of the
        // short-circuit, the counter counts only those entries, and at most three notes are added.
        if (e.classIndex < 0 && !e.array && !e.semicolon && ++missingSemicolons_ <= 3)
            read_.notes.push_back(t_.where(e.file, e.line) + ": Nach " +
                                  germanQuoted(excerpt(e.key)) + " fehlt das Semikolon.");
        // A list is never taken, even under a key the form knows.
        if (e.array) {
            leaveOut(e.begin, e.file, e.line, "die Liste " + germanQuoted(e.key));
            return;
        }
        const FieldInfo* field = fieldAtPath(e.path);
        if (!field) {
            leaveOut(e.begin, e.file, e.line,
                     "der Eintrag " + germanQuoted(shown) + " (unbekannter Schlüssel)");
            return;
        }
        // The check is on the path prefix, so respawnDelay and respawnVehicle also mark the
        // mission as multiplayer.
        if (e.classIndex < 0 && e.path.starts_with("respawn"))
            sawRespawn_ = true;
        if (field->place == FieldPlace::Header && field->text != &MissionSettings::gameType)
            read_.hasPlayerCounts = true;
        // The intro entry is recorded before the checks below, so a multiplayer mission names it
        // as singleplayer-only even when its value would be refused.
        if (field->text == &MissionSettings::onLoadIntro ||
            field->flag == &MissionSettings::onLoadIntroTime)
            intro_.emplace_back(e.begin, index);
        if (e.control) {
            leaveOut(e.begin, e.file, e.line,
                     "der Wert von " + germanQuoted(e.key) + " (enthält ein Steuerzeichen)");
            return;
        }
        // Set twice, the first value stands: the game refuses the second
        // ("Member already defined"); both are named as not editable.
        if (!read_.writtenByThisProgram && !taken_.insert(field).second) {
            keep(e.begin, e.end);
            return;
        }
        if (field->flag) {
            // Case is ignored, so "TRUE" and "False" are read as flags.
            const std::string v = lowerAscii(e.value);
            if (v == "1" || v == "true") {
                read_.settings.*(field->flag) = true;
            } else if (v == "0" || v == "false") {
                read_.settings.*(field->flag) = false;
            } else {
                leaveOut(e.begin, e.file, e.line,
                         "der Eintrag " + germanQuoted(shown) +
                             " (erwartet 0 oder 1, true oder false)");
                return;
            }
            keep(e.begin, e.end);
            // Written back the way the form writes it: another spelling goes.
            const bool exact = field->kind == FieldValue::Flag01 ? (v == "1" || v == "0")
                                                                 : (v == "true" || v == "false");
            if (!exact)
                lose(e.file, e.line);
            return;
        }
        // Text and count values are taken as they stand.
        setFieldValue(*field, read_.settings, e.value);
        keep(e.begin, e.end);
    }

    // Words that start no entry, braces that close nothing, classes named
    // only, and preprocessor lines.
    void pieces() {
        for (std::size_t at : t_.strays)
            leaveOut(at, t_.seen[at].file, t_.seen[at].line,
                     "die Zeile " + germanQuoted(lineFrom(at)));
        for (const MissionTree::Declaration& d : t_.declarations) {
            const SeenToken& tok = t_.seen[d.at];
            leaveOut(d.at, tok.file, tok.line,
                     "die Zeile " + germanQuoted(excerpt("class " + t_.utf8(tok.file, d.name))) +
                         " ohne Inhalt in geschweiften Klammern");
        }
        // Where the mission's files are read, the preprocessor's lines are
        // followed as the game follows them; a file read alone names them.
        if (t_.includesFollowed)
            return;
        // When includes were not followed, each directive line is named on its own. When they were
        // followed, the preprocessor has already done its work.
        for (std::size_t at = 0; at < t_.seen.size(); ++at) {
            const SeenToken& tok = t_.seen[at];
            if (tok.kind == Kind::Directive)
                leaveOut(at, tok.file, tok.line,
                         "die Zeile " + germanQuoted(lineFrom(at)) +
                             " (Anweisungen für den Präprozessor kennt die Maske nicht)");
        }
    }

    void notes() {
        for (const ClassNode& c : t_.classes)
            if (c.close == kNone)
                read_.notes.push_back(t_.where(c.file, c.line) + ": Die Klasse " +
                                      germanQuoted(excerpt(t_.utf8(c.file, c.name))) +
                                      " wird nicht geschlossen (es fehlt „};“); gelesen ist, was "
                                      "bis zum Ende der Datei steht.");
        for (std::size_t f = 0; f < t_.tokens.size(); ++f) {
            const std::vector<DescriptionToken>& tokens = t_.tokens[f];
            if (tokens.empty() || tokens.back().kind != Kind::BlockComment)
                continue;
            const DescriptionToken& last = tokens.back();
            const std::string_view bytes = t_.sources[f].bytes;
            if (last.end - last.begin < 4 || bytes.substr(last.end - 2, 2) != "*/")
                read_.notes.push_back(t_.where(static_cast<int>(f), last.line) +
                                      ": Der Kommentar „/*“ wird nicht geschlossen (es fehlt "
                                      "„*/“); was danach steht, ist Kommentar.");
        }
        for (const MissionFinding& f : t_.preprocessor)
            read_.notes.push_back(place(f) + f.text);
        for (const MissionFinding& f : t_.outside)
            read_.notes.push_back(place(f) + f.text);
    }

    // The file name is left out for the description file itself and kept for any other file.
    std::string place(const MissionFinding& f) const {
        const std::string line = "Zeile " + std::to_string(f.line) + ": ";
        return f.file == t_.sources[0].name ? line : f.file + ", " + line;
    }

    // First, the description file lines that hold a kept token other than a comment are collected.
    // Then every line with a token that is not kept is marked lost. Blanks, line ends, the byte
    // order mark and tokens from other files are skipped, and comments are always marked lost.
    void countLostLines() {
        std::set<int> keptLines;
        for (std::size_t at = 0; at < t_.seen.size(); ++at)
            if (kept_[at] && t_.seen[at].file == 0 && t_.seen[at].kind != Kind::LineComment &&
                t_.seen[at].kind != Kind::BlockComment)
                keptLines.insert(t_.seen[at].line);
        for (std::size_t at = 0; at < t_.seen.size(); ++at) {
            const SeenToken& tok = t_.seen[at];
            // A comment is never written again, wherever it stands.
            const bool comment = tok.kind == Kind::LineComment || tok.kind == Kind::BlockComment;
            if ((kept_[at] && !comment) || tok.file != 0 || tok.kind == Kind::Blank ||
                tok.kind == Kind::LineEnd || tok.kind == Kind::ByteOrderMark)
                continue;
            // A semicolon after what is kept on its line is written again.
            if (tok.kind == Kind::Punctuation && t_.text(tok) == ";" && keptLines.count(tok.line))
                continue;
            // A token that spans lines, such as a block comment or a continued directive, marks
            // every line it covers. A token from a macro marks only its own line.
            const int span = tok.macro >= 0 ? 0 : lineEndsIn(t_.text(tok));
            for (int l = tok.line; l <= tok.line + span; ++l)
                mark(l);
        }
        // Lines the tree did not read are lost as well. The count is the number of distinct marked
        // lines.
        for (int l : t_.unreadLines)
            mark(l);
        read_.linesNotKept = static_cast<int>(std::count(lost_.begin(), lost_.end(), true));
    }

    // A count is named by its catalogue class name. Any other entry is named by its key as it is
    // written.
    std::string sentence(const EntryNode& e) const {
        const FieldInfo* f = fieldAtPath(e.path);
        const std::string subject = f && (f->weapon >= 0 || f->magazine >= 0)
                                        ? "die Anzahl bei " + germanQuoted(f->added)
                                        : germanQuoted(e.key);
        return t_.where(e.file, e.line) + ": " + subject + " " + e.whyNot;
    }

    const MissionTree& t_;
    ReadDescription read_;
    std::vector<bool> kept_;
    // lost_ grows on demand to hold the line, and negative lines are ignored.
    void mark(int line) {
        if (line < 0)
            return;
        if (static_cast<std::size_t>(line) >= lost_.size())
            lost_.resize(static_cast<std::size_t>(line) + 1, false);
        lost_[static_cast<std::size_t>(line)] = true;
    }
    std::vector<bool> lost_; // by line of the description file
    std::vector<std::pair<std::size_t, std::string>> leftOut_;
    // Each pair holds the token position of an intro entry and its index in the tree's entries.
    std::vector<std::pair<std::size_t, std::size_t>> intro_;
    // These are the fields already read once, used to spot a key that is set twice.
    std::set<const FieldInfo*> taken_;
    bool sawHeader_ = false;
    bool sawRespawn_ = false;
    int missingSemicolons_ = 0;
};

} // namespace

// Only a tree with a single source can be the composer's own file. The byte order mark is cut off
// only when the rest is valid UTF-8. For example, EF BB BF 2F 2F is read from the 2F on, and any
// other bytes go through the tree's conversion.
ReadDescription readTree(const MissionTree& tree) {
    if (tree.sources.size() == 1) {
        // UTF-8 with a byte order mark, UTF-8 without one where every byte
        // fits, Windows-1252 otherwise.
        const std::string_view bytes = tree.sources[0].bytes;
        std::string text;
        const std::string_view withoutMark =
            bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
        if (platform::isValidUtf8(withoutMark) && withoutMark.size() != bytes.size())
            text = std::string(withoutMark);
        else
            text = tree.utf8(0, bytes);
        if (std::optional<ReadDescription> own = asWrittenByThisProgram(text))
            return *own;
    }
    return TreeReader(tree).run();
}

ReadDescription readDescription(std::string_view bytes) {
    // The text is first parsed into a mission tree, and the tree is then read as any mission is
    // read.
    return readMission(missionFromText(bytes));
}

// Only files up to 1 MiB are read. bytes may be null; it is filled only when the file was read. A
// missing file and a file that cannot be read give different messages.
Result<ReadDescription> readDescriptionFile(const std::filesystem::path& file, std::string* bytes) {
    // Far more than the largest file the composer writes.
    constexpr std::uintmax_t kLimit = 1024 * 1024;
    const platform::FileContent content = platform::readWholeFile(file, kLimit);
    const std::string shown = germanQuoted(platform::displayable(platform::utf8FromPath(file)));
    switch (content.state) {
    case platform::FileState::Read:
        if (bytes)
            *bytes = content.bytes;
        return readDescription(content.bytes);
    case platform::FileState::Missing:
        return Error{"Die Datei " + shown + " gibt es nicht."};
    default:
        return Error{"Die Datei " + shown +
                     " lässt sich nicht lesen: " + platform::germanReason(content) + "."};
    }
}

} // namespace builder
