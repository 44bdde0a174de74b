// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/DescriptionEdit.h"

#include "builder/core/Description.h"
#include "builder/core/DescriptionFields.h"
#include "builder/core/MessageText.h"
#include "builder/core/Mission.h"
#include "builder/core/MissionTree_p.h"
#include "builder/core/NumberText.h"

#include "platform/system/Utf8.h"
#include "platform/system/Windows1252.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

namespace builder {
namespace {

// ---------------------------------------------------------------------------
// Writing values in the file's own form.

enum class Encoding { Windows1252, Utf8, Utf8WithMark };

// Decides how new text must be written into one source file. A UTF-8 byte order mark wins.
// Otherwise, a file holding any byte of 0x80 or above that is not valid UTF-8 is taken as
// Windows-1252. The result is worked out once per file from its original bytes.
Encoding encodingOf(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return Encoding::Utf8WithMark;
    // The scan stops at the first high byte, because one such byte already means the file is not
    // plain ASCII.
    bool ascii = true;
    for (unsigned char c : bytes)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    // A file of ASCII alone says nothing of its code page; it takes new
    // letters as UTF-8, which every ArmA reads and which keeps it valid
    // UTF-8. Windows-1252 stays where the file already has its bytes.
    if (ascii || platform::isValidUtf8(bytes))
        return Encoding::Utf8;
    return Encoding::Windows1252;
}

// True when the text is non-empty and every byte passes std::isalnum or is one of _ . - + $. Such
// a value may stand unquoted. Because empty text is never plain, an empty value always gets quotes
// in valueInStyle.
bool plainWord(std::string_view text) {
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == '+' || c == '$'))
            return false;
    return true;
}

// Accepts an optional leading minus followed by digits and dots. Only the characters are checked,
// not their order, so "-" alone fails while "1.5" and "-3" pass.
bool isNumber(std::string_view text) {
    if (text.empty())
        return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])) && text[i] != '.')
            return false;
    return true;
}

// Writes a flag in the form its old value had. Quotes are kept. A leading digit gives 1/0. A
// leading letter gives true/false with its case copied: "TRUE" becomes "FALSE", "True" becomes
// "False", "true" becomes "false". Any other old form falls back to the field's own kind.
std::string flagInStyle(bool on, std::string_view old, FieldValue kind) {
    std::string_view bare = old;
    // When the old value begins with a quote, its first and last characters are dropped before its
    // form is judged.
    if (bare.size() >= 2 && bare.front() == '"') {
        bare = bare.substr(1, bare.size() - 2);
    }
    std::string word;
    if (!bare.empty() && std::isdigit(static_cast<unsigned char>(bare[0])))
        word = on ? "1" : "0";
    else if (!bare.empty() && std::isalpha(static_cast<unsigned char>(bare[0]))) {
        word = on ? "true" : "false";
        // Non-letters do not count against upper case, so an old value like "ON_1" counts as all
        // upper.
        const bool allUpper = std::all_of(bare.begin(), bare.end(), [](char c) {
            return !std::isalpha(static_cast<unsigned char>(c)) ||
                   std::isupper(static_cast<unsigned char>(c));
        });
        if (allUpper)
            for (char& c : word)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else if (std::isupper(static_cast<unsigned char>(bare[0])))
            word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    } else {
        word = kind == FieldValue::FlagTrueFalse ? (on ? "true" : "false") : (on ? "1" : "0");
    }
    // The quotes are put back only when the old value began with one and was at least two
    // characters long.
    return old.size() >= 2 && old.front() == '"' ? "\"" + word + "\"" : word;
}

// The form of a value written where the file has no old value to copy. Flags are on only for "1".
// Quoted fields always get quotes. Text and counts stay bare when isNumber accepts them, otherwise
// they are quoted with inner quotes doubled: 12 stays 12, while say "hi" becomes "say ""hi""".
std::string newValue(const FieldInfo& field, const std::string& text) {
    switch (field.kind) {
    case FieldValue::Flag01:
        return text == "1" ? "1" : "0";
    case FieldValue::FlagTrueFalse:
        return text == "1" ? "true" : "false";
    case FieldValue::Quoted:
        return "\"" + doubledQuotes(text) + "\"";
    case FieldValue::Text:
    case FieldValue::Count:
        break;
    }
    return isNumber(text) ? text : "\"" + doubledQuotes(text) + "\"";
}

