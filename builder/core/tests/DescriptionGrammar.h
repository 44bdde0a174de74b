// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Random description.ext files from a small grammar of the format, as people
// write them: the form's keys in any case and spacing, quoted or bare, flags
// as 0/1/true/TRUE/True, class Header, Weapons and Magazines on one line or
// many; unknown keys, arrays and classes; comments of both kinds; #include,
// #define and #ifdef blocks; stray semicolons and blank lines; LF and CR LF
// mixed; Windows-1252 or UTF-8 with or without byte order mark; with or
// without a final line end. The generator records where each value of the
// form stands, so a check can tell that an edit changed only those spans.
//
// The choices come from `pick(n)` (a number below n): a random engine in the
// unit test, the input's bytes in the fuzz target.

#include "builder/core/Catalogue.h"
#include "builder/core/DescriptionEdit.h"
#include "builder/core/DescriptionReader.h"
#include "builder/core/Mission.h"

#include "platform/system/Windows1252.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace builder::grammar {

using Pick = std::function<unsigned(unsigned)>;

// How a field's value is spelled. Text draws from bare and quoted numbers and words. Quoted gives
// a quoted string or, one time in four, a bare word. Flag01 and FlagTrueFalse draw from two lists
// of truth spellings. Count is a number from 1 to 60 for a weapon or magazine class.
enum class Sort { Text, Quoted, Flag01, FlagTrueFalse, Count };
// Where the key is written: at the top level, inside class Header, or as the `count` of a subclass
// of Weapons or Magazines that is named by the key.
enum class Where { Top, Header, Weapons, Magazines };

// One field of the form. In the table, each entry reaches MissionSettings in one way only: a
// string member through `text`, a bool member through `flag`, or an index into weaponCounts or
// magazineCounts. `multiplayer` and `singleplayer` tell for which mission kind checkEdits expects
// the edit to write the key.
struct GField {
    std::string key;
    Sort sort;
    Where where;
    bool multiplayer;
    bool singleplayer;
    std::string MissionSettings::*text = nullptr;
    bool MissionSettings::*flag = nullptr;
    // -1 marks a field that is not a weapon count; get and set test `weapon` before `magazine`,
    // `flag` and `text`.
    int weapon = -1;
    int magazine = -1;
};

// Built on the first call and kept as a function-local static. A field's number everywhere in this
// header (GeneratedFile::Value::field, blocked, the Generator's order) is its index in this
// vector.
inline const std::vector<GField>& gfields() {
    using S = MissionSettings;
    static const std::vector<GField> all = [] {
        std::vector<GField> f = {
            {"respawn", Sort::Text, Where::Top, true, false, &S::respawn},
            {"respawnDelay", Sort::Text, Where::Top, true, false, &S::respawnDelay},
            {"respawnVehicle", Sort::Text, Where::Top, true, false, &S::respawnVehicle},
            {"respawnVehicleDelay", Sort::Text, Where::Top, true, false, &S::respawnVehicleDelay},
            {"disabledAI", Sort::Flag01, Where::Top, true, false, nullptr, &S::disabledAI},
            {"showCompass", Sort::Flag01, Where::Top, true, true, nullptr, &S::showCompass},
            {"showGPS", Sort::Flag01, Where::Top, true, true, nullptr, &S::showGPS},
            {"showWatch", Sort::Flag01, Where::Top, true, true, nullptr, &S::showWatch},
            {"showRadio", Sort::Flag01, Where::Top, true, true, nullptr, &S::showRadio},
            {"showMap", Sort::Flag01, Where::Top, true, true, nullptr, &S::showMap},
            {"showNotepad", Sort::Flag01, Where::Top, true, true, nullptr, &S::showNotePad},
            {"showDebriefing", Sort::Flag01, Where::Top, true, true, nullptr, &S::showDeBriefing},
            {"minScore", Sort::Text, Where::Top, true, true, &S::minScore},
            {"avgScore", Sort::Text, Where::Top, true, true, &S::avgScore},
            {"maxScore", Sort::Text, Where::Top, true, true, &S::maxScore},
            {"onLoadMission", Sort::Quoted, Where::Top, true, true, &S::onLoadMission},
            {"onLoadMissionTime", Sort::FlagTrueFalse, Where::Top, true, true, nullptr,
             &S::onLoadMissionTime},
            {"onLoadIntro", Sort::Quoted, Where::Top, false, true, &S::onLoadIntro},
            {"onLoadIntroTime", Sort::FlagTrueFalse, Where::Top, false, true, nullptr,
             &S::onLoadIntroTime},
            {"gameType", Sort::Quoted, Where::Header, true, false, &S::gameType},
            {"minPlayers", Sort::Text, Where::Header, true, false, &S::minPlayers},
            {"maxPlayers", Sort::Text, Where::Header, true, false, &S::maxPlayers},
        };
        // Only these catalogue entries become fields. Their key is the class name with trailing
        // spaces dropped, because the key is written as a subclass name in the file.
        for (int i : {0, 3, 17, 22, 27, 36}) {
            GField w{std::string(catalogueWeapons[static_cast<std::size_t>(i)].className),
                     Sort::Count, Where::Weapons, true, true};
            while (!w.key.empty() && w.key.back() == ' ')
                w.key.pop_back();
            // The index is set after construction because the aggregate's earlier members, `text`
            // and `flag`, keep their null defaults.
            w.weapon = i;
            f.push_back(w);
        }
        for (int j : {0, 9, 20, 33, 42}) {
            GField m{std::string(catalogueMagazines[static_cast<std::size_t>(j)].className),
                     Sort::Count, Where::Magazines, true, true};
            while (!m.key.empty() && m.key.back() == ' ')
                m.key.pop_back();
            m.magazine = j;
            f.push_back(m);
        }
        return f;
    }();
    return all;
}

