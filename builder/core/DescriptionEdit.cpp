// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/DescriptionEdit.h"

#include "builder/core/Catalogue.h"
#include "builder/core/Description.h"
#include "builder/core/MessageText.h"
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

using Kind = DescriptionTokenKind;

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isPunctuation(char c) {
    return c == '{' || c == '}' || c == '[' || c == ']' || c == ';' || c == '=' || c == ':' ||
           c == ',';
}

bool endsWord(std::string_view text, std::size_t pos) {
    const char c = text[pos];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || isPunctuation(c))
        return true;
    return c == '/' && pos + 1 < text.size() && (text[pos + 1] == '/' || text[pos + 1] == '*');
}

// ---------------------------------------------------------------------------
// The form's fields and where they stand in a file.

enum class ValueKind { Text, Flag01, FlagTrueFalse, Quoted, Count };
enum class Place { Top, Header, Weapons, Magazines };

struct Field {
    std::vector<std::string> paths; // lower case, "header." inside class Header
    std::string key;                // the spelling for a key the file lacks
    std::string fieldName;          // as the form's messages name it
    ValueKind kind;
    Place place;
    bool multiplayer; // written for multiplayer missions
    bool singleplayer;
    std::string MissionSettings::*text = nullptr;
    bool MissionSettings::*flag = nullptr;
    int weapon = -1; // a row of the catalogue for counts
    int magazine = -1;
};

const std::vector<Field>& fields() {
    static const std::vector<Field> all = [] {
        std::vector<Field> f;
        using S = MissionSettings;
        auto text = [&](std::vector<std::string> paths, std::string key, std::string name,
                        ValueKind kind, Place place, bool mp, bool sp, std::string S::*member) {
            f.push_back({std::move(paths), std::move(key), std::move(name), kind, place, mp, sp,
                         member, nullptr});
        };
        auto flag = [&](std::vector<std::string> paths, std::string key, std::string name,
                        ValueKind kind, bool mp, bool sp, bool S::*member) {
            f.push_back({std::move(paths), std::move(key), std::move(name), kind, Place::Top, mp,
                         sp, nullptr, member});
        };
        text({"respawn"}, "respawn", "Respawn Unit Typ", ValueKind::Text, Place::Top, true, false,
             &S::respawn);
        text({"respawndelay"}, "respawnDelay", "Respawndelay Unit", ValueKind::Text, Place::Top,
             true, false, &S::respawnDelay);
        text({"respawnvehicle"}, "respawnVehicle", "Respawn Vehicle Typ", ValueKind::Text,
             Place::Top, true, false, &S::respawnVehicle);
        text({"respawnvehicledelay"}, "respawnVehicleDelay", "Respawndelay Vehicle",
             ValueKind::Text, Place::Top, true, false, &S::respawnVehicleDelay);
        flag({"disabledai"}, "disabledAI", "disabledAI", ValueKind::Flag01, true, false,
             &S::disabledAI);
        flag({"showcompass"}, "showCompass", "ShowCompass", ValueKind::Flag01, true, true,
             &S::showCompass);
        flag({"showgps"}, "showGPS", "ShowGPS", ValueKind::Flag01, true, true, &S::showGPS);
        flag({"showwatch"}, "showWatch", "ShowWatch", ValueKind::Flag01, true, true, &S::showWatch);
        flag({"showradio"}, "showRadio", "ShowRadio", ValueKind::Flag01, true, true, &S::showRadio);
        flag({"showmap"}, "showMap", "ShowMap", ValueKind::Flag01, true, true, &S::showMap);
        flag({"shownotepad"}, "showNotepad", "ShowNotePad", ValueKind::Flag01, true, true,
             &S::showNotePad);
        flag({"showdebriefing"}, "showDebriefing", "ShowDeBriefing", ValueKind::Flag01, true, true,
             &S::showDeBriefing);
        text({"header.gametype"}, "gameType", "Beschreibung (Typ der Mission)", ValueKind::Quoted,
             Place::Header, true, false, &S::gameType);
        text({"header.minplayers", "header.minplayer"}, "minPlayers", "Spielerzahl Min",
             ValueKind::Text, Place::Header, true, false, &S::minPlayers);
        text({"header.maxplayers"}, "maxPlayers", "Spielerzahl Max", ValueKind::Text, Place::Header,
             true, false, &S::maxPlayers);
        text({"minscore"}, "minScore", "Punkte Min", ValueKind::Text, Place::Top, true, true,
             &S::minScore);
        text({"avgscore"}, "avgScore", "Punkte Mittel", ValueKind::Text, Place::Top, true, true,
             &S::avgScore);
        text({"maxscore"}, "maxScore", "Punkte Max", ValueKind::Text, Place::Top, true, true,
             &S::maxScore);
        text({"onloadmission"}, "onLoadMission", "Missions Text", ValueKind::Quoted, Place::Top,
             true, true, &S::onLoadMission);
        flag({"onloadmissiontime"}, "onLoadMissionTime", "OnLoadMissionTime",
             ValueKind::FlagTrueFalse, true, true, &S::onLoadMissionTime);
        text({"onloadintro"}, "onLoadIntro", "Intro Text", ValueKind::Quoted, Place::Top, false,
             true, &S::onLoadIntro);
        flag({"onloadintrotime"}, "onLoadIntroTime", "OnLoadIntroTime", ValueKind::FlagTrueFalse,
             false, true, &S::onLoadIntroTime);
        for (std::size_t i = 0; i < catalogueWeapons.size(); ++i) {
            const std::string name(shownName(catalogueWeapons[i].className));
            Field w{{"weapons." + lower(name) + ".count"},
                    name,
                    name,
                    ValueKind::Count,
                    Place::Weapons,
                    true,
                    true};
            w.weapon = static_cast<int>(i);
            f.push_back(std::move(w));
        }
        for (std::size_t j = 0; j < catalogueMagazines.size(); ++j) {
            const std::string name(shownName(catalogueMagazines[j].className));
            Field m{{"magazines." + lower(name) + ".count"},
                    name,
                    name,
                    ValueKind::Count,
                    Place::Magazines,
                    true,
                    true};
            m.magazine = static_cast<int>(j);
            f.push_back(std::move(m));
        }
        return f;
    }();
    return all;
}

