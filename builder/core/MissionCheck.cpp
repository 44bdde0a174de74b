// SPDX-License-Identifier: GPL-3.0-or-later
// The mission check: what the game would stumble over, found on the tree.

#include "builder/core/MessageText.h"
#include "builder/core/MissionTree_p.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <unordered_map>

namespace builder {
namespace {

using Kind = DescriptionTokenKind;

// A finding quotes less of its line than a note: it names its place as well.
constexpr std::size_t kShortest = 60;

// Typographic quotation marks at the start of a value, in UTF-8 or
// Windows-1252: „ “ ” and their code page bytes.
bool typographicQuote(std::string_view bytes, bool windows1252) {
    // In Windows-1252 each mark is one byte, so only the first byte is tested. In UTF-8 each mark
    // is a three-byte sequence, matched as a prefix.
    if (windows1252)
        return !bytes.empty() && (bytes[0] == '\x84' || bytes[0] == '\x93' || bytes[0] == '\x94');
    return bytes.starts_with("\xE2\x80\x9E") || bytes.starts_with("\xE2\x80\x9C") ||
           bytes.starts_with("\xE2\x80\x9D");
}

// Collects findings as pairs of a position in the tree's seen tokens and the finding. Each pass
// appends to the same list, and run() then orders the list by position, so findings come out in
// the order the game reads the mission.
class Check {
  public:
    explicit Check(const MissionTree& t) : t_(t) {}