// Flags come out as "1" or "0", so checkEdits can flip and compare every field as text. A field
// with no index and no flag must have `text` set.
inline std::string get(const GField& f, const MissionSettings& s) {
    if (f.weapon >= 0)
        return s.weaponCounts[static_cast<std::size_t>(f.weapon)];
    if (f.magazine >= 0)
        return s.magazineCounts[static_cast<std::size_t>(f.magazine)];
    if (f.flag)
        return s.*(f.flag) ? "1" : "0";
    return s.*(f.text);
}

// A flag becomes true only for exactly "1"; checkEdits passes only "0" or "1" for flags.
inline void set(const GField& f, MissionSettings& s, const std::string& value) {
    if (f.weapon >= 0)
        s.weaponCounts[static_cast<std::size_t>(f.weapon)] = value;
    else if (f.magazine >= 0)
        s.magazineCounts[static_cast<std::size_t>(f.magazine)] = value;
    else if (f.flag)
        s.*(f.flag) = value == "1";
    else
        s.*(f.text) = value;
}

// The generated bytes, plus the span of each editable value and the fields hidden in #ifdef
// blocks. `windows1252` is false for both UTF-8 forms, with or without the byte order mark.
struct GeneratedFile {
    std::string bytes;
    bool windows1252 = true;
    struct Value {
        int field;
        // Byte offsets into `bytes`, with `end` exclusive. The span covers the value as written,
        // quotes included, and not the blanks or ';' around it.
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Value> values; // the form's values that may be edited
    std::vector<int> blocked;  // the form's keys inside #ifdef
};

// Each call of generate builds a fresh Generator, because run moves file_ out at its end.
class Generator {
  public:
    explicit Generator(Pick pick) : pick_(std::move(pick)) {}