// The paths of every field, for looking up.
const std::set<std::string>& knownPaths() {
    static const std::set<std::string> known = [] {
        std::set<std::string> paths;
        for (const Field& f : fields())
            paths.insert(f.paths.begin(), f.paths.end());
        return paths;
    }();
    return known;
}

// The lower-case path of the class a place stands for.
std::string classPath(Place place) {
    return place == Place::Header      ? "header"
           : place == Place::Weapons   ? "weapons"
           : place == Place::Magazines ? "magazines"
                                       : "";
}

std::string valueOf(const Field& field, const MissionSettings& s) {
    if (field.weapon >= 0)
        return s.weaponCounts[static_cast<std::size_t>(field.weapon)];
    if (field.magazine >= 0)
        return s.magazineCounts[static_cast<std::size_t>(field.magazine)];
    if (field.flag)
        return s.*(field.flag) ? "1" : "0";
    return s.*(field.text);
}

// ---------------------------------------------------------------------------
// The file's structure: the keys and classes the form cares about.

struct Entry {
    std::string path;
    std::string key; // as spelt in the file
    int line = 1;
    std::size_t begin = 0;      // the key's first byte
    std::size_t end = 0;        // after the statement (its ";" when it has one)
    std::size_t valueBegin = 0; // the value's span
    std::size_t valueEnd = 0;
    bool quoted = false;    // the value is a string
    bool semicolon = false; // the statement ends in ";"
    int depth = 0;          // classes around it
    std::string whyNot;     // empty when the value can be replaced safely
    int classIndex = -1;    // the class it stands in
};

struct ClassInfo {
    std::string path;
    int line = 1;
    std::size_t begin = 0;                      // "class"
    std::size_t open = std::string_view::npos;  // "{"
    std::size_t close = std::string_view::npos; // "}"
    std::size_t end = std::string_view::npos;   // after "}" and its ";"
    bool conditional = false;
    int parent = -1;
    int statements = 0;    // entries and classes directly inside
    bool onlyPlain = true; // nothing inside but blanks, line ends and entries
};

class Structure {
  public:
    explicit Structure(std::string_view bytes) : text_(bytes), tokens_(tokenizeDescription(bytes)) {
        parse();
        judge();
    }

    std::string_view text_;
    std::vector<DescriptionToken> tokens_;
    std::vector<Entry> entries;
    std::vector<ClassInfo> classes;
    // Where the last key the form knows ends at the top level, outside any #if.
    std::optional<std::size_t> lastTopEntry;
    bool closedAtEnd = true; // no class, comment or string left open

  private:
    std::string_view textOf(const DescriptionToken& t) const {
        return text_.substr(t.begin, t.end - t.begin);
    }
    bool isPunct(std::size_t i, char c) const {
        return i < tokens_.size() && tokens_[i].kind == Kind::Punctuation &&
               text_[tokens_[i].begin] == c;
    }
    // The next token that is neither blank nor line end nor comment.
    std::size_t nextSignificant(std::size_t i) const {
        while (i < tokens_.size() &&
               (tokens_[i].kind == Kind::Blank || tokens_[i].kind == Kind::LineEnd ||
                tokens_[i].kind == Kind::LineComment || tokens_[i].kind == Kind::BlockComment ||
                tokens_[i].kind == Kind::ByteOrderMark))
            ++i;
        return i;
    }
    std::size_t nextNonBlank(std::size_t i) const {
        while (i < tokens_.size() && tokens_[i].kind == Kind::Blank)
            ++i;
        return i;
    }
    std::string pathHere(std::string_view key) const {
        std::string path;
        for (int c : stack_) {
            path = classes[static_cast<std::size_t>(c)].path;
        }
        return path.empty() ? lower(key) : path + "." + lower(key);
    }