    // Preprocessor findings enter first, at their stored positions. The remaining passes follow in
    // a fixed order, and each Check object is meant for one run: found_ is never cleared.
    std::vector<MissionFinding> run() {
        for (std::size_t i = 0; i < t_.preprocessor.size(); ++i)
            found_.push_back({t_.preprocessorAt[i], t_.preprocessor[i]});
        twice();
        beforeDefine();
        semicolons();
        unclosed();
        quotes();
        for (std::size_t at : t_.strays)
            add(at, "Hier steht " +
                        germanQuoted(
                            excerpt(t_.utf8(t_.seen[at].file, t_.text(t_.seen[at])), kShortest)) +
                        ", das weder ein Eintrag „Name = Wert;“ noch eine Klasse beginnt.");
        for (std::size_t at : t_.strayClosings)
            add(at, "Diese „}“ schließt keine Klasse.");
        // The sort is stable, so findings at the same token keep the order in which the passes
        // added them. For example, a preprocessor finding stays ahead of a duplicate finding at
        // that token.
        std::stable_sort(found_.begin(), found_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<MissionFinding> out;
        out.reserve(found_.size());
        for (auto& [at, finding] : found_)
            out.push_back(std::move(finding));
        return out;
    }

    // Runs only the duplicate pass and leaves its findings unsorted: classes first, then entries.
    // definedTwice serves editMission, which compares counts and quotes the first finding.
    std::vector<MissionFinding> twiceOnly() {
        twice();
        std::vector<MissionFinding> out;
        for (auto& [at, finding] : found_)
            out.push_back(std::move(finding));
        return out;
    }

  private:
    // A position past the last seen token is clamped to the last one, so the file and line taken
    // from it stay within seen.
    void add(std::size_t at, std::string text) {
        const SeenToken& tok = t_.seen[std::min(at, t_.seen.size() - 1)];
        found_.push_back(
            {at, {t_.sources[static_cast<std::size_t>(tok.file)].name, tok.line, std::move(text)}});
    }

    // A class or key defined twice in one scope: the game refuses the
    // mission ("Member already defined").
    void twice() {
        // Keyed by parent index and the ASCII-lowercased name, so names that differ only in case
        // collide. The first occurrence keeps the slot, and every later one is reported with the
        // first's place: "class Header" then "class HEADER" under the same parent gives one
        // finding at the second.
        std::map<std::pair<int, std::string>, std::size_t> classes;
        for (std::size_t i = 0; i < t_.classes.size(); ++i) {
            const ClassNode& c = t_.classes[i];
            const auto [it, first] = classes.try_emplace({c.parent, lowerAscii(c.name)}, i);
            if (!first) {
                const ClassNode& before = t_.classes[it->second];
                add(c.begin, "Die Klasse " + germanQuoted(t_.utf8(c.file, c.name)) +
                                 " ist in diesem Bereich schon festgelegt (" +
                                 t_.where(before.file, before.line) +
                                 "); das Spiel meldet „Member already defined“.");
            }
        }
        // Entries are keyed by the index of the class holding them, so the same key in two
        // different classes is no finding.
        std::map<std::pair<int, std::string>, std::size_t> keys;
        for (std::size_t i = 0; i < t_.entries.size(); ++i) {
            const EntryNode& e = t_.entries[i];
            const auto [it, first] = keys.try_emplace({e.classIndex, lowerAscii(e.key)}, i);
            if (!first) {
                const EntryNode& before = t_.entries[it->second];
                add(e.begin, germanQuoted(t_.utf8(e.file, e.key)) +
                                 " ist in diesem Bereich schon gesetzt (" +
                                 t_.where(before.file, before.line) +
                                 "); das Spiel meldet „Member already defined“.");
            }
        }
    }

    void semicolons() {
        // A string left open takes its semicolon with it: the open string
        // is the finding.
        for (const EntryNode& e : t_.entries)
            if (!e.semicolon && !openString(e))
                add(e.begin,
                    "Nach " +
                        germanQuoted(excerpt(t_.utf8(e.file, e.key) + " = " + e.value, kShortest)) +
                        " fehlt das Semikolon.");
        // A class with no closing brace is left to unclosed(), which reports the missing "};" as a
        // whole.
        for (const ClassNode& c : t_.classes)
            if (c.close != kNone && !c.semicolon)
                add(c.close, "Nach der „}“ der Klasse " + germanQuoted(t_.utf8(c.file, c.name)) +
                                 " fehlt das Semikolon („};“).");
    }

    // A word read before the #define of its name: the game reads the word
    // itself there, not what the macro stands for.
    void beforeDefine() {
        // try_emplace keeps the earliest definition of each name, so a later redefinition never
        // moves the point before which a use counts as early.
        std::unordered_map<std::string_view, const MacroDefinition*> first;
        for (const MacroDefinition& m : t_.macros)
            first.try_emplace(m.name, &m);
        if (first.empty())
            return;
        for (std::size_t at = 0; at < t_.seen.size(); ++at) {
            const SeenToken& tok = t_.seen[at];
            // Only word tokens with a negative macro index are looked up; all others are skipped.
            if (tok.kind != Kind::Word || tok.macro >= 0)
                continue;
            const auto it = first.find(t_.text(tok));
            // A use at or after the definition's position is fine. A nulled entry means that name
            // was already reported.
            if (it == first.end() || it->second == nullptr || at >= it->second->seenAt)
                continue;
            const MacroDefinition& m = *it->second;
            add(at, germanQuoted(m.name) + " steht hier, bevor „#define " + m.name + "“ (" +
                        t_.where(m.file, m.line) +
                        ") es festlegt; das Spiel liest an dieser Stelle das Wort selbst.");
            // Nulling the entry limits each macro name to one finding, however often it is used
            // too early.
            it->second = nullptr; // the first use is enough
        }
    }

    // A string token counts as open when it has fewer than two bytes or lacks a closing quote. For
    // example, "abc without a closing quote has four bytes ending in c, so it is open.
    bool openString(const EntryNode& e) const {
        for (std::size_t k = e.valueBegin; k < e.valueEnd && k < t_.seen.size(); ++k)
            if (t_.seen[k].kind == Kind::String) {
                const std::string_view s = t_.text(t_.seen[k]);
                if (s.size() < 2 || s.back() != '"')
                    return true;
            }
        return false;
    }

    void unclosed() {
        for (const ClassNode& c : t_.classes)
            if (c.close == kNone)
                add(c.begin, "Die Klasse " + germanQuoted(t_.utf8(c.file, c.name)) +
                                 " wird nicht geschlossen (es fehlt „};“).");
        // The same open-string rule is applied to every string token, not only those inside entry
        // values.
        for (std::size_t at = 0; at < t_.seen.size(); ++at) {
            const SeenToken& tok = t_.seen[at];
            if (tok.kind != Kind::String)
                continue;
            const std::string_view s = t_.text(tok);
            if (s.size() < 2 || s.back() != '"')
                add(at, "Der Text " + germanQuoted(excerpt(t_.utf8(tok.file, s), kShortest)) +
                            " wird nicht mit „\"“ geschlossen; er endet mit seiner Zeile.");
        }
        for (std::size_t f = 0; f < t_.tokens.size(); ++f) {
            const std::vector<DescriptionToken>& tokens = t_.tokens[f];
            if (tokens.empty() || tokens.back().kind != Kind::BlockComment)
                continue;
            const DescriptionToken& last = tokens.back();
            const std::string_view bytes = t_.sources[f].bytes;
            if (last.end - last.begin >= 4 && bytes.substr(last.end - 2, 2) == "*/")
                continue;
            // Placed after everything the game reads of that file.
            std::size_t at = 0;
            // at ends as the index of the last seen token of file f. Pushing at + 1 sorts the
            // finding after everything read from that file, directly rather than through add().
            for (std::size_t i = 0; i < t_.seen.size(); ++i)
                if (t_.seen[i].file == static_cast<int>(f))
                    at = i;
            found_.push_back({at + 1,
                              {t_.sources[f].name, last.line,
                               "Der Kommentar „/*“ wird nicht geschlossen (es fehlt „*/“); alles "
                               "danach ist Kommentar."}});
        }
    }

    void quotes() {
        for (const EntryNode& e : t_.entries) {
            // Entries with an empty value range, or one starting beyond the seen tokens, are
            // skipped.
            if (e.valueBegin >= e.valueEnd || e.valueBegin >= t_.seen.size())
                continue;
            const SeenToken& first = t_.seen[e.valueBegin];
            if (first.kind != Kind::Word)
                continue;
            // The file's Windows-1252 flag is used only for tokens with a negative macro index.
            // All others are tested for the UTF-8 sequences.
            const bool windows1252 =
                first.macro < 0 && t_.windows1252[static_cast<std::size_t>(first.file)];
            if (typographicQuote(t_.text(first), windows1252))
                add(e.valueBegin,
                    "Der Wert von " + germanQuoted(t_.utf8(e.file, e.key)) +
                        " steht in typografischen Anführungszeichen; das Spiel kennt als "
                        "Anführungszeichen nur \"…\".");
        }
    }

    const MissionTree& t_;
    std::vector<std::pair<std::size_t, MissionFinding>> found_;
};

} // namespace

// Every finding of every pass, ordered by position in the tokens as the game reads them.
std::vector<MissionFinding> checkTree(const MissionTree& tree) {
    return Check(tree).run();
}

// Only the duplicate findings. editMission runs this on the tree before and after an edit that
// adds something and refuses the edit when the count grows.
std::vector<MissionFinding> definedTwice(const MissionTree& tree) {
    return Check(tree).twiceOnly();
}

} // namespace builder