    // Every random choice goes through pick_, so the same sequence of picks yields the same file.
    GeneratedFile run() {
        // 0 gives Windows-1252, 1 gives UTF-8, and 2 gives UTF-8 after the byte order mark EF BB
        // BF.
        const unsigned encoding = pick_(3);
        file_.windows1252 = encoding == 0;
        if (encoding == 2)
            file_.bytes = "\xEF\xBB\xBF";
        // 0 writes LF, 1 writes CR LF, and 2 lets end() pick one of the two for each line.
        lineEnds_ = pick_(3); // LF, CR LF, or mixed
        // A Fisher–Yates shuffle of all field numbers follows. Only a prefix of the shuffled order
        // is written, so both the set of keys and their order vary.
        std::vector<int> order(gfields().size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        // Each field at most once; the others stay out of the file.
        for (std::size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[pick_(static_cast<unsigned>(i))]);
        // Any count from 0 to every field. With 0, the file holds only noise and comments.
        const std::size_t used = pick_(static_cast<unsigned>(order.size() + 1));
        std::vector<int> top, header, weapons, magazines;
        // The used fields are split by Where, keeping their shuffled order within each group.
        for (std::size_t i = 0; i < used; ++i) {
            const GField& f = gfields()[static_cast<std::size_t>(order[i])];
            (f.where == Where::Top       ? top
             : f.where == Where::Header  ? header
             : f.where == Where::Weapons ? weapons
                                         : magazines)
                .push_back(order[i]);
        }
        // UTF-8 files always open with a non-ASCII comment. Windows-1252 files get one only half
        // the time, so some of them stay pure ASCII, which checkEdits treats differently.
        if (encoding != 0)
            line("// Миссия „Nacht“");
        else if (pick_(2))
            line("// Mission „Überfall“ – für alle");
        // `t` walks the top-level keys across the rounds.
        std::size_t t = 0;
        // At least three rounds, so the Header block in round 1 and the Weapons and Magazines
        // blocks in round 2 are always written when they have fields.
        const unsigned rounds = 3 + pick_(6);
        for (unsigned r = 0; r < rounds; ++r) {
            noise();
            // For example, 10 top keys over 4 rounds give share 3, so the rounds write 3, 3, 3 and
            // 1 keys.
            const std::size_t share = top.size() / rounds + 1;
            for (std::size_t k = 0; k < share && t < top.size(); ++k, ++t)
                topKey(top[t]);
            if (r == 1 && !header.empty())
                block("Header", header);
            if (r == 2 && !weapons.empty())
                block(pick_(2) ? "Weapons" : "weapon", weapons);
            if (r == 2 && !magazines.empty())
                block("Magazines", magazines);
        }
        for (; t < top.size(); ++t)
            topKey(top[t]);
        noise();
        // One file in three loses every trailing CR and LF. The emptiness check keeps back() from
        // being called on an empty string.
        if (pick_(3) == 0 && !file_.bytes.empty()) {
            // No final line end.
            while (!file_.bytes.empty() &&
                   (file_.bytes.back() == '\n' || file_.bytes.back() == '\r'))
                file_.bytes.pop_back();
        }
        return std::move(file_);
    }

  private:
    // The literals in this header are UTF-8; they are converted only for a Windows-1252 file, so
    // the recorded offsets match the bytes as stored.
    std::string encoded(const std::string& utf8) const {
        return file_.windows1252 ? platform::toWindows1252(utf8).bytes : utf8;
    }
    void raw(const std::string& utf8) { file_.bytes += encoded(utf8); }
    void end() {
        // In mixed mode, each line end is picked on its own.
        const unsigned style = lineEnds_ == 2 ? pick_(2) : lineEnds_;
        file_.bytes += style == 0 ? "\n" : "\r\n";
    }
    void line(const std::string& utf8) {
        raw(utf8);
        end();
    }
    // The spacing used around '=' and before ';', including none at all.
    std::string blanks() {
        static const char* const choices[] = {"", " ", "  ", "\t", " \t "};
        return choices[pick_(5)];
    }
    // 0 keeps the key as it is, 1 lowers it, 2 raises it, and 3 raises only the first letter. For
    // example, "showGPS" becomes "showGPS", "showgps", "SHOWGPS" or "ShowGPS".
    std::string recased(std::string key) {
        const unsigned how = pick_(4);
        for (char& c : key)
            c = static_cast<char>(how == 1   ? std::tolower(static_cast<unsigned char>(c))
                                  : how == 2 ? std::toupper(static_cast<unsigned char>(c))
                                             : c);
        if (how == 3 && !key.empty())
            key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        return key;
    }
    // The texts hold comment markers, braces, semicolons and quotes that a reader must not take as
    // the end of the value.
    std::string quotedText() {
        static const char* const texts[] = {
            "Coop",         "Jäger bei Nacht", "Der \"Adler\" fliegt",
            "a//b /* c */", "{ Klammer };",    "",
            "\"",           "x = 1;",          "Öl & Gas"};
        std::string text = texts[pick_(9)];
        std::string out = "\"";
        // Each quote is doubled. `Der "Adler" fliegt` becomes `"Der ""Adler"" fliegt"`, a lone
        // quote becomes four quotes, and the empty text becomes two quotes.
        for (char c : text) {
            out += c;
            if (c == '"')
                out += '"';
        }
        return out + "\"";
    }
    std::string valueFor(const GField& f) {
        // Text breaks out of the switch and falls to the list after it. Flag01 can also come
        // quoted, as "\"1\"".
        switch (f.sort) {
        case Sort::Flag01: {
            static const char* const flags[] = {"0", "1", "true", "TRUE", "False", "\"1\""};
            return flags[pick_(6)];
        }
        case Sort::FlagTrueFalse: {
            static const char* const flags[] = {"true", "false", "TRUE", "True", "1", "0"};
            return flags[pick_(6)];
        }
        case Sort::Count:
            return std::to_string(1 + pick_(60));
        case Sort::Quoted:
            return pick_(4) == 0 ? (pick_(2) ? "$STR_kel_name" : "Coop") : quotedText();
        case Sort::Text:
            break;
        }
        static const char* const texts[] = {"0", "3", "15", "\"BASE\"", "INSTANT", "\"4\""};
        return texts[pick_(6)];
    }
    // "key = value;" with its value's span noted; `indent` before it.
    void assignment(int field, const std::string& indent, bool ownLine, bool count = false) {
        const GField& f = gfields()[static_cast<std::size_t>(field)];
        // In a Weapons or Magazines subclass, the key written is "count", while the recorded Value
        // still names the field itself.
        raw(indent + recased(count ? std::string("count") : f.key) + blanks() + "=" + blanks());
        // The span begins after '=' and its blanks, so the recorded begin and end frame the value
        // alone.
        const std::size_t begin = file_.bytes.size();
        raw(valueFor(f));
        file_.values.push_back({field, begin, file_.bytes.size()});
        raw(blanks() + ";");
        // Inside a one-line block there is no comment and no line end; the block writes the
        // closing " };" itself.
        if (!ownLine)
            return;
        // Half of the keys on their own line get a trailing comment, placed after ';' and outside
        // the span.
        switch (pick_(4)) {
        case 0:
            raw(" // Kommentar");
            break;
        case 1:
            raw(" /* Notiz */");
            break;
        default:
            break;
        }
        end();
    }
    void topKey(int field) {
        // The hidden key is written plainly and goes into `blocked`, not `values`, so it has no
        // span and checkEdits expects the edit to leave it untouched.
        if (pick_(12) == 0) { // inside #ifdef: to be left alone
            line("#ifdef KEL_DEBUG");
            const GField& f = gfields()[static_cast<std::size_t>(field)];
            line(f.key + " = " + valueFor(f) + ";");
            line("#endif");
            file_.blocked.push_back(field);
            return;
        }
        // One key in four is indented by two spaces.
        assignment(field, pick_(4) == 0 ? "  " : "", true);
    }
    void block(const std::string& name, const std::vector<int>& fields) {
        // For Weapons and Magazines, each field becomes `class <key> { count = n; };`. Header
        // fields are plain assignments.
        const bool classes = name != "Header";
        // One block in three is written on a single line with no line ends inside it.
        if (pick_(3) == 0) { // all on one line
            raw("class " + recased(name) + " {");
            for (int field : fields) {
                raw(" ");
                if (classes)
                    raw("class " + gfields()[static_cast<std::size_t>(field)].key + " { ");
                assignment(field, "", false, classes);
                if (classes)
                    raw(" };");
            }
            line(" };");
            return;
        }
        line("class " + recased(name));
        line("{");
        for (int field : fields) {
            // A comment line, in German or Russian, may stand before an entry.
            if (pick_(4) == 0)
                line("\t// " + std::string(pick_(2) ? "Eintrag" : "Запись"));
            if (classes) {
                line("\tclass " + gfields()[static_cast<std::size_t>(field)].key);
                line("\t{");
                assignment(field, "\t\t", true, true);
                line("\t};");
            } else {
                assignment(field, "\t", true);
            }
        }
        line("};");
    }
    // Decoys that a reader must not take for the form's keys. They include respawn inside a block
    // comment and inside class Params, a "}" inside a string within an array, an unknown author
    // key, and nested classes. pick_(11) can also return 10, which writes nothing.
    void noise() {
        switch (pick_(11)) {
        case 0:
            line("// " + std::string(pick_(2) ? "Einstellungen für alle" : "settings"));
            break;
        case 1:
            line("/* mehrzeilig");
            line("   respawn = 9; steht im Kommentar */");
            break;
        case 2:
            line("#include \"briefing.hpp\"");
            break;
        case 3:
            line("#define KEL_VERSION 3");
            break;
        case 4:
            line("author" + blanks() + "=" + blanks() + "\"Kelvo\";");
            break;
        case 5:
            line("respawnTemplates[] = {\"Revive\", {\"}\"}};");
            break;
        case 6:
            line("class Params");
            line("{");
            line("    class Daytime { title = \"Zeit\"; values[] = {6, 12}; respawn = 2; };");
            line("};");
            break;
        case 7:
            line(";;");
            break;
        case 8:
            end();
            break;
        case 9:
            line("class CfgFunctions { class KEL { class init { file = \"fn\"; }; }; };");
            break;
        default:
            break;
        }
    }

    Pick pick_;
    GeneratedFile file_;
    unsigned lineEnds_ = 0;
};

// Takes the pick by reference, and the Generator keeps its own copy.
inline GeneratedFile generate(const Pick& pick) {
    return Generator(pick).run();
}

// The value as the format reads it: a string without its quotes and with
// doubled quotes undone, or the bare word.
inline std::string meaning(std::string_view value) {
    // A value shorter than two bytes, or one not framed by quotes, is returned as it is, so a lone
    // quote stays one quote.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        std::string out;
        // After a quote is copied, its double is skipped. For example, `"a ""b"""` gives `a "b"`.
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
            out += value[i];
            if (value[i] == '"')
                ++i;
        }
        return out;
    }
    return std::string(value);
}