    void parse() {
        std::size_t i = 0;
        while ((i = nextSignificant(i)) < tokens_.size()) {
            const DescriptionToken& t = tokens_[i];
            if (t.kind == Kind::Directive) {
                directive(textOf(t));
                ++i;
                continue;
            }
            if (t.kind == Kind::Punctuation && text_[t.begin] == '}') {
                closeClass(i);
                i = afterSemicolon(i + 1);
                continue;
            }
            if (t.kind != Kind::Word) {
                if (t.kind == Kind::String && (t.end - t.begin < 2 || text_[t.end - 1] != '"'))
                    closedAtEnd = closedAtEnd && t.end != text_.size();
                markOdd();
                ++i;
                continue;
            }
            const std::string_view word = textOf(t);
            if (word.size() == 5 && lower(word) == "class") {
                i = openClass(i);
                continue;
            }
            i = statement(i, word);
        }
        if (!stack_.empty())
            closedAtEnd = false;
        if (!tokens_.empty()) {
            const DescriptionToken& last = tokens_.back();
            if (last.kind == Kind::BlockComment &&
                (last.end - last.begin < 4 || text_.substr(last.end - 2) != "*/"))
                closedAtEnd = false;
        }
    }

    void markOdd() {
        if (!stack_.empty())
            classes[static_cast<std::size_t>(stack_.back())].onlyPlain = false;
    }

    void directive(std::string_view line) {
        std::size_t p = 1;
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
            ++p;
        std::size_t q = p;
        while (q < line.size() && std::isalpha(static_cast<unsigned char>(line[q])))
            ++q;
        const std::string name = lower(line.substr(p, q - p));
        if (name == "if" || name == "ifdef" || name == "ifndef")
            ++conditions_;
        else if (name == "endif" && conditions_ > 0)
            --conditions_;
        else if (name == "define") {
            while (q < line.size() && (line[q] == ' ' || line[q] == '\t'))
                ++q;
            std::size_t r = q;
            while (r < line.size() &&
                   (std::isalnum(static_cast<unsigned char>(line[r])) || line[r] == '_'))
                ++r;
            macros_.insert(std::string(line.substr(q, r - q)));
        }
        markOdd();
    }

    std::size_t afterSemicolon(std::size_t i) {
        const std::size_t j = nextSignificant(i);
        return isPunct(j, ';') ? j + 1 : i;
    }

    void closeClass(std::size_t i) {
        if (stack_.empty())
            return;
        ClassInfo& c = classes[static_cast<std::size_t>(stack_.back())];
        c.close = tokens_[i].begin;
        c.end = tokens_[i].end;
        const std::size_t j = nextSignificant(i + 1);
        if (isPunct(j, ';'))
            c.end = tokens_[j].end;
        stack_.pop_back();
        if (!stack_.empty())
            ++classes[static_cast<std::size_t>(stack_.back())].statements;
    }

    std::size_t openClass(std::size_t i) {
        const std::size_t classToken = i;
        std::size_t j = nextSignificant(i + 1);
        if (j >= tokens_.size() || tokens_[j].kind != Kind::Word) {
            markOdd();
            return i + 1;
        }
        std::string name = lower(textOf(tokens_[j]));
        j = nextSignificant(j + 1);
        if (isPunct(j, ':')) {
            j = nextSignificant(j + 1);
            if (j < tokens_.size() && tokens_[j].kind == Kind::Word)
                j = nextSignificant(j + 1);
        }
        if (!isPunct(j, '{')) {
            markOdd(); // a class named only, or something the form does not know
            return j;
        }
        std::string parentPath;
        if (!stack_.empty())
            parentPath = classes[static_cast<std::size_t>(stack_.back())].path;
        if (parentPath.empty() && name == "weapon")
            name = "weapons";
        ClassInfo c;
        c.path = parentPath.empty() ? name : parentPath + "." + name;
        c.line = tokens_[classToken].line;
        c.begin = tokens_[classToken].begin;
        c.open = tokens_[j].begin;
        c.conditional = conditions_ > 0;
        c.parent = stack_.empty() ? -1 : stack_.back();
        if (c.parent >= 0) {
            c.conditional =
                c.conditional || classes[static_cast<std::size_t>(c.parent)].conditional;
        }
        classes.push_back(c);
        stack_.push_back(static_cast<int>(classes.size() - 1));
        return j + 1;
    }