// The form of a value that replaces an existing one. Flags copy the old style. Other values keep
// quotes when the old value was quoted, and gain them when they are not a plain word: 5 in place
// of a bare 3 stays 5, while "a b" is quoted.
std::string valueInStyle(const FieldInfo& field, const std::string& text, std::string_view old,
                         bool quoted) {
    if (field.kind == FieldValue::Flag01 || field.kind == FieldValue::FlagTrueFalse)
        return flagInStyle(text == "1", old, field.kind);
    if (quoted || !plainWord(text))
        return "\"" + doubledQuotes(text) + "\"";
    return text;
}

// One edit in one source file: bytes from begin up to end are replaced by text. When begin equals
// end, the edit is a pure insertion.
struct Replacement {
    std::size_t begin;
    std::size_t end;
    std::string text;
};

// Only the first line end in the file decides the style, so "a\nb\r\n" gives "\n". A file with
// only CRs gives "\r", and a file with no line end at all gives CR LF.
std::string lineEndOf(std::string_view bytes) {
    const std::size_t lf = bytes.find('\n');
    if (lf == std::string_view::npos)
        return bytes.find('\r') != std::string_view::npos ? "\r" : "\r\n";
    return lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
}

// Walks back to just after the previous CR or LF, or to offset 0.
std::size_t lineStart(std::string_view text, std::size_t pos) {
    while (pos > 0 && text[pos - 1] != '\n' && text[pos - 1] != '\r')
        --pos;
    return pos;
}