// Used for case-insensitive comparison of flag spellings and of the "delay" ending in keys.
inline std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The end of a value at `pos`: a string with doubled quotes, or a bare word.
inline std::size_t valueEnd(std::string_view text, std::size_t pos) {
    // A quoted value ends after its closing quote, with doubled quotes passed over. For `"a""b";`,
    // the result is the index just after the b's closing quote. Without a closing quote, the
    // result is text.size().
    if (pos < text.size() && text[pos] == '"') {
        ++pos;
        while (pos < text.size()) {
            if (text[pos] == '"') {
                if (pos + 1 < text.size() && text[pos + 1] == '"') {
                    pos += 2;
                    continue;
                }
                return pos + 1;
            }
            ++pos;
        }
        return pos;
    }
    // A bare word stops at ';', a blank, a line end or '}'.
    while (pos < text.size() && text[pos] != ';' && text[pos] != ' ' && text[pos] != '\t' &&
           text[pos] != '\r' && text[pos] != '\n' && text[pos] != '}')
        ++pos;
    return pos;
}

// Edits `file` as a user of the form would and checks the outcome; returns
// an empty text when every property holds, else what failed.
inline std::string checkEdits(const GeneratedFile& file, const Pick& pick) {
    // Parsed once; the reader and every edit query the same tree.
    const Mission mission = missionFromText(file.bytes);
    // The settings read here are the "before" state of every edit below.
    const ReadDescription read = readMission(mission);
    // The lambda ignores its first two arguments and always edits `mission` from read.settings.
    // When the edit yields no file, the original bytes stand for its output.
    const auto editDescription = [&](const std::string&, const MissionSettings&,
                                     const MissionSettings& after,
                                     MissionKind kind) -> Result<DescriptionEdit> {
        Result<MissionEdit> edit = editMission(mission, read.settings, after, kind);
        if (!edit)
            return edit.error();
        DescriptionEdit out;
        out.bytes = edit.value().files.empty() ? file.bytes : edit.value().files[0].bytes;
        out.notWritten = edit.value().notWritten;
        out.changed = edit.value().changed;
        return out;
    };
    const MissionKind kind = read.settings.kind;
    // Whether the edit is expected to write this key for the kind the file was read as.
    auto written = [&](const GField& f) {
        return kind == MissionKind::Multiplayer ? f.multiplayer : f.singleplayer;
    };
    // Unchanged: every byte stays.
    const Result<DescriptionEdit> same =
        editDescription(file.bytes, read.settings, read.settings, kind);
    // First property: an edit with no change must give back the same bytes and must name no key as
    // not written.
    if (!same.ok() || same.value().bytes != file.bytes || !same.value().notWritten.empty())
        return "written without a change, the file changed";
    // Values of the file changed: only their spans change.
    MissionSettings after = read.settings;
    std::vector<GeneratedFile::Value> changed;
    // About half of the writable values are changed. Flags are flipped; counts get 61 to 90, so
    // they differ from the generated 1 to 60; delays get only numbers; and other keys may get text
    // with a semicolon, quotes, a blank or a non-ASCII letter.
    for (const GeneratedFile::Value& v : file.values) {
        const GField& f = gfields()[static_cast<std::size_t>(v.field)];
        if (!written(f) || pick(2) == 0)
            continue;
        static const char* const texts[] = {"7", "BASE", "Jäger; \"Nacht\"", "a b", "-2", "$STR_x"};
        // A delay is a time in seconds, nothing else.
        static const char* const delays[] = {"7", "2.5", "0", "120"};
        const bool delay = lowered(f.key).ends_with("delay");
        const std::string now = f.sort == Sort::Flag01 || f.sort == Sort::FlagTrueFalse
                                    ? (get(f, read.settings) == "1" ? "0" : "1")
                                : f.sort == Sort::Count ? std::to_string(61 + pick(30))
                                : delay                 ? delays[pick(4)]
                                                        : texts[pick(6)];
        // Skipped when the new text equals the current one, so every entry in `changed` is a real
        // change.
        if (now == get(f, read.settings))
            continue;
        set(f, after, now);
        changed.push_back(v);
    }
    const Result<DescriptionEdit> edit = editDescription(file.bytes, read.settings, after, kind);
    if (!edit.ok())
        return "the edit failed: " + edit.error().message;
    // A file of ASCII alone takes new letters as UTF-8.
    const bool inWindows1252 =
        file.windows1252 && std::any_of(file.bytes.begin(), file.bytes.end(),
                                         [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // Every changed key has a span in the file, so each one must be written.
    if (!edit.value().notWritten.empty())
        return "a plain key was not written: " + edit.value().notWritten.front();
    const std::string& out = edit.value().bytes;
    // `from` walks the original file and `at` walks the output. Both `file.values` and `changed`
    // are in file order, so the gaps between spans are compared byte for byte, one after the
    // other.
    std::size_t from = 0;
    std::size_t at = 0;
    for (const GeneratedFile::Value& v : changed) {
        const std::string_view kept(file.bytes.data() + from, v.begin - from);
        if (out.compare(at, kept.size(), kept) != 0)
            return "bytes outside the edited values changed before offset " +
                   std::to_string(v.begin);
        at += kept.size();
        // The new value is read back as the format would read it, quotes removed and doubled
        // quotes undone.
        const std::size_t valueStop = valueEnd(out, at);
        const std::string value = meaning(std::string_view(out).substr(at, valueStop - at));
        const GField& f = gfields()[static_cast<std::size_t>(v.field)];
        const std::string want = get(f, after);
        if (f.sort == Sort::Flag01 || f.sort == Sort::FlagTrueFalse) {
            const std::string l = lowered(value);
            // Any spelling of one or true counts as true, regardless of case. For example, "TRUE"
            // passes when the wanted value is "1".
            if ((l == "1" || l == "true") != (want == "1"))
                return "the flag " + f.key + " reads " + value;
        } else if (value != (inWindows1252 ? platform::toWindows1252(want).bytes : want)) {
            return "the value of " + f.key + " reads " + value;
        }
        // The next gap begins after the new value in the output and after the old span in the
        // original.
        at = valueStop;
        from = v.end;
    }
    if (out.compare(at, std::string::npos, file.bytes, from, std::string::npos) != 0)
        return "bytes after the last edited value changed";
    // The reader finds the new values, and the others as they were.
    const ReadDescription again = readDescription(out);
    // Every field is compared, the unchanged and the absent ones included, so an edit that
    // disturbs another key also fails here.
    for (const GField& f : gfields())
        if (get(f, again.settings) != get(f, after))
            return "read again, " + f.key + " is " + get(f, again.settings);
    // A key inside #ifdef is named and left alone.
    for (int field : file.blocked) {
        const GField& f = gfields()[static_cast<std::size_t>(field)];
        if (!written(f))
            continue;
        MissionSettings blockedChange = read.settings;
        set(f, blockedChange,
            f.sort == Sort::Flag01 || f.sort == Sort::FlagTrueFalse
                ? (get(f, read.settings) == "1" ? "0" : "1")
                : get(f, read.settings) + "9");
        const Result<DescriptionEdit> refused =
            editDescription(file.bytes, read.settings, blockedChange, kind);
        if (!refused.ok() || refused.value().bytes != file.bytes ||
            refused.value().notWritten.size() != 1)
            return "the key " + f.key + " inside #ifdef was not left alone";
    }
    // An empty text means that every property held.
    return {};
}

} // namespace builder::grammar