    // "key = value;", "key[] = {...};" or a stray word.
    std::size_t statement(std::size_t i, std::string_view word) {
        Entry e;
        e.key = word;
        e.line = tokens_[i].line;
        e.begin = tokens_[i].begin;
        e.depth = static_cast<int>(stack_.size());
        e.classIndex = stack_.empty() ? -1 : stack_.back();
        std::size_t j = nextNonBlank(i + 1);
        bool split = false;
        if (j < tokens_.size() && tokens_[j].kind != Kind::Punctuation) {
            const std::size_t k = nextSignificant(j);
            split = k != j;
            j = k;
        }
        bool array = false;
        if (isPunct(j, '[')) { // "key[] = {...}": a list
            markOdd();
            array = true;
            std::size_t k = nextNonBlank(j + 1);
            if (isPunct(k, ']'))
                k = nextNonBlank(k + 1);
            j = k;
        }
        if (!isPunct(j, '=')) {
            markOdd();
            return j > i + 1 ? j : i + 1;
        }
        // The value, where the reader finds it too: on the line of its "=";
        // nothing there is no value (what follows is read on its own).
        std::size_t k = nextNonBlank(j + 1);
        const std::size_t from = k < tokens_.size() ? tokens_[k].begin : text_.size();
        const DescriptionValue v = findDescriptionValue(text_, from, !stack_.empty());
        int valueTokens = 0;
        const std::size_t first = k;
        while (k < tokens_.size() && tokens_[k].begin < v.next) {
            if (tokens_[k].kind != Kind::Blank)
                ++valueTokens;
            ++k;
        }
        if (v.list && v.end == text_.size() &&
            (v.end == v.begin || text_[v.end - 1] != '}'))
            closedAtEnd = false;
        e.valueBegin = v.begin;
        e.valueEnd = v.end;
        e.quoted = valueTokens > 0 && tokens_[first].kind == Kind::String;
        e.end = e.valueEnd;
        std::size_t after = nextNonBlank(k);
        if (isPunct(after, ';')) {
            e.semicolon = true;
            e.end = tokens_[after].end;
            k = after + 1;
        }
        e.path = pathHere(word);
        if (split)
            e.whyNot = "ist über mehrere Zeilen verteilt";
        else if (array || v.list)
            e.whyNot = "ist eine Liste";
        else if (v.odd)
            e.whyNot = "hat einen Wert, den Vellmark nicht als Ganzes ersetzen kann (darin steht " +
                       (v.odd == '"' ? std::string("ein Anführungszeichen")
                                     : germanQuoted(std::string(1, v.odd))) +
                       ")";
        else if (valueTokens != 1)
            e.whyNot = valueTokens == 0 ? "hat keinen Wert"
                                        : "hat einen zusammengesetzten Wert (Ausdruck oder Makro)";
        else if (conditions_ > 0 ||
                 (e.classIndex >= 0 && classes[static_cast<std::size_t>(e.classIndex)].conditional))
            e.whyNot = "steht zwischen #if und #endif";
        else if (e.quoted) {
            const std::string_view value = text_.substr(e.valueBegin, e.valueEnd - e.valueBegin);
            if (value.size() < 2 || value.back() != '"')
                e.whyNot = "hat einen Text ohne schließendes Anführungszeichen";
        } else {
            const std::string_view value = text_.substr(e.valueBegin, e.valueEnd - e.valueBegin);
            if (macros_.count(std::string(value)) || value.starts_with("__") ||
                value.find('(') != std::string_view::npos)
                e.whyNot = "hat seinen Wert aus einem Makro";
        }
        if (!stack_.empty())
            ++classes[static_cast<std::size_t>(stack_.back())].statements;
        entries.push_back(std::move(e));
        if (conditions_ == 0 && stack_.empty())
            lastTopEntryCandidate(entries.size() - 1);
        return k;
    }

    void lastTopEntryCandidate(std::size_t index) { topCandidates_.push_back(index); }

    // Marks keys defined twice, and finds the top level's last known key.
    void judge() {
        std::map<std::string, int> seen;
        for (const Entry& e : entries)
            ++seen[e.path];
        for (Entry& e : entries)
            if (seen[e.path] > 1 && e.whyNot.empty())
                e.whyNot = "ist mehrfach gesetzt";
        const std::set<std::string>& known = knownPaths();
        for (std::size_t index : topCandidates_)
            if (known.count(entries[index].path))
                lastTopEntry = index;
        // Two spellings of one key (minPlayer and minPlayers) count as twice.
        for (const Field& f : fields()) {
            int found = 0;
            for (const std::string& p : f.paths)
                found += seen.count(p) ? seen[p] : 0;
            if (found > 1)
                for (Entry& e : entries)
                    if (std::find(f.paths.begin(), f.paths.end(), e.path) != f.paths.end() &&
                        e.whyNot.empty())
                        e.whyNot = "ist mehrfach gesetzt";
        }
    }

    std::vector<int> stack_;
    int conditions_ = 0;
    std::set<std::string> macros_;
    std::vector<std::size_t> topCandidates_;
};

// ---------------------------------------------------------------------------
// Writing values in the file's own form.

enum class Encoding { Windows1252, Utf8, Utf8WithMark };

Encoding encodingOf(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return Encoding::Utf8WithMark;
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

bool plainWord(std::string_view text) {
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == '+' || c == '$'))
            return false;
    return true;
}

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

std::string flagInStyle(bool on, std::string_view old, ValueKind kind) {
    std::string_view bare = old;
    if (bare.size() >= 2 && bare.front() == '"') {
        bare = bare.substr(1, bare.size() - 2);
    }
    std::string word;
    if (!bare.empty() && std::isdigit(static_cast<unsigned char>(bare[0])))
        word = on ? "1" : "0";
    else if (!bare.empty() && std::isalpha(static_cast<unsigned char>(bare[0]))) {
        word = on ? "true" : "false";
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
        word = kind == ValueKind::FlagTrueFalse ? (on ? "true" : "false") : (on ? "1" : "0");
    }
    return old.size() >= 2 && old.front() == '"' ? "\"" + word + "\"" : word;
}

std::string newValue(const Field& field, const std::string& text) {
    switch (field.kind) {
    case ValueKind::Flag01:
        return text == "1" ? "1" : "0";
    case ValueKind::FlagTrueFalse:
        return text == "1" ? "true" : "false";
    case ValueKind::Quoted:
        return "\"" + doubledQuotes(text) + "\"";
    case ValueKind::Text:
    case ValueKind::Count:
        break;
    }
    return isNumber(text) ? text : "\"" + doubledQuotes(text) + "\"";
}