// After the line end that follows `pos`, when only blanks and a comment on
// one line stand between; nothing otherwise.
std::optional<std::size_t> afterLineEnd(std::string_view text, std::size_t pos) {
    std::size_t p = pos;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    if (text.substr(p, 2) == "//")
        while (p < text.size() && text[p] != '\n' && text[p] != '\r')
            ++p;
    // The end of the text counts as a line end, so a key on the last unterminated line can still
    // be removed whole.
    if (p >= text.size())
        return text.size();
    // CR LF is taken as one line end; a lone CR or LF is taken alone.
    if (text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n')
        return p + 2;
    if (text[p] == '\n' || text[p] == '\r')
        return p + 1;
    return std::nullopt;
}

// The spaces and tabs at the start of pos's line, stopping at pos even when more blanks follow.
std::string indentAt(std::string_view text, std::size_t pos) {
    const std::size_t start = lineStart(text, pos);
    std::size_t p = start;
    while (p < pos && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    return std::string(text.substr(start, p - start));
}

// True when pos is the first non-blank byte of its line.
bool onlyBlanksBefore(std::string_view text, std::size_t pos) {
    for (std::size_t p = lineStart(text, pos); p < pos; ++p)
        if (text[p] != ' ' && text[p] != '\t')
            return false;
    return true;
}

// "Zeile 4: „respawn“ ...", and for a count the row's name: "Zeile 9: die
// Anzahl bei „M16A2“ ...".
std::string sentence(const MissionTree& t, const EntryNode& e) {
    const FieldInfo* f = fieldAtPath(e.path);
    // A field with a weapon or magazine index is a catalogue row's count, so it is named by the
    // row's class text in added rather than by the entry's own key.
    const std::string subject = f && (f->weapon >= 0 || f->magazine >= 0)
                                    ? "die Anzahl bei " + germanQuoted(f->added)
                                    : germanQuoted(e.key);
    return t.where(e.file, e.line) + ": " + subject + " " + e.whyNot;
}

// The bytes of a stretch of the stream, where it stands in one piece of one
// file: its file and span.
struct Stretch {
    int file = 0;
    // Byte offsets in that file; end is one past the last byte.
    std::size_t begin = 0;
    std::size_t end = 0;
};
// Looks at tokens from up to to in the seen stream. An empty or out-of-range span gives nothing,
// as does a span with tokens from two files or any token that came from a macro.
std::optional<Stretch> stretchOf(const MissionTree& t, std::size_t from, std::size_t to) {
    if (from >= to || to > t.seen.size())
        return std::nullopt;
    const int file = t.seen[from].file;
    for (std::size_t i = from; i < to; ++i) {
        const SeenToken& tok = t.seen[i];
        if (tok.file != file || tok.macro >= 0)
            return std::nullopt;
    }
    // Nothing of the file left out between (a branch or an include).
    const std::size_t begin = t.seen[from].begin;
    const std::size_t end = t.seen[to - 1].end;
    std::size_t covered = begin;
    for (std::size_t i = from; i < to; ++i) {
        // Each token must begin exactly at the previous token's end offset. Any gap fails.
        if (t.seen[i].begin != covered)
            return std::nullopt;
        covered = t.seen[i].end;
    }
    return Stretch{file, begin, end};
}

// The key of a field as it stands in a branch left out: its own key, or
// for a count the row's class name.
std::string unreadName(const FieldInfo& f) {
    if (f.weapon >= 0 || f.magazine >= 0) {
        std::string name = f.added;
        // The count's class name is lowercased before it is compared with unread keys and class
        // paths.
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    }
    // For other fields, the part of the first path after its last dot; a path a.b gives b.
    const std::string& path = f.paths.front();
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

} // namespace

// Turns the difference between before and after into byte replacements per source file, then
// applies them. Fields already present are rewritten in place. Missing keys are collected per
// place and inserted later. Turning a multiplayer mission into singleplayer also removes keys. The
// result holds new bytes only for files that changed, the fields left unwritten with German
// reasons, a change count, and whether anything was added. It fails only on a changed value that
// its target file cannot hold or that does not read as a count, delay or text.
Result<MissionEdit> editTree(const MissionTree& t, const MissionSettings& before,
                             const MissionSettings& after, MissionKind kind) {
    const std::size_t fileCount = t.sources.size();
    std::vector<Encoding> encodings;
    for (const MissionSource& s : t.sources)
        encodings.push_back(encodingOf(s.bytes));
    auto bytesOf = [&t](int file) -> std::string_view {
        return t.sources[static_cast<std::size_t>(file)].bytes;
    };
    MissionEdit edit;
    // One list per source file, indexed like t.sources. Entries may arrive in any order; they are
    // sorted before being applied.
    std::vector<std::vector<Replacement>> replacements(fileCount);
    // New statements per place, for keys the mission lacks.
    std::map<FieldPlace, std::vector<std::string>> added;
    std::map<FieldPlace, std::vector<const FieldInfo*>> addedFields;

    // Only Windows-1252 files are converted. UTF-8 files take the text as it is.
    auto encode = [&](int file, const FieldInfo& f,
                      const std::string& text) -> Result<std::string> {
        if (encodings[static_cast<std::size_t>(file)] != Encoding::Windows1252)
            return text;
        const platform::Windows1252Text converted = platform::toWindows1252(text);
        if (!converted.ok)
            return Error{"Der Wert von " + fieldLabel(f) +
                         " lässt sich im Zeichensatz der Datei (Windows-1252) nicht schreiben."};
        return converted.bytes;
    };
    // Only a value the user changed is checked: what came from the file
    // stays as it is, whatever it holds.
    auto problem = [&](int file, const FieldInfo& f,
                       const std::string& now) -> std::optional<Error> {
        if (f.kind == FieldValue::Count)
            return countTextProblem(f.added, now, f.weapon >= 0 ? "Waffen" : "Munition");
        if (f.text == &MissionSettings::respawnDelay ||
            f.text == &MissionSettings::respawnVehicleDelay)
            if (auto error = delayTextProblem(now, f.fieldName))
                return error;
        if (f.text)
            return fieldTextProblem(now, f.fieldName,
                                    encodings[static_cast<std::size_t>(file)] ==
                                        Encoding::Windows1252);
        return std::nullopt;
    };
    // The classes of a place at the top, as the game reads them.
    auto classesAt = [&t](FieldPlace place) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < t.classes.size(); ++i)
            if (t.classes[i].parent < 0 && t.classes[i].path == placePath(place))
                found.push_back(i);
        return found;
    };
    // The file a key the mission lacks goes into.
    auto fileFor = [&](FieldPlace place) {
        if (place == FieldPlace::Top)
            return 0;
        const std::vector<std::size_t> found = classesAt(place);
        if (found.size() == 1 && t.classes[found[0]].close != kNone)
            return t.seen[t.classes[found[0]].close].file;
        return 0;
    };

    // Only the few fields the user changed are looked up, each over the
    // entries in the order they stand.
    const auto unchanged = [&](const FieldInfo& f) {
        if (f.flag)
            return before.*(f.flag) == after.*(f.flag);
        if (f.weapon >= 0)
            return before.weaponCounts[static_cast<std::size_t>(f.weapon)] ==
                   after.weaponCounts[static_cast<std::size_t>(f.weapon)];
        if (f.magazine >= 0)
            return before.magazineCounts[static_cast<std::size_t>(f.magazine)] ==
                   after.magazineCounts[static_cast<std::size_t>(f.magazine)];
        return before.*(f.text) == after.*(f.text);
    };
    for (const FieldInfo& f : descriptionFields()) {
        // Fields the chosen kind does not write, and fields the user left as they were, are never
        // touched.
        if (!(kind == MissionKind::Multiplayer ? f.multiplayer : f.singleplayer) || unchanged(f))
            continue;
        const std::string now = fieldValue(f, after);
        // Every entry that matches one of the field's paths, in the order the tree lists them.
        std::vector<const EntryNode*> found;
        for (const EntryNode& e : t.entries)
            if (std::find(f.paths.begin(), f.paths.end(), e.path) != f.paths.end())
                found.push_back(&e);
        // Only a single entry with no reason against editing and a known value span is rewritten
        // in place. Everything else is reported or added.
        const bool plain = found.size() == 1 && found[0]->whyNot.empty() && found[0]->span;
        // A value that goes into a file must be one that file can hold.
        if (found.empty() || plain)
            if (auto error = problem(plain ? found[0]->spanFile : fileFor(f.place), f, now))
                return *error;
        if (plain) {
            const EntryNode& e = *found[0];
            const std::string_view file = bytesOf(e.file);
            // The value's span may lie in another file than the entry's statement, so it is cut
            // from spanFile.
            const std::string_view old =
                bytesOf(e.spanFile).substr(e.span->first, e.span->second - e.span->first);
            // A count that reads without fault and rounds to 0 or less, such as "0" or "-2",
            // removes the row instead of writing a value.
            const bool removeEntry = f.kind == FieldValue::Count &&
                                     readNumberText(now).rounded <= 0 && !readNumberText(now).fault;
            // The row is removed only when the entry sits in a class and its value lies in the
            // same file as the entry.
            if (removeEntry && e.classIndex >= 0 && e.spanFile == e.file) {
                const ClassNode& c = t.classes[static_cast<std::size_t>(e.classIndex)];
                const std::optional<Stretch> whole =
                    c.close != kNone ? stretchOf(t, c.begin, c.end) : std::nullopt;
                // The row class must hold this one statement and only plain content. It must be
                // closed, form one contiguous stretch in this file, and start its line. Then a
                // line like "\tclass M16 { count = 2; };" with its line end is deleted whole.
                if (c.statements == 1 && c.onlyPlain && whole && whole->file == e.file &&
                    onlyBlanksBefore(file, whole->begin)) {
                    if (const auto end = afterLineEnd(file, whole->end)) {
                        // Nothing goes with the entry's lines: no comment, no
                        // preprocessor line.
                        const std::size_t from = lineStart(file, whole->begin);
                        const std::string_view lines = file.substr(from, *end - from);
                        const bool bare = lines.find("//") == std::string_view::npos &&
                                          lines.find("/*") == std::string_view::npos &&
                                          lines.find('#') == std::string_view::npos;
                        // When a comment or a preprocessor line goes with the row, removal is
                        // skipped and the value is rewritten below, as 0 in the row's style.
                        if (bare) {
                            replacements[static_cast<std::size_t>(e.file)].push_back(
                                {from, *end, ""});
                            ++edit.changed;
                            continue;
                        }
                    }
                }
            }
            Result<std::string> value = encode(e.spanFile, f, valueInStyle(f, now, old, e.quoted));
            if (!value)
                return value.error();
            replacements[static_cast<std::size_t>(e.spanFile)].push_back(
                {e.span->first, e.span->second, value.value()});
            ++edit.changed;
            continue;
        }
        // Entries exist but none is plain. The first entry with its own reason is reported. When
        // none has a reason, the first entry's place and key are named as spread over several
        // files.
        if (!found.empty()) {
            const EntryNode* blocked = found[0];
            for (const EntryNode* e : found)
                if (!e->whyNot.empty()) {
                    blocked = e;
                    break;
                }
            const std::string why = blocked->whyNot.empty()
                                        ? t.where(blocked->file, blocked->line) + ": " +
                                              germanQuoted(blocked->key) +
                                              " ist über mehrere Dateien verteilt"
                                        : sentence(t, *blocked);
            edit.notWritten.push_back(fieldLabel(f) + " (" + why + ")");
            continue;
        }
        // The mission lacks the key: a count of 0 needs no entry.
        if (f.kind == FieldValue::Count && readNumberText(now).rounded <= 0)
            continue;
        // A key in a branch the game leaves out is not added a second time:
        // the branch would bring it twice where it is read.
        const std::string name = unreadName(f);
        // Matched by exact name against the keys the tree found in branches left out. Count names
        // are compared lowercased.
        const auto unread = std::find_if(t.unreadKeys.begin(), t.unreadKeys.end(),
                                         [&](const UnreadKey& k) { return k.key == name; });
        if (unread != t.unreadKeys.end()) {
            edit.notWritten.push_back(fieldLabel(f) + " (" + t.where(unread->file, unread->line) +
                                      ": " + germanQuoted(f.added) +
                                      " steht zwischen #if und #endif in einem Zweig, den das "
                                      "Spiel nicht liest)");
            continue;
        }
        // A row whose class stands in the list without a count: the count
        // goes into that class, so the class is not defined twice.
        if (f.kind == FieldValue::Count) {
            // A row of this class already standing directly inside a top-level class at the
            // place's path.
            const std::string rowPath = std::string(placePath(f.place)) + "." + unreadName(f);
            std::vector<std::size_t> rows;
            for (std::size_t c = 0; c < t.classes.size(); ++c) {
                const ClassNode& row = t.classes[c];
                if (row.path == rowPath && row.parent >= 0 &&
                    t.classes[static_cast<std::size_t>(row.parent)].parent < 0)
                    rows.push_back(c);
            }
            if (!rows.empty()) {
                const ClassNode& row = t.classes[rows.front()];
                const bool macroClose = row.close != kNone && t.seen[row.close].macro >= 0;
                // Several such rows, a row inside a conditional, an unclosed row, or a row closed
                // by a macro token is reported instead of written.
                if (rows.size() > 1 || row.conditional || row.close == kNone || macroClose) {
                    edit.notWritten.push_back(fieldLabel(f) + " (" + t.where(row.file, row.line) +
                                              ": die Klasse " + germanQuoted(row.name) +
                                              " steht so, dass Vellmark dort keine Anzahl "
                                              "sicher einfügen kann)");
                    continue;
                }
                // The count goes just before the row's closing token, in that token's file. A
                // space is added unless a blank already stands there, so "class M16 {};" becomes
                // "class M16 { count = 3; };".
                const int fileIndex = t.seen[row.close].file;
                Result<std::string> value = encode(fileIndex, f, newValue(f, now));
                if (!value)
                    return value.error();
                const std::string_view file = bytesOf(fileIndex);
                const std::size_t close = t.seen[row.close].begin;
                const bool blankBefore =
                    close > 0 && (file[close - 1] == ' ' || file[close - 1] == '\t');
                replacements[static_cast<std::size_t>(fileIndex)].push_back(
                    {close, close,
                     std::string(blankBefore ? "" : " ") + "count = " + value.value() + "; "});
                edit.adds = true;
                ++edit.changed;
                continue;
            }
        }
        Result<std::string> value = encode(fileFor(f.place), f, newValue(f, now));
        if (!value)
            return value.error();
        // A count needs its own row class. Any other field becomes a key = value statement.
        std::string statement = f.kind == FieldValue::Count
                                    ? "class " + f.added + " { count = " + value.value() + "; };"
                                    : f.added + " = " + value.value() + ";";
        added[f.place].push_back(std::move(statement));
        addedFields[f.place].push_back(&f);
    }

    // A multiplayer mission made a singleplayer one: what singleplayer does
    // not write goes, each key with its own line, class Header whole, so the
    // mission reads back as singleplayer. What cannot go safely is named.
    if (before.kind == MissionKind::Multiplayer && kind == MissionKind::Singleplayer) {
        // A stretch of tokens is deleted as whole lines only under four conditions: it lies
        // contiguous in one file, starts its line, is followed by nothing but blanks or a line
        // comment before the line end, and its lines hold no '#'. It gives the file and the
        // deletion.
        auto wholeLines = [&](std::size_t from,
                              std::size_t to) -> std::optional<std::pair<int, Replacement>> {
            const std::optional<Stretch> s = stretchOf(t, from, to);
            if (!s)
                return std::nullopt;
            const std::string_view file = bytesOf(s->file);
            if (!onlyBlanksBefore(file, s->begin))
                return std::nullopt;
            const std::optional<std::size_t> after = afterLineEnd(file, s->end);
            if (!after)
                return std::nullopt;
            const std::size_t start = lineStart(file, s->begin);
            const std::string_view lines = file.substr(start, *after - start);
            if (lines.find('#') != std::string_view::npos)
                return std::nullopt;
            return std::pair{s->file, Replacement{start, *after, ""}};
        };
        for (const EntryNode& e : t.entries) {
            const FieldInfo* f = fieldAtPath(e.path);
            // Only top-level keys that singleplayer does not write are looked at here.
            if (!f || f->singleplayer || f->place != FieldPlace::Top)
                continue;
            std::optional<std::pair<int, Replacement>> gone;
            // Entries with their own reason, and entries inside a class, are never removed; they
            // go to notWritten instead.
            if (e.whyNot.empty() && e.classIndex < 0)
                gone = wholeLines(e.begin, e.end);
            if (gone) {
                replacements[static_cast<std::size_t>(gone->first)].push_back(
                    std::move(gone->second));
                ++edit.changed;
            } else {
                edit.notWritten.push_back(
                    germanQuoted(e.key) +
                    " bleibt stehen, obwohl Singleplayer-Missionen ihn nicht "
                    "haben (" +
                    sentence(t, e) + (e.whyNot.empty() ? "teilt seine Zeile mit anderem" : "") +
                    "); die Mission gilt daher weiter als Multiplayer-Mission");
            }
        }
        for (std::size_t index = 0; index < t.classes.size(); ++index) {
            const ClassNode& c = t.classes[index];
            if (c.path != "header" || c.parent >= 0)
                continue;
            // Counts the known, editable entries directly in this Header. The class is removed
            // only when its statement count equals this number, so it holds nothing else.
            int plainHeaderKeys = 0;
            for (const EntryNode& e : t.entries)
                if (e.classIndex == static_cast<int>(index) && e.whyNot.empty() &&
                    fieldAtPath(e.path))
                    ++plainHeaderKeys;
            std::optional<std::pair<int, Replacement>> gone;
            if (c.onlyPlain && !c.conditional && c.close != kNone &&
                c.statements == plainHeaderKeys)
                gone = wholeLines(c.begin, c.end);
            if (gone) {
                const Replacement& r = gone->second;
                const std::string_view lines =
                    bytesOf(gone->first).substr(r.begin, r.end - r.begin);
                // A comment in the Header's lines keeps the whole class in place.
                if (lines.find("//") != std::string_view::npos ||
                    lines.find("/*") != std::string_view::npos)
                    gone.reset();
            }
            if (gone) {
                replacements[static_cast<std::size_t>(gone->first)].push_back(
                    std::move(gone->second));
                ++edit.changed;
            } else {
                edit.notWritten.push_back(
                    t.where(c.file, c.line) +
                    ": die Klasse „Header“ bleibt stehen, weil sie mehr enthält als Spieltyp und "
                    "Spielerzahlen oder ihre Zeilen mit anderem teilt; die Mission gilt daher "
                    "weiter als Multiplayer-Mission");
            }
        }
    }

    // Keys the mission lacks: inside their class where it stands, or after
    // the last known key of the description file's top level.
    const std::string eol0 = lineEndOf(bytesOf(0));
    std::string topText;
    std::vector<FieldPlace> toTop;
    for (auto& [place, statements] : added) {
        if (place == FieldPlace::Top) {
            for (const std::string& st : statements)
                topText += st + eol0;
            toTop.push_back(place);
            continue;
        }
        const std::vector<std::size_t> found = classesAt(place);
        // No such class yet: a new class block with tab-indented statements is added to the
        // top-level text of file 0.
        if (found.empty()) {
            std::string block = "class " +
                                std::string(place == FieldPlace::Header    ? "Header"
                                            : place == FieldPlace::Weapons ? "Weapons"
                                                                           : "Magazines") +
                                eol0 + "{" + eol0;
            for (const std::string& st : statements)
                block += "\t" + st + eol0;
            block += "};" + eol0;
            topText += block;
            toTop.push_back(place);
            continue;
        }
        const ClassNode& c = t.classes[found[0]];
        const bool macroClose = c.close != kNone && t.seen[c.close].macro >= 0;
        if (found.size() > 1 || c.conditional || c.close == kNone || macroClose) {
            // The reason given follows the order of the checks: repeated, conditional, closed by a
            // macro, then unclosed.
            const std::string why = found.size() > 1 ? "steht mehrfach in der Mission"
                                    : c.conditional  ? "steht zwischen #if und #endif"
                                    : macroClose     ? "endet in einem Makro"
                                                     : "wird nicht geschlossen";
            for (const FieldInfo* f : addedFields[place])
                edit.notWritten.push_back(fieldLabel(*f) + " (" + t.where(c.file, c.line) +
                                          ": die Klasse " + germanQuoted(c.name) + " " + why + ")");
            continue;
        }
        // Statements go before the class's closing token, in whichever file holds it.
        const int fileIndex = t.seen[c.close].file;
        const std::string_view file = bytesOf(fileIndex);
        const std::string eol = lineEndOf(file);
        const std::size_t close = t.seen[c.close].begin;
        std::string text;
        // When the closing brace starts its line, the statements are inserted as whole lines
        // before that line. They are indented one tab deeper than the brace, so a brace at column
        // 0 gives "\t".
        if (onlyBlanksBefore(file, close)) {
            // On lines of their own, indented like the class's first line inside.
            std::string indent = indentAt(file, close) + "\t";
            // Indented like the first entry or class inside, where that
            // stands on a line of its own in the same file.
            const int index = static_cast<int>(found[0]);
            std::optional<std::size_t> first;
            // first holds a token index. It is the earliest of the class's first entry and first
            // inner class, judged by their begin tokens.
            for (const EntryNode& e : t.entries)
                if (e.classIndex == index) {
                    first = e.begin;
                    break;
                }
            for (const ClassNode& inner : t.classes)
                if (inner.parent == index) {
                    if (!first || inner.begin < *first)
                        first = inner.begin;
                    break;
                }
            // Indentation is copied only from an item in the same file, not from a macro, and
            // standing first on its line.
            if (first && (t.seen[*first].file != fileIndex || t.seen[*first].macro >= 0 ||
                          !onlyBlanksBefore(file, t.seen[*first].begin)))
                first.reset();
            if (first)
                indent = indentAt(file, t.seen[*first].begin);
            for (const std::string& st : statements)
                text += indent + st + eol;
            replacements[static_cast<std::size_t>(fileIndex)].push_back(
                {lineStart(file, close), lineStart(file, close), text});
            edit.adds = true;
        } else {
            // The brace shares its line, so the statements go inline before it, each followed by
            // one space.
            const bool blankBefore =
                close > 0 && (file[close - 1] == ' ' || file[close - 1] == '\t');
            text = blankBefore ? "" : " ";
            for (const std::string& st : statements)
                text += st + " ";
            replacements[static_cast<std::size_t>(fileIndex)].push_back({close, close, text});
            edit.adds = true;
        }
        edit.changed += static_cast<int>(statements.size());
    }
    // The top-level text goes after the line of the last known top-level entry, when that entry
    // stands contiguous in file 0 and only blanks or a comment follow it on its line. Otherwise it
    // goes at the end of the file when the tree reports it closed at the end. Otherwise every key
    // meant for the top level is reported unwritten.
    if (!topText.empty()) {
        int count = 0;
        for (FieldPlace p : toTop)
            count += static_cast<int>(added[p].size());
        const std::string_view file = bytesOf(0);
        std::optional<std::size_t> at;
        if (t.lastTopEntry) {
            const EntryNode& e = t.entries[*t.lastTopEntry];
            if (const std::optional<Stretch> s = stretchOf(t, e.begin, e.end); s && s->file == 0)
                at = afterLineEnd(file, s->end);
        }
        if (!at && t.closedAtEnd)
            at = file.size();
        if (!at) {
            for (FieldPlace p : toTop)
                for (const FieldInfo* f : addedFields[p])
                    edit.notWritten.push_back(fieldLabel(*f) +
                                              " (die Datei hat keine Stelle, an der ein neuer "
                                              "Eintrag sicher stehen kann)");
        } else {
            std::string text = topText;
            // At the end of a file without a final line end: the file keeps that form.
            if (*at == file.size() && !file.empty() && file.back() != '\n' && file.back() != '\r')
                text = eol0 + text.substr(0, text.size() - eol0.size());
            replacements[0].push_back({*at, *at, std::move(text)});
            edit.adds = true;
            edit.changed += count;
        }
    }

    // Replacements are applied per file in begin order. The stable sort keeps insertions at the
    // same offset in the order they were queued. The untouched bytes between edits are copied
    // over.
    for (std::size_t f = 0; f < fileCount; ++f) {
        std::vector<Replacement>& list = replacements[f];
        if (list.empty())
            continue;
        std::stable_sort(list.begin(), list.end(), [](const Replacement& a, const Replacement& b) {
            return a.begin < b.begin;
        });
        const std::string_view original = t.sources[f].bytes;
        std::string out;
        out.reserve(original.size() + 256);
        std::size_t pos = 0;
        for (const Replacement& r : list) {
            if (r.begin < pos)
                continue; // spans never overlap; an insertion at the same place follows
            out.append(original.substr(pos, r.begin - pos));
            out += r.text;
            pos = r.end;
        }
        out.append(original.substr(pos));
        // Only files whose bytes actually differ are returned; the index lets the caller find each
        // file.
        if (out != original)
            edit.files.push_back({f, std::move(out)});
    }
    return edit;
}