std::string valueInStyle(const Field& field, const std::string& text, std::string_view old,
                         bool quoted) {
    if (field.kind == ValueKind::Flag01 || field.kind == ValueKind::FlagTrueFalse)
        return flagInStyle(text == "1", old, field.kind);
    if (quoted || !plainWord(text))
        return "\"" + doubledQuotes(text) + "\"";
    return text;
}

struct Replacement {
    std::size_t begin;
    std::size_t end;
    std::string text;
};

std::string lineEndOf(std::string_view bytes) {
    const std::size_t lf = bytes.find('\n');
    if (lf == std::string_view::npos)
        return bytes.find('\r') != std::string_view::npos ? "\r" : "\r\n";
    return lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
}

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
    if (p >= text.size())
        return text.size();
    if (text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n')
        return p + 2;
    if (text[p] == '\n' || text[p] == '\r')
        return p + 1;
    return std::nullopt;
}

std::string indentAt(std::string_view text, std::size_t pos) {
    const std::size_t start = lineStart(text, pos);
    std::size_t p = start;
    while (p < pos && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    return std::string(text.substr(start, p - start));
}

bool onlyBlanksBefore(std::string_view text, std::size_t pos) {
    for (std::size_t p = lineStart(text, pos); p < pos; ++p)
        if (text[p] != ' ' && text[p] != '\t')
            return false;
    return true;
}

std::string fieldLabel(const Field& f) {
    return f.weapon >= 0 || f.magazine >= 0 ? "die Anzahl bei " + germanQuoted(f.key)
                                            : "das Feld " + germanQuoted(f.fieldName);
}

// The field a path of the file stands for; nothing for a key the form
// does not know.
const Field* fieldAt(const std::string& path) {
    for (const Field& f : fields())
        if (std::find(f.paths.begin(), f.paths.end(), path) != f.paths.end())
            return &f;
    return nullptr;
}

// "Zeile 4: „respawn“ ...", and for a count the row's name: "Zeile 9: die
// Anzahl bei „M16A2“ ...".
std::string sentence(const Entry& e) {
    const Field* f = fieldAt(e.path);
    const std::string subject = f && (f->weapon >= 0 || f->magazine >= 0)
                                    ? "die Anzahl bei " + germanQuoted(f->key)
                                    : germanQuoted(e.key);
    return "Zeile " + std::to_string(e.line) + ": " + subject + " " + e.whyNot;
}

} // namespace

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

namespace {

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// After the string that begins at `pos` (a quote): at its closing quote's
// end, or at the line end or end of text where it is left open.
std::size_t afterString(std::string_view text, std::size_t pos, bool& closed) {
    ++pos;
    closed = false;
    while (pos < text.size()) {
        if (text[pos] == '"') {
            if (pos + 1 < text.size() && text[pos + 1] == '"') {
                pos += 2;
                continue;
            }
            closed = true;
            return pos + 1;
        }
        if (isLineEnd(text[pos]))
            return pos;
        ++pos;
    }
    return pos;
}

bool startsComment(std::string_view text, std::size_t pos) {
    return text.substr(pos, 2) == "//" || text.substr(pos, 2) == "/*";
}

} // namespace

DescriptionValue findDescriptionValue(std::string_view text, std::size_t from, bool insideClass) {
    DescriptionValue v;
    std::size_t p = from;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    v.begin = v.end = p;
    auto note = [&v](char c) {
        if (!v.odd)
            v.odd = c;
    };
    bool closed = false;
    if (p < text.size() && text[p] == '{') {
        // A list: up to the matching brace, over lines, strings and comments.
        v.list = true;
        int depth = 0;
        while (p < text.size()) {
            const char c = text[p];
            if (c == '"') {
                p = afterString(text, p, closed);
                continue;
            }
            if (text.substr(p, 2) == "//") {
                while (p < text.size() && !isLineEnd(text[p]))
                    ++p;
                continue;
            }
            if (text.substr(p, 2) == "/*") {
                const std::size_t close = text.find("*/", p + 2);
                p = close == std::string_view::npos ? text.size() : close + 2;
                continue;
            }
            ++p;
            if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0)
                break;
        }
        v.end = p;
    } else if (p < text.size() && text[p] == '"') {
        p = afterString(text, p, closed);
        v.end = p;
        v.string = closed;
        v.unclosedString = !closed;
    }
    // The rest up to the value's end; after a list or a string only blanks
    // may stand there.
    const bool plain = v.end == v.begin;
    while (p < text.size()) {
        const char c = text[p];
        if (c == ';' || isLineEnd(c) || startsComment(text, p) || (c == '}' && insideClass))
            break;
        if (c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        if (!plain) {
            v.string = false;
            note(v.list ? '{' : '"');
        }
        if (c == '"') {
            note('"');
            p = afterString(text, p, closed);
        } else {
            if (c == '{' || c == '}' || c == '[' || c == ']')
                note(c);
            ++p;
        }
        v.end = p;
    }
    v.next = p;
    return v;
}

std::vector<DescriptionToken> tokenizeDescription(std::string_view text) {
    std::vector<DescriptionToken> tokens;
    tokens.reserve(text.size() / 3 + 4);
    std::size_t pos = 0;
    int line = 1;
    bool lineStartOnlyBlanks = true;
    if (text.starts_with("\xEF\xBB\xBF")) {
        tokens.push_back({Kind::ByteOrderMark, 0, 3, 1});
        pos = 3;
    }
    auto countLines = [&](std::size_t from, std::size_t to) {
        for (std::size_t p = from; p < to; ++p)
            if (text[p] == '\n' || (text[p] == '\r' && (p + 1 >= to || text[p + 1] != '\n')))
                ++line;
    };
    while (pos < text.size()) {
        const std::size_t begin = pos;
        const int startLine = line;
        const char c = text[pos];
        Kind kind;
        if (c == ' ' || c == '\t') {
            while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
                ++pos;
            kind = Kind::Blank;
        } else if (c == '\n' || c == '\r') {
            pos += c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
            ++line;
            kind = Kind::LineEnd;
            tokens.push_back({kind, begin, pos, startLine});
            lineStartOnlyBlanks = true;
            continue;
        } else if (text.substr(pos, 2) == "//") {
            while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r')
                ++pos;
            kind = Kind::LineComment;
        } else if (text.substr(pos, 2) == "/*") {
            const std::size_t close = text.find("*/", pos + 2);
            pos = close == std::string_view::npos ? text.size() : close + 2;
            countLines(begin, pos);
            kind = Kind::BlockComment;
        } else if (c == '#' && lineStartOnlyBlanks) {
            // A preprocessor line, continued by a backslash at its end.
            while (pos < text.size()) {
                if (text[pos] == '\\' && pos + 1 < text.size() &&
                    (text[pos + 1] == '\n' || text[pos + 1] == '\r')) {
                    pos += text.substr(pos + 1, 2) == "\r\n" ? 3 : 2;
                    ++line;
                    continue;
                }
                if (text[pos] == '\n' || text[pos] == '\r')
                    break;
                ++pos;
            }
            kind = Kind::Directive;
        } else if (c == '"') {
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == '"') {
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                if (text[pos] == '\n' || text[pos] == '\r')
                    break; // a string ends with its line
                ++pos;
            }
            kind = Kind::String;
        } else if (isPunctuation(c)) {
            ++pos;
            kind = Kind::Punctuation;
        } else {
            ++pos;
            while (pos < text.size() && !endsWord(text, pos))
                ++pos;
            kind = Kind::Word;
        }
        tokens.push_back({kind, begin, pos, startLine});
        if (kind != Kind::Blank)
            lineStartOnlyBlanks = false;
        if (kind == Kind::BlockComment &&
            text.substr(begin, pos - begin).find_first_of("\r\n") != std::string_view::npos)
            lineStartOnlyBlanks = false;
    }
    return tokens;
}

std::vector<std::string> uneditableKeys(std::string_view bytes) {
    const Structure structure(bytes);
    const std::set<std::string>& known = knownPaths();
    std::vector<std::string> out;
    for (const Entry& e : structure.entries)
        if (!e.whyNot.empty() && known.count(e.path))
            out.push_back(sentence(e) + "; Vellmark ändert diesen Eintrag nicht.");
    return out;
}