// Parses the bytes and gives one German sentence for each known description field whose entry has
// a reason not to be edited.
std::vector<std::string> uneditableKeys(std::string_view bytes) {
    const Mission mission = missionFromText(bytes);
    const MissionTree& t = mission.tree();
    std::vector<std::string> out;
    for (const EntryNode& e : t.entries)
        if (!e.whyNot.empty() && fieldAtPath(e.path))
            out.push_back(sentence(t, e) + "; Vellmark ändert diesen Eintrag nicht.");
    return out;
}

// Parses one description text and edits it through editMission. It returns the bytes of the first
// changed file, or the original text when nothing changed, together with the unwritten fields and
// the change count.
Result<DescriptionEdit> editDescription(std::string_view original, const MissionSettings& before,
                                        const MissionSettings& after, MissionKind kind) {
    const Mission mission = missionFromText(original);
    Result<MissionEdit> edit = editMission(mission, before, after, kind);
    if (!edit)
        return edit.error();
    DescriptionEdit out;
    out.bytes = edit.value().files.empty() ? std::string(original)
                                           : std::move(edit.value().files.front().bytes);
    out.notWritten = std::move(edit.value().notWritten);
    out.changed = edit.value().changed;
    return out;
}

// Doubles each double quote and keeps every other byte, so a"b becomes a""b.
std::string doubledQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out;
}

} // namespace builder