Result<DescriptionEdit> editDescription(std::string_view original, const MissionSettings& before,
                                        const MissionSettings& after, MissionKind kind) {
    const Structure s(original);
    const Encoding encoding = encodingOf(original);
    const std::string eol = lineEndOf(original);
    DescriptionEdit edit;
    std::vector<Replacement> replacements;
    // New statements per place, for keys the file lacks.
    std::map<Place, std::vector<std::string>> added;
    std::map<Place, std::vector<const Field*>> addedFields;

    auto encode = [&](const Field& f, const std::string& text) -> Result<std::string> {
        if (encoding != Encoding::Windows1252)
            return text;
        const platform::Windows1252Text converted = platform::toWindows1252(text);
        if (!converted.ok)
            return Error{"Der Wert von " + fieldLabel(f) +
                         " lässt sich im Zeichensatz der Datei (Windows-1252) nicht schreiben."};
        return converted.bytes;
    };
    // Only a value the user changed is checked: what came from the file
    // stays as it is, whatever it holds.
    auto problem = [&](const Field& f, const std::string& now) -> std::optional<Error> {
        if (f.kind == ValueKind::Count)
            return countTextProblem(f.key, now, f.weapon >= 0 ? "Waffen" : "Munition");
        if (f.text == &MissionSettings::respawnDelay ||
            f.text == &MissionSettings::respawnVehicleDelay)
            if (auto error = delayTextProblem(now, f.fieldName))
                return error;
        if (f.text)
            return fieldTextProblem(now, f.fieldName, encoding == Encoding::Windows1252);
        return std::nullopt;
    };

    std::map<std::string, std::vector<const Entry*>> byPath;
    for (const Entry& e : s.entries)
        byPath[e.path].push_back(&e);
    for (const Field& f : fields()) {
        if (!(kind == MissionKind::Multiplayer ? f.multiplayer : f.singleplayer))
            continue;
        const std::string was = valueOf(f, before);
        const std::string now = valueOf(f, after);
        if (was == now)
            continue;
        std::vector<const Entry*> found;
        for (const std::string& path : f.paths)
            if (const auto it = byPath.find(path); it != byPath.end())
                found.insert(found.end(), it->second.begin(), it->second.end());
        std::sort(found.begin(), found.end(),
                  [](const Entry* a, const Entry* b) { return a->begin < b->begin; });
        // A value that goes into the file must be one the file can hold.
        if (found.empty() || (found.size() == 1 && found[0]->whyNot.empty()))
            if (auto error = problem(f, now))
                return *error;
        if (found.size() == 1 && found[0]->whyNot.empty()) {
            const Entry& e = *found[0];
            const std::string_view old = original.substr(e.valueBegin, e.valueEnd - e.valueBegin);
            const bool removeEntry = f.kind == ValueKind::Count &&
                                     readNumberText(now).rounded <= 0 && !readNumberText(now).fault;
            if (removeEntry && e.classIndex >= 0) {
                const ClassInfo& c = s.classes[static_cast<std::size_t>(e.classIndex)];
                if (c.statements == 1 && c.onlyPlain && c.close != std::string_view::npos &&
                    onlyBlanksBefore(original, c.begin)) {
                    if (const auto end = afterLineEnd(original, c.end)) {
                        // Nothing goes with the entry's lines: no comment, no
                        // preprocessor line.
                        const std::size_t from = lineStart(original, c.begin);
                        const std::string_view lines = original.substr(from, *end - from);
                        const bool plain = lines.find("//") == std::string_view::npos &&
                                           lines.find("/*") == std::string_view::npos &&
                                           lines.find('#') == std::string_view::npos;
                        if (plain) {
                            replacements.push_back({from, *end, ""});
                            ++edit.changed;
                            continue;
                        }
                    }
                }
            }
            Result<std::string> value = encode(f, valueInStyle(f, now, old, e.quoted));
            if (!value)
                return value.error();
            replacements.push_back({e.valueBegin, e.valueEnd, value.value()});
            ++edit.changed;
            continue;
        }
        if (!found.empty()) {
            const Entry* blocked = found[0];
            for (const Entry* e : found)
                if (!e->whyNot.empty()) {
                    blocked = e;
                    break;
                }
            edit.notWritten.push_back(fieldLabel(f) + " (" + sentence(*blocked) + ")");
            continue;
        }
        // The file lacks the key: a count of 0 needs no entry.
        if (f.kind == ValueKind::Count && readNumberText(now).rounded <= 0)
            continue;
        Result<std::string> value = encode(f, newValue(f, now));
        if (!value)
            return value.error();
        std::string statement = f.kind == ValueKind::Count
                                    ? "class " + f.key + " { count = " + value.value() + "; };"
                                    : f.key + " = " + value.value() + ";";
        added[f.place].push_back(std::move(statement));
        addedFields[f.place].push_back(&f);
    }

    // A multiplayer file made a singleplayer one: what singleplayer does not
    // write goes, each key with its own line, class Header whole, so the
    // file reads back as singleplayer. What cannot go safely is named.
    if (before.kind == MissionKind::Multiplayer && kind == MissionKind::Singleplayer) {
        auto wholeLines = [&](std::size_t begin, std::size_t end) -> std::optional<Replacement> {
            if (!onlyBlanksBefore(original, begin))
                return std::nullopt;
            const std::optional<std::size_t> after = afterLineEnd(original, end);
            if (!after)
                return std::nullopt;
            const std::size_t from = lineStart(original, begin);
            const std::string_view lines = original.substr(from, begin - from);
            if (lines.find('#') != std::string_view::npos)
                return std::nullopt;
            return Replacement{from, *after, ""};
        };
        for (const Entry& e : s.entries) {
            const Field* f = fieldAt(e.path);
            if (!f || f->singleplayer || f->place != Place::Top)
                continue;
            std::optional<Replacement> gone;
            if (e.whyNot.empty() && e.classIndex < 0)
                gone = wholeLines(e.begin, e.end);
            if (gone) {
                replacements.push_back(std::move(*gone));
                ++edit.changed;
            } else {
                edit.notWritten.push_back(
                    germanQuoted(e.key) + " bleibt stehen, obwohl Singleplayer-Missionen ihn nicht "
                                          "haben (" +
                    sentence(e) + (e.whyNot.empty() ? "teilt seine Zeile mit anderem" : "") +
                    "); die Datei gilt daher weiter als Multiplayer-Mission");
            }
        }
        for (std::size_t index = 0; index < s.classes.size(); ++index) {
            const ClassInfo& c = s.classes[index];
            if (c.path != "header")
                continue;
            int plainHeaderKeys = 0;
            for (const Entry& e : s.entries)
                if (e.classIndex == static_cast<int>(index) && e.whyNot.empty() && fieldAt(e.path))
                    ++plainHeaderKeys;
            std::optional<Replacement> gone;
            if (c.onlyPlain && !c.conditional && c.close != std::string_view::npos &&
                c.statements == plainHeaderKeys)
                gone = wholeLines(c.begin, c.end);
            if (gone) {
                const std::string_view lines = original.substr(gone->begin, gone->end - gone->begin);
                if (lines.find("//") != std::string_view::npos ||
                    lines.find("/*") != std::string_view::npos)
                    gone.reset();
            }
            if (gone) {
                replacements.push_back(std::move(*gone));
                ++edit.changed;
            } else {
                edit.notWritten.push_back(
                    "Zeile " + std::to_string(c.line) +
                    ": die Klasse „Header“ bleibt stehen, weil sie mehr enthält als Spieltyp und "
                    "Spielerzahlen oder ihre Zeilen mit anderem teilt; die Datei gilt daher weiter "
                    "als Multiplayer-Mission");
            }
        }
    }

    // Keys the file lacks: inside their class, or after the last known key.
    std::string topText;
    for (auto& [place, statements] : added) {
        if (place == Place::Top) {
            for (const std::string& st : statements)
                topText += st + eol;
            continue;
        }
        const std::string path = classPath(place);
        std::vector<const ClassInfo*> found;
        for (const ClassInfo& c : s.classes)
            if (c.path == path)
                found.push_back(&c);
        if (found.empty()) {
            std::string block = "class " +
                                std::string(place == Place::Header    ? "Header"
                                            : place == Place::Weapons ? "Weapons"
                                                                      : "Magazines") +
                                eol + "{" + eol;
            for (const std::string& st : statements)
                block += "\t" + st + eol;
            block += "};" + eol;
            topText += block;
            continue;
        }
        const ClassInfo& c = *found[0];
        if (found.size() > 1 || c.conditional || c.close == std::string_view::npos) {
            const std::string why = found.size() > 1 ? "steht mehrfach in der Datei"
                                    : c.conditional  ? "steht zwischen #if und #endif"
                                                     : "wird nicht geschlossen";
            for (const Field* f : addedFields[place])
                edit.notWritten.push_back(fieldLabel(*f) + " (Zeile " + std::to_string(c.line) +
                                          ": die Klasse " + germanQuoted(path) + " " + why + ")");
            continue;
        }
        std::string text;
        if (onlyBlanksBefore(original, c.close)) {
            // On lines of their own, indented like the class's first line inside.
            std::string indent = indentAt(original, c.close) + "\t";
            // Indented like the first entry or class inside, where that
            // stands on a line of its own.
            const int index = static_cast<int>(&c - s.classes.data());
            std::optional<std::size_t> first;
            for (const Entry& e : s.entries)
                if (e.classIndex == index) {
                    first = e.begin;
                    break;
                }
            for (const ClassInfo& inner : s.classes)
                if (inner.parent == index) {
                    if (!first || inner.begin < *first)
                        first = inner.begin;
                    break;
                }
            if (first && !onlyBlanksBefore(original, *first))
                first.reset();
            if (first)
                indent = indentAt(original, *first);
            for (const std::string& st : statements)
                text += indent + st + eol;
            replacements.push_back(
                {lineStart(original, c.close), lineStart(original, c.close), text});
        } else {
            const bool blankBefore =
                c.close > 0 && (original[c.close - 1] == ' ' || original[c.close - 1] == '\t');
            text = blankBefore ? "" : " ";
            for (const std::string& st : statements)
                text += st + " ";
            replacements.push_back({c.close, c.close, text});
        }
        edit.changed += static_cast<int>(statements.size());
    }
    if (!topText.empty()) {
        // Keys of the top level, and classes the file lacks, go after the
        // last known key of the top level.
        const auto goesToTop = [&s](Place p) {
            return p == Place::Top ||
                   std::none_of(s.classes.begin(), s.classes.end(),
                                [&](const ClassInfo& c) { return c.path == classPath(p); });
        };
        int count = 0;
        for (const auto& entry : added)
            if (goesToTop(entry.first))
                count += static_cast<int>(entry.second.size());
        std::optional<std::size_t> at;
        if (s.lastTopEntry) {
            const Entry& e = s.entries[*s.lastTopEntry];
            at = afterLineEnd(original, e.end);
        }
        if (!at && s.closedAtEnd)
            at = original.size();
        if (!at) {
            for (const auto& entry : addedFields)
                if (goesToTop(entry.first))
                    for (const Field* f : entry.second)
                        edit.notWritten.push_back(fieldLabel(*f) +
                                                  " (die Datei hat keine Stelle, an der ein neuer "
                                                  "Eintrag sicher stehen kann)");
        } else {
            std::string text = topText;
            // At the end of a file without a final line end: the file keeps that form.
            if (*at == original.size() && !original.empty() && original.back() != '\n' &&
                original.back() != '\r')
                text = eol + text.substr(0, text.size() - eol.size());
            replacements.push_back({*at, *at, std::move(text)});
            edit.changed += count;
        }
    }

    std::stable_sort(replacements.begin(), replacements.end(),
                     [](const Replacement& a, const Replacement& b) { return a.begin < b.begin; });
    std::string out;
    out.reserve(original.size() + 256);
    std::size_t pos = 0;
    for (const Replacement& r : replacements) {
        if (r.begin < pos)
            continue; // spans never overlap; an insertion at the same place follows
        out.append(original.substr(pos, r.begin - pos));
        out += r.text;
        pos = r.end;
    }
    out.append(original.substr(pos));
    edit.bytes = std::move(out);
    return edit;
}

} // namespace builder
