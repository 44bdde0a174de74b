// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/MissionTree_p.h"

#include "builder/core/MessageText.h"

#include "platform/system/Utf8.h"
#include "platform/system/Windows1252.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_map>

namespace builder {
namespace {

using Kind = DescriptionTokenKind;

// The eight characters that each become a Punctuation token of their own; any of them also ends a
// word.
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

// A letter or underscore first, then letters, digits or underscores; empty is false. #if relies on
// this to tell a macro name ("DEBUG") from a number ("1").
bool isIdentifier(std::string_view word) {
    if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_'))
        return false;
    return std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// Strips only spaces and tabs at the front but also CR and LF at the back, so a directive's
// arguments lose any trailing line end. The result is a view into the same text.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// A directive line with its continuation lines joined: "#define A 1 \<LF> + 2"
// reads "#define A 1   + 2".
std::string joinedDirective(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t p = 0; p < line.size(); ++p) {
        if (line[p] == '\\' && p + 1 < line.size() &&
            (line[p + 1] == '\n' || line[p + 1] == '\r')) {
            // For a backslash before CRLF this skips to the LF, and the loop's ++p then steps past
            // it. Each joined break becomes exactly one space.
            p += line.substr(p + 1, 2) == "\r\n" ? 2 : 1;
            out += ' ';
            continue;
        }
        out += line[p];
    }
    return out;
}

// ---------------------------------------------------------------------------
// The preprocessor.

// Bounds on the work one mission may cause: far beyond published missions,
// so that a file including itself through many others, or a macro of
// macros, ends in a finding instead of endless work.
constexpr std::size_t kMostSeenTokens = 8'000'000;
// Compared with the number of sources on stack_, the description file included, when an include is
// about to be read.
constexpr int kDeepestInclude = 32;
// Counts every #include followed through the reader, including missing files and files read
// before.
constexpr int kMostIncludes = 20'000;
// Nesting depth past which words in a macro body are pushed as they stand rather than expanded.
constexpr int kDeepestMacro = 16;

// Reads the description file token by token, follows #include through the reader and tracks #if
// groups. It expands object-like macros and appends what the game reads to t_.seen, placing
// findings in order with it. Each source gets its token list and encoding flag at the same index
// as the source.
class Preprocessor {
  public:
    Preprocessor(MissionTree& tree, const IncludeReader& reader) : t_(tree), reader_(reader) {}

    void run() {
        // The name is lowercased so that an include naming the description file in any case finds
        // this source and is reported as a cycle. addTokens(0) fills tokens[0] and windows1252[0]
        // before reading starts.
        sourceByName_[lowerAscii(t_.sources[0].name)] = 0;
        addTokens(0);

        stack_.push_back(0);
        file(0);
        stack_.pop_back();
    }

  private:
    // One open #if group. taken stays true once any branch was read, or when the whole group lies
    // in a skipped branch, so later #else/#elif branches stay off. file and line locate the #if
    // for the missing-#endif finding and tie #else/#endif to the same file.
    struct Condition {
        bool active = true; // this branch is read
        bool parentActive = true;
        bool taken = false; // a branch of this #if was read already
        bool undecided = false;
        int file = 0;
        int line = 1;
    };

    // Must be called once per source, right after it is added, so that tokens and windows1252 keep
    // the same indices as sources. A file counts as Windows-1252 when its bytes, without a UTF-8
    // byte order mark, are not valid UTF-8; plain ASCII therefore counts as UTF-8.
    void addTokens(std::size_t index) {
        MissionSource& s = t_.sources[index];
        t_.tokens.push_back(tokenizeDescription(s.bytes));
        const std::string_view bytes = s.bytes;
        const std::string_view withoutMark =
            bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
        t_.windows1252.push_back(!platform::isValidUtf8(withoutMark));
    }

    // The innermost group already folds in its parents' state, so it alone decides; with no group
    // open, everything is read.
    bool active() const { return conditions_.empty() || conditions_.back().active; }
    // Any enclosing group, not only the innermost, makes a token undecided.
    bool undecided() const {
        return std::any_of(conditions_.begin(), conditions_.end(),
                           [](const Condition& c) { return c.undecided; });
    }

    void finding(int file, int line, std::string text) {
        t_.preprocessor.push_back(
            {t_.sources[static_cast<std::size_t>(file)].name, line, std::move(text)});
        // Records how long the stream was when the finding arose, which places it among the seen
        // tokens.
        t_.preprocessorAt.push_back(t_.seen.size());
    }

    void push(SeenToken token) {
        // The Parser uses both flags: conditional keeps an entry from counting as a top-level
        // entry, and undecided blocks edits.
        token.conditional = !conditions_.empty();
        token.undecided = undecided();
        t_.seen.push_back(token);
    }

    // base is the number of groups open when this file starts. The closing loop therefore reports
    // and drops only groups opened in this file, and an #else here cannot reach a group of the
    // including file.
    void file(int index) {
        const std::size_t base = conditions_.size();
        // Reading an include may add sources and tokens: each list is found
        // again after one (a list's own buffer stays where it is when the
        // lists around it move, and so does a source's text).
        const std::size_t count = t_.tokens[static_cast<std::size_t>(index)].size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::vector<DescriptionToken>& tokens =
                t_.tokens[static_cast<std::size_t>(index)];
            const std::string_view bytes = t_.sources[static_cast<std::size_t>(index)].bytes;
            // The limit is checked before each token. Once it is exceeded, the finding is written
            // only once, and every enclosing file() call also returns at its next token, because
            // the stream stays over the limit.
            if (t_.seen.size() > kMostSeenTokens) {
                if (!exhausted_)
                    finding(index, tokens[i].line,
                            "Die Mission ist hier zu groß für Vellmark (zu viele Einbindungen "
                            "oder Makros); was danach kommt, wird nicht gelesen.");
                exhausted_ = true;
                return;
            }
            // Copied rather than referenced, because a directive below may include a file and move
            // the token lists.
            const DescriptionToken tok = tokens[i];
            const std::string_view text = bytes.substr(tok.begin, tok.end - tok.begin);
            // Directives are handled even in skipped branches, since #else, #elif and #endif must
            // still be seen there.
            if (tok.kind == Kind::Directive) {
                directive(index, tok, text);
                continue;
            }
            if (!active()) {
                unread(index, tokens, i);
                continue;
            }
            // defined_ is filled as the stream is read, so a macro applies only to words after its
            // #define.
            if (tok.kind == Kind::Word) {
                if (const auto it = defined_.find(text); it != defined_.end()) {
                    expand(it->second, index, tok.line, 0);
                    continue;
                }
            }
            push({tok.kind, index, tok.begin, tok.end, tok.line});
        }
        // Groups still open at the end of this file are reported at their #if and closed here, so
        // they do not reach the including file.
        while (conditions_.size() > base) {
            const Condition& c = conditions_.back();
            finding(c.file, c.line,
                    "Zu diesem #if, #ifdef oder #ifndef fehlt in derselben Datei das #endif.");
            conditions_.pop_back();
        }
    }

    // A token of a branch the game does not read: its lines of the
    // description file count as not kept, and a key of the form there is
    // remembered, so an edit does not add it a second time.
    void unread(int index, const std::vector<DescriptionToken>& tokens, std::size_t i) {
        const DescriptionToken& tok = tokens[i];
        // Only lines of the description file itself are listed, and a line holding only blanks or
        // its line end is not marked.
        if (index == 0 && tok.kind != Kind::Blank && tok.kind != Kind::LineEnd)
            t_.unreadLines.push_back(tok.line);
        if (tok.kind != Kind::Word)
            return;
        // A word followed, after blanks only, by "=", "[" or "{" is taken as a key. For example,
        // "Respawn = 3;" in a skipped branch adds key "respawn" with its file and line.
        std::size_t j = i + 1;
        while (j < tokens.size() && tokens[j].kind == Kind::Blank)
            ++j;
        const std::string_view bytes = t_.sources[static_cast<std::size_t>(index)].bytes;
        if (j < tokens.size() && tokens[j].kind == Kind::Punctuation &&
            (bytes[tokens[j].begin] == '=' || bytes[tokens[j].begin] == '[' ||
             bytes[tokens[j].begin] == '{'))
            t_.unreadKeys.push_back(
                {lowerAscii(bytes.substr(tok.begin, tok.end - tok.begin)), index, tok.line});
        // "class M16 {": the class name counts as a key of the lists.
        if (lowerAscii(bytes.substr(tok.begin, tok.end - tok.begin)) == "class") {
            std::size_t k = i + 1;
            while (k < tokens.size() && tokens[k].kind == Kind::Blank)
                ++k;
            if (k < tokens.size() && tokens[k].kind == Kind::Word)
                t_.unreadKeys.push_back(
                    {lowerAscii(bytes.substr(tokens[k].begin, tokens[k].end - tokens[k].begin)),
                     index, tok.line});
        }
    }

    void expand(int macroIndex, int file, int line, int depth) {
        MacroDefinition& m = t_.macros[static_cast<std::size_t>(macroIndex)];
        // Counts each use, nested ones included; the Parser's plainMacro allows an edit only for a
        // macro used exactly once.
        ++m.uses;
        // A function-like macro becomes one Word token whose begin is kMacroName;
        // MissionTree::text then returns the macro's name for it, and the Parser treats it as
        // nothing it can read.
        if (m.function) {
            // Not expanded here: the word and its arguments stay, known as a macro.
            SeenToken t{Kind::Word, file,      0, static_cast<std::uint32_t>(m.name.size()),
                        line,       macroIndex};
            t.begin = kMacroName;
            push(t);
            return;
        }
        // The body is tokenized again for each use. Its tokens carry offsets into m.body and the
        // macro's index, and all of them take the line of the word they replace.
        const std::vector<DescriptionToken> body = tokenizeDescription(m.body);
        for (const DescriptionToken& tok : body) {
            if (tok.kind == Kind::LineEnd)
                continue;
            const std::string_view text =
                std::string_view(m.body).substr(tok.begin, tok.end - tok.begin);
            // A word naming this same macro stays as it is, which ends direct self-reference. A
            // chain such as A to B to A stops at depth kDeepestMacro, where the remaining words
            // are pushed unexpanded. Lookups use the macros known at the time of use, not at the
            // time of definition.
            if (tok.kind == Kind::Word && depth < kDeepestMacro && text != m.name) {
                if (const auto it = defined_.find(text); it != defined_.end()) {
                    expand(it->second, file, line, depth + 1);
                    continue;
                }
            }
            push({tok.kind, file, tok.begin, tok.end, line, macroIndex});
        }
    }

    void directive(int index, const DescriptionToken& tok, std::string_view raw) {
        // The name is the run of letters after "#" and optional blanks, lowercased: "#  IfDef FOO"
        // gives name "ifdef" and args "FOO".
        const std::string line = joinedDirective(raw);
        std::size_t p = 1;
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
            ++p;
        std::size_t q = p;
        while (q < line.size() && std::isalpha(static_cast<unsigned char>(line[q])))
            ++q;
        const std::string name = lowerAscii(std::string_view(line).substr(p, q - p));
        const std::string_view args = trimmed(std::string_view(line).substr(q));
        // In a skipped branch of the description file, the directive's first line and each
        // continued line count as not kept; lineEndsIn(raw) counts the continuations.
        if (index == 0 && !active())
            for (int l = tok.line; l <= tok.line + lineEndsIn(raw); ++l)
                t_.unreadLines.push_back(l);

        // Inside a skipped branch the whole group is off, and taken is set so no later branch
        // turns on. An undecided condition reads the first branch and marks it taken, so its #else
        // is skipped.
        if (name == "ifdef" || name == "ifndef" || name == "if") {
            Condition c;
            c.file = index;
            c.line = tok.line;
            c.parentActive = active();
            if (!c.parentActive) {
                c.active = false;
                c.taken = true;
            } else {
                const std::optional<bool> value = condition(name, args);
                c.undecided = !value.has_value();
                // What cannot be decided here: the first branch is shown.
                c.active = value.value_or(true);
                c.taken = c.active;
            }
            pushDirective(index, tok);
            conditions_.push_back(c);
            return;
        }
        // Example: "#if 0" / "#elif 1" / "#else". The #if branch is off with taken false. #elif
        // evaluates 1 and turns on, setting taken. #else then gets parentActive && !taken, which
        // is false.
        if (name == "else" || name == "elif") {
            if (conditions_.empty() || conditions_.back().file != index) {
                finding(index, tok.line, "#" + name + " ohne vorangehendes #if.");
                return;
            }
            Condition& c = conditions_.back();
            if (name == "elif" && c.parentActive && !c.taken) {
                const std::optional<bool> value = condition("if", args);
                c.undecided = c.undecided || !value.has_value();
                c.active = value.value_or(true);
            } else {
                c.active = c.parentActive && !c.taken;
            }
            c.taken = c.taken || c.active;
            // The directive goes onto the stream only when the group's surroundings are read, so a
            // skipped outer group leaves no directive tokens behind.
            if (c.parentActive)
                pushDirective(index, tok);
            return;
        }
        if (name == "endif") {
            if (conditions_.empty() || conditions_.back().file != index) {
                finding(index, tok.line, "#endif ohne vorangehendes #if.");
                return;
            }
            // Pushing is decided with the parent state saved before the group is dropped.
            const bool wasRead = conditions_.back().parentActive;
            conditions_.pop_back();
            if (wasRead)
                pushDirective(index, tok);
            return;
        }
        // All other directives count only in read branches. They go onto the stream first, and
        // then #define, #undef and #include take effect; any other name is only pushed.
        if (!active())
            return;
        pushDirective(index, tok);
        if (name == "define")
            define(index, tok, raw, args);
        else if (name == "undef")
            defined_.erase(std::string(args.substr(0, identifierLength(args))));
        else if (name == "include")
            include(index, tok.line, args);
    }

    void pushDirective(int index, const DescriptionToken& tok) {
        push({Kind::Directive, index, tok.begin, tok.end, tok.line});
    }

    // Digits are accepted in first place too, so "1ABC" gives 4.
    static std::size_t identifierLength(std::string_view text) {
        std::size_t n = 0;
        while (n < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[n])) || text[n] == '_'))
            ++n;
        return n;
    }

    // Whether a macro of that name is known here; nothing for the game's
    // own macros ("__ARMA3__"), which depend on the game that reads.
    std::optional<bool> isDefined(std::string_view name) const {
        // A name defined inside an undecided branch still counts as defined. An unknown name
        // becomes undecided once an unread include came before it, because that file might define
        // it.
        if (defined_.count(std::string(name)))
            return true;
        // A macro may come from a file that was not read: game data, a mod,
        // a missing file, or any include where the description file is read alone.
        if (name.starts_with("__") || unreadInclude_)
            return std::nullopt;
        return false;
    }

    // Gives nullopt whenever the answer cannot be worked out from what was read. For #ifdef and
    // #ifndef, that includes an empty name.
    std::optional<bool> condition(const std::string& kind, std::string_view args) {
        if (kind == "ifdef" || kind == "ifndef") {
            const std::string_view name = args.substr(0, identifierLength(args));
            if (name.empty())
                return std::nullopt;
            const std::optional<bool> known = isDefined(name);
            if (!known)
                return std::nullopt;
            return kind == "ifdef" ? *known : !*known;
        }
        // "#if": a number, a macro standing for one, or defined(NAME), with "!" before.
        std::string_view e = args;
        // Examples: "!defined(FOO)" with FOO known gives true, then is negated to false. "#if
        // DEBUG", where DEBUG's body is "0", gives false. "007" is true because a non-zero digit
        // is present. Expressions such as "A > 1", and an unknown name, give nullopt.
        bool negate = false;
        while (e.starts_with('!')) {
            negate = !negate;
            e = trimmed(e.substr(1));
        }
        std::optional<bool> value;
        if (e.starts_with("defined")) {
            std::string_view rest = trimmed(e.substr(7));
            const bool paren = rest.starts_with('(');
            if (paren)
                rest = trimmed(rest.substr(1));
            const std::string_view name = rest.substr(0, identifierLength(rest));
            rest = trimmed(rest.substr(name.size()));
            // "defined" accepts either "(NAME)" or a bare NAME with nothing after it.
            if (!name.empty() && (paren ? rest == ")" : rest.empty()))
                value = isDefined(name);
        } else {
            std::string_view number = e;
            if (isIdentifier(e)) {
                const auto it = defined_.find(std::string(e));
                if (it == defined_.end())
                    return std::nullopt;
                number = trimmed(t_.macros[static_cast<std::size_t>(it->second)].body);
            }
            if (!number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                }))
                value = number.find_first_not_of('0') != std::string_view::npos;
        }
        if (!value)
            return std::nullopt;
        return negate ? !*value : *value;
    }

    void define(int index, const DescriptionToken& tok, std::string_view raw,
                std::string_view args) {
        const int line = tok.line;
        const std::size_t n = identifierLength(args);
        if (n == 0) {
            finding(index, line, "#define ohne Namen.");
            return;
        }
        MacroDefinition m;
        m.name = std::string(args.substr(0, n));
        m.file = index;
        m.line = line;
        // As with C macros, "(" must follow the name directly; for a function-like macro the body
        // keeps its parameter list.
        m.function = n < args.size() && args[n] == '(';
        m.body = std::string(trimmed(args.substr(n)));
        m.undecided = undecided();
        // A body of one word or string on the define's own line.
        const std::vector<DescriptionToken> body = tokenizeDescription(m.body);
        // plainBody is set only for a single word or string written on the directive's one
        // physical line. It holds that body's byte range in the source. Example: raw "#define
        // DELAY 5" starting at offset 100 has size 15, so end is 115 and the range is 114 to 115.
        if (!m.function && body.size() == 1 &&
            (body[0].kind == Kind::Word || body[0].kind == Kind::String) &&
            raw.find_first_of("\r\n") == std::string_view::npos && raw.ends_with(m.body)) {
            const std::size_t end = tok.begin + raw.size();
            m.plainBody = std::pair{end - m.body.size(), end};
        }
        // The stream position at which this definition comes into force.
        m.seenAt = t_.seen.size();
        t_.macros.push_back(std::move(m));
        // A redefinition points defined_ at the newest entry; earlier definitions stay in
        // t_.macros.
        defined_[t_.macros.back().name] = static_cast<int>(t_.macros.size() - 1);
    }

    void include(int index, int line, std::string_view args) {
        std::string_view written;
        // The file name is taken from between the quotes or angle brackets; a missing closing mark
        // or an empty name gives the finding below.
        if (args.size() >= 2 && (args[0] == '"' || args[0] == '<')) {
            const std::size_t close = args.find(args[0] == '"' ? '"' : '>', 1);
            if (close != std::string_view::npos)
                written = args.substr(1, close - 1);
        }
        if (written.empty()) {
            finding(index, line,
                    "Die Zeile „#include " + excerpt(args) +
                        "“ nennt keine Datei in Anführungszeichen oder spitzen Klammern.");
            return;
        }
        // Whatever the include would bring stays unknown unless it is read.
        const bool unreadBefore = unreadInclude_;
        // Set before any early return, so an include that is not read leaves later tests of
        // unknown names undecided. It is restored only when the file is actually read.
        unreadInclude_ = true;
        if (!reader_)
            return; // the description file alone: its includes are not read
        // The finding is written once, at the first include over the limit.
        if (++includes_ > kMostIncludes) {
            if (includes_ == kMostIncludes + 1)
                finding(index, line,
                        "Die Mission bindet zu viele Dateien ein; weitere Einbindungen liest "
                        "Vellmark nicht.");
            return;
        }
        const std::string including = t_.sources[static_cast<std::size_t>(index)].name;
        const IncludedFile found = reader_(including, written);
        // Only the first answer for each pair of including file and written name is kept, with the
        // bytes left out.
        if (!t_.answers.count({including, std::string(written)})) {
            IncludedFile remembered = found;
            remembered.bytes.clear(); // the bytes are the source's
            t_.answers.emplace(std::pair{including, std::string(written)}, std::move(remembered));
        }
        const std::string shown = germanQuoted(std::string(written));
        switch (found.state) {
        case IncludeState::Missing:
            finding(index, line,
                    "Die eingebundene Datei " + shown + " gibt es im Missionsordner nicht.");
            return;
        case IncludeState::OutsideMission:
            t_.outside.push_back({t_.sources[static_cast<std::size_t>(index)].name, line,
                                  "Die eingebundene Datei " + shown +
                                      " liegt außerhalb des Missionsordners (Spieldaten oder "
                                      "Mod); Vellmark liest sie nicht."});
            return;
        case IncludeState::Unreadable:
            finding(index, line,
                    "Die eingebundene Datei " + shown + " lässt sich nicht lesen" +
                        (found.reason.empty() ? "" : ": " + found.reason) + ".");
            return;
        case IncludeState::Found:
            break;
        }
        // Sources are keyed by lowercased name, so a file reached under different spellings or
        // from different files shares one source and token list. It is still read again at each
        // include.
        const std::string key = lowerAscii(found.name);
        auto known = sourceByName_.find(key);
        int target;
        if (known == sourceByName_.end()) {
            t_.sources.push_back({found.name, found.file, found.bytes});
            target = static_cast<int>(t_.sources.size() - 1);
            sourceByName_[key] = target;
            addTokens(static_cast<std::size_t>(target));
        } else {
            target = known->second;
        }
        // Example: stack_ holds the description file and a.hpp, and the target is the description
        // file. The chain then reads "description.ext → a.hpp → description.ext", with the
        // description file shown under its own name.
        if (std::find(stack_.begin(), stack_.end(), target) != stack_.end()) {
            std::string chain;
            for (int s : stack_)
                chain += t_.sources[static_cast<std::size_t>(s)].name + " → ";
            finding(index, line,
                    "Die Einbindung von " + shown + " führt im Kreis (" + chain +
                        t_.sources[static_cast<std::size_t>(target)].name +
                        "); das Spiel bricht hier ab, Vellmark liest sie nicht noch einmal.");
            return;
        }
        // Depth counts the sources on stack_, including the description file.
        if (static_cast<int>(stack_.size()) >= kDeepestInclude) {
            finding(index, line,
                    "Die Einbindungen sind hier mehr als " + std::to_string(kDeepestInclude) +
                        " Dateien tief; " + shown + " liest Vellmark nicht.");
            return;
        }
        unreadInclude_ = unreadBefore;
        stack_.push_back(target);
        file(target);
        stack_.pop_back();
    }

    MissionTree& t_;
    const IncludeReader& reader_;
    std::vector<Condition> conditions_;
    // Looked up by the words of the files as they stand, without a copy.
    struct WordHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const noexcept {
            return std::hash<std::string_view>{}(word);
        }
    };
    // Macro name, case-sensitive, to the index in t_.macros of the definition now in force. The
    // transparent WordHash together with std::equal_to<> lets find() take a string_view.
    std::unordered_map<std::string, int, WordHash, std::equal_to<>> defined_;
    // Lowercased source name to index in t_.sources.
    std::unordered_map<std::string, int> sourceByName_;
    // Sources being read, outermost first; used to detect cycles and measure depth.
    std::vector<int> stack_;
    int includes_ = 0;
    bool exhausted_ = false;
    bool unreadInclude_ = false; // an include before here was not read
};

// ---------------------------------------------------------------------------
// Classes and entries on the stream the game reads.

// Where a value after "=" ends, on the stream: up to ";", a line end, a
// comment, the end or, inside a class, the "}" that closes it. A value
// beginning with "{" is a list up to its matching "}".
struct ValueExtent {
    std::size_t begin = 0; // first token of the value, blanks passed
    std::size_t end = 0;   // after its last token that is no blank
    std::size_t next = 0;  // where reading goes on
    // The value starts with "{"; end is then past its matching "}".
    bool list = false;
    bool string = false; // one string, closed, and nothing else
    // The value starts with a string that has no closing quote on its line.
    bool unclosedString = false;
    char odd = 0; // the first "{", "}", "[", "]" or quote where it cannot be replaced whole
};

// Walks t_.seen once, building the class and entry lists of the tree, which record positions as
// indices into the stream. At the end, judge() gives a whyNot reason to each entry that cannot be
// replaced in place. It must run after the Preprocessor has filled seen, tokens and macros.
class Parser {
  public:
    explicit Parser(MissionTree& tree) : t_(tree), seen_(tree.seen) {}

    void run() {
        std::size_t i = 0;
        while ((i = nextSignificant(i)) < seen_.size()) {
            const SeenToken& tok = seen_[i];
            if (tok.kind == Kind::Directive) {
                // A directive between statements makes the enclosing class not plain.
                markOdd();
                ++i;
                continue;
            }
            // A "}" closes the innermost class, and a ";" after it is consumed with it.
            if (isPunct(i, '}')) {
                closeClass(i);
                i = afterSemicolon(i + 1);
                continue;
            }
            // Anything that is not a plain word, or is the name of a function-like macro, makes
            // the class not plain. An unclosed string that runs to the very end of the description
            // file marks the file as not closed at its end.
            if (tok.kind != Kind::Word || tok.begin == kMacroName) {
                if (tok.kind == Kind::String && !closedString(tok) && tok.file == 0 &&
                    tok.end == t_.sources[0].bytes.size())
                    t_.closedAtEnd = false;
                markOdd();
                ++i;
                continue;
            }
            const std::string_view word = t_.text(tok);
            // The size test avoids lowering every word.
            if (word.size() == 5 && lowerAscii(word) == "class") {
                i = openClass(i);
                continue;
            }
            i = statement(i, word);
        }
        if (!stack_.empty())
            t_.closedAtEnd = false;
        const std::vector<DescriptionToken>& main = t_.tokens[0];
        if (!main.empty()) {
            const DescriptionToken& last = main.back();
            const std::string_view bytes = t_.sources[0].bytes;
            if (last.kind == Kind::BlockComment &&
                (last.end - last.begin < 4 || bytes.substr(last.end - 2) != "*/"))
                t_.closedAtEnd = false;
        }
        judge();
    }

  private:
    bool closedString(const SeenToken& tok) const {
        const std::string_view s = t_.text(tok);
        // A lone quote at a line end has size 1, so it counts as unclosed, while "" counts as
        // closed.
        return s.size() >= 2 && s.back() == '"';
    }
    // Safe to call past the end of the stream, where it gives false.
    bool isPunct(std::size_t i, char c) const {
        return i < seen_.size() && seen_[i].kind == Kind::Punctuation &&
               seen_[i].begin != kMacroName && t_.text(seen_[i])[0] == c;
    }
    bool skippable(std::size_t i) const {
        const Kind k = seen_[i].kind;
        return k == Kind::Blank || k == Kind::LineEnd || k == Kind::LineComment ||
               k == Kind::BlockComment || k == Kind::ByteOrderMark;
    }
    std::size_t nextSignificant(std::size_t i) const {
        while (i < seen_.size() && skippable(i))
            ++i;
        return i;
    }
    std::size_t nextNonBlank(std::size_t i) const {
        while (i < seen_.size() && seen_[i].kind == Kind::Blank)
            ++i;
        return i;
    }
    // Past blanks and block comments.
    std::size_t nextOnLine(std::size_t i) const {
        // This stops at a line end or a line comment, so it finds what follows on the same line.
        while (i < seen_.size() &&
               (seen_[i].kind == Kind::Blank || seen_[i].kind == Kind::BlockComment))
            ++i;
        return i;
    }
    // Gives a dotted, lowercased path: key "Respawn" inside class Header gives "header.respawn".
    std::string pathHere(std::string_view key) const {
        if (stack_.empty())
            return lowerAscii(key);
        return t_.classes[static_cast<std::size_t>(stack_.back())].path + "." + lowerAscii(key);
    }
    void markOdd() {
        if (!stack_.empty())
            t_.classes[static_cast<std::size_t>(stack_.back())].onlyPlain = false;
    }
    // Without a ";", i is returned unchanged, so the main loop reads any comments or line ends
    // there again.
    std::size_t afterSemicolon(std::size_t i) const {
        const std::size_t j = nextSignificant(i);
        return isPunct(j, ';') ? j + 1 : i;
    }

    void closeClass(std::size_t i) {
        if (stack_.empty()) {
            // A "}" with no open class is recorded by its stream index.
            t_.strayClosings.push_back(i);
            return;
        }
        ClassNode& c = t_.classes[static_cast<std::size_t>(stack_.back())];
        c.close = i;
        // end lies past "}" or past the ";" that follows it; the closed class counts as one
        // statement of its parent.
        c.end = i + 1;
        const std::size_t j = nextSignificant(i + 1);
        if (isPunct(j, ';')) {
            c.end = j + 1;
            c.semicolon = true;
        }
        stack_.pop_back();
        if (!stack_.empty())
            ++t_.classes[static_cast<std::size_t>(stack_.back())].statements;
    }

    std::size_t openClass(std::size_t i) {
        const std::size_t classToken = i;
        std::size_t j = nextSignificant(i + 1);
        // "class" without a plain word after it is recorded as a declaration with an empty name.
        if (j >= seen_.size() || seen_[j].kind != Kind::Word || seen_[j].begin == kMacroName) {
            markOdd();
            t_.declarations.push_back({i, std::string()});
            return i + 1;
        }
        const std::string spelt(t_.text(seen_[j]));
        std::string name = lowerAscii(spelt);
        j = nextSignificant(j + 1);
        // A base class, ": Base", is skipped as one word.
        if (isPunct(j, ':')) {
            j = nextSignificant(j + 1);
            if (j < seen_.size() && seen_[j].kind == Kind::Word)
                j = nextSignificant(j + 1);
        }
        // Reading resumes at j, the first token that is not "{".
        if (!isPunct(j, '{')) {
            markOdd(); // a class named only: "class Foo;"
            t_.declarations.push_back({classToken, spelt});
            if (!stack_.empty())
                ++t_.classes[static_cast<std::size_t>(stack_.back())].statements;
            return j;
        }
        std::string parentPath;
        if (!stack_.empty())
            parentPath = t_.classes[static_cast<std::size_t>(stack_.back())].path;
        // The path of a top-level class "weapon" reads as "weapons"; the spelt name is kept as
        // written.
        if (parentPath.empty() && name == "weapon")
            name = "weapons";
        ClassNode c;
        c.path = parentPath.empty() ? name : parentPath + "." + name;
        c.name = spelt;
        c.file = seen_[classToken].file;
        c.line = seen_[classToken].line;
        c.begin = classToken;
        c.open = j;
        // A branch the mission's own macros decide is what the game reads;
        // only one that depends on the game is no place for an edit.
        c.conditional = seen_[classToken].undecided;
        // The class is conditional if its "class" word was undecided or if any enclosing class is
        // conditional.
        c.parent = stack_.empty() ? -1 : stack_.back();
        if (c.parent >= 0)
            c.conditional =
                c.conditional || t_.classes[static_cast<std::size_t>(c.parent)].conditional;
        t_.classes.push_back(std::move(c));
        stack_.push_back(static_cast<int>(t_.classes.size() - 1));
        return j + 1;
    }

    ValueExtent valueAt(std::size_t from, bool insideClass) const {
        ValueExtent v;
        // Blanks after the start are passed, and end stays at the last non-blank token, so
        // trailing blanks are never part of the value.
        std::size_t p = nextNonBlank(from);
        v.begin = v.end = p;
        auto note = [&v](char c) {
            if (!v.odd)
                v.odd = c;
        };
        // The loop counts braces to the one that matches; an unmatched list runs to the end of the
        // stream.
        if (isPunct(p, '{')) {
            v.list = true;
            int depth = 0;
            while (p < seen_.size()) {
                const bool open = isPunct(p, '{');
                const bool close = isPunct(p, '}');
                ++p;
                if (open)
                    ++depth;
                else if (close && --depth == 0)
                    break;
            }
            v.end = p;
        } else if (p < seen_.size() && seen_[p].kind == Kind::String) {
            const bool closed = closedString(seen_[p]);
            ++p;
            v.end = p;
            v.string = closed;
            v.unclosedString = !closed;
        }
        const bool plain = v.end == v.begin;
        // Values other than lists and strings end at ";", a line end, a comment or a directive.
        // The closing "}" also ends them, but only inside a class; at top level that "}" becomes
        // part of the value and is noted as odd.
        while (p < seen_.size()) {
            const SeenToken& tok = seen_[p];
            if (isPunct(p, ';') || tok.kind == Kind::LineEnd || tok.kind == Kind::LineComment ||
                tok.kind == Kind::BlockComment || tok.kind == Kind::Directive ||
                (insideClass && isPunct(p, '}')))
                break;
            if (tok.kind == Kind::Blank) {
                ++p;
                continue;
            }
            // Anything after a list or a string spoils it. For example, in 'title = "A" + "B";'
            // the "+" clears string and notes a quote.
            if (!plain) {
                v.string = false;
                note(v.list ? '{' : '"');
            }
            // In a plain value, a string or bracket is noted: "x = a[1];" notes "[".
            if (tok.kind == Kind::String)
                note('"');
            else if (isPunct(p, '{') || isPunct(p, '}') || isPunct(p, '[') || isPunct(p, ']'))
                note(t_.text(tok)[0]);
            ++p;
            v.end = p;
        }
        v.next = p;
        return v;
    }

    // "key = value;", "key[] = {...};" or a stray word.
    std::size_t statement(std::size_t i, std::string_view word) {
        EntryNode e;
        e.key = std::string(word);
        e.file = seen_[i].file;
        e.line = seen_[i].line;
        e.begin = i;
        e.classIndex = stack_.empty() ? -1 : stack_.back();
        // Comments may stand between the key and "="; a line end there
        // spreads the entry over lines.
        std::size_t j = nextOnLine(i + 1);
        bool split = false;
        // A line end between key and "=" spreads the entry over lines; nextSignificant then also
        // passes further comments and line ends.
        if (j < seen_.size() && seen_[j].kind == Kind::LineEnd) {
            split = true;
            j = nextSignificant(j);
        }
        bool array = false;
        // Accepts "key[]" and also "key[" on its own before "=".
        if (isPunct(j, '[')) {
            markOdd();
            array = true;
            std::size_t k = nextNonBlank(j + 1);
            if (isPunct(k, ']'))
                k = nextNonBlank(k + 1);
            j = k;
        }
        if (!isPunct(j, '=')) {
            markOdd();
            // For a stray word such as "foo;", reading resumes at j (the ";" here), never behind i
            // + 1.
            const std::size_t next = j > i + 1 ? j : i + 1;
            t_.strays.push_back(i);
            return next;
        }
        // The value begins after blanks and comments, on a later line where
        // nothing else follows "=" on its own (the game drops comments and
        // reads line ends as blanks).
        std::size_t k0 = nextSignificant(j + 1);
        // k0 differs from nextOnLine when a line end or line comment lies between. If the later
        // line starts with "}", a directive or "class", that belongs to what follows, and the
        // value comes out empty at the end of the "=" line.
        if (k0 != nextOnLine(j + 1) && k0 < seen_.size() &&
            (isPunct(k0, '}') || seen_[k0].kind == Kind::Directive ||
             lowerAscii(t_.text(seen_[k0])) == "class"))
            k0 = nextOnLine(
                j + 1); // nothing on the line: no value, and what follows is read on its own
        const ValueExtent v = valueAt(k0, !stack_.empty());
        // valueTokens counts the value's non-blank tokens. oneFile holds when the key and every
        // value token come from the key's file, none from a macro, each starting where the
        // previous one ended. The value is then one unbroken run of bytes, blanks included.
        int valueTokens = 0;
        bool macro = false;
        bool oneFile = seen_[i].macro < 0;
        for (std::size_t k = v.begin; k < v.end; ++k) {
            if (seen_[k].kind != Kind::Blank)
                ++valueTokens;
            macro = macro || seen_[k].macro >= 0;
            oneFile = oneFile && seen_[k].file == e.file && seen_[k].macro < 0 &&
                      (k == v.begin || seen_[k].begin == seen_[k - 1].end);
        }
        // A list reaching the end of the stream leaves the file closed only if its last token is
        // "}": "a[] = {1,2" at the end clears closedAtEnd.
        if (v.list && v.next >= seen_.size())
            t_.closedAtEnd = t_.closedAtEnd && v.end > v.begin && isPunct(v.end - 1, '}');
        e.valueBegin = v.begin;
        e.valueEnd = v.end;
        e.quoted = valueTokens > 0 && seen_[v.begin].kind == Kind::String;
        e.array = array || v.list;
        e.fromMacro = macro;
        e.end = v.end;
        // The ";" is looked for past blanks and block comments on the same line; k, the return
        // value, lies past it or at the value's stop.
        std::size_t after = nextOnLine(v.next);
        std::size_t k = v.next;
        if (isPunct(after, ';')) {
            e.semicolon = true;
            e.end = after + 1;
            k = after + 1;
        }
        e.path = pathHere(word);
        e.spanFile = e.file;
        // Remembered for plainMacro, which checks the key's own undecided flag.
        i_ = i;
        // The span is the value's byte range in the key's file. An empty value gets a zero-length
        // range at the offset of the token where it would start, or at the last token's start when
        // the stream ends there.
        if (oneFile && v.end > v.begin)
            e.span = std::pair{seen_[v.begin].begin, seen_[v.end - 1].end};
        else if (oneFile)
            e.span = std::pair{seen_[v.begin < seen_.size() ? v.begin : v.begin - 1].begin,
                               seen_[v.begin < seen_.size() ? v.begin : v.begin - 1].begin};
        // The value as the game reads it.
        std::string raw;
        for (std::size_t p = v.begin; p < v.end; ++p)
            raw += t_.text(seen_[p]);
        // Closed strings lose both quotes, unclosed ones only the first, and doubled quotes become
        // one. For example, "say ""hi""" (with its outer quotes) becomes say "hi". Lists and odd
        // values keep their raw text.
        if (!e.array && (v.string || (v.unclosedString && !v.odd))) {
            const std::size_t innerEnd = v.string ? raw.size() - 1 : raw.size();
            std::string inner;
            for (std::size_t p = 1; p < innerEnd; ++p) {
                inner += raw[p];
                if (raw[p] == '"' && p + 1 < innerEnd && raw[p + 1] == '"')
                    ++p;
            }
            raw = std::move(inner);
        }
        // Decoded by the encoding detected for the key's file.
        e.value = t_.utf8(e.file, raw);
        // Any C0 control byte or DEL in the decoded value, such as a tab inside a string, sets
        // control.
        e.control = std::any_of(e.value.begin(), e.value.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });

        // plainMacro runs after the span above is set and replaces it with the #define's body
        // range when it accepts. The first matching reason below wins; for example, a list inside
        // #if is reported as a list. An empty whyNot means the entry can be replaced in place.
        const bool fromDefine =
            macro && !split && !e.array && !v.odd && plainMacro(e, v, valueTokens);
        if (split)
            e.whyNot = "ist über mehrere Zeilen verteilt";
        else if (e.array)
            e.whyNot = "ist eine Liste";
        else if (v.odd)
            e.whyNot = "hat einen Wert, den Vellmark nicht als Ganzes ersetzen kann (darin steht " +
                       (v.odd == '"' ? std::string("ein Anführungszeichen")
                                     : germanQuoted(std::string(1, v.odd))) +
                       ")";
        else if (macro && !fromDefine)
            e.whyNot = "hat seinen Wert aus einem Makro" + macroPlace(v);
        else if (valueTokens > 0 && (t_.text(seen_[v.begin]).starts_with("__EVAL") ||
                                     t_.text(seen_[v.begin]).starts_with("__EXEC")))
            e.whyNot = "wird vom Spiel berechnet (__EVAL oder __EXEC)";
        else if (valueTokens != 1)
            e.whyNot = valueTokens == 0 ? "hat keinen Wert"
                                        : "hat einen zusammengesetzten Wert (Ausdruck oder Makro)";
        else if (seen_[i].undecided ||
                 (e.classIndex >= 0 &&
                  t_.classes[static_cast<std::size_t>(e.classIndex)].conditional))
            e.whyNot = "steht zwischen #if und #endif";
        else if (!oneFile && !fromDefine)
            e.whyNot = "ist über mehrere Dateien verteilt";
        else if (e.quoted && !v.string)
            e.whyNot = "hat einen Text ohne schließendes Anführungszeichen";
        else if (!e.quoted) {
            // A single unquoted word starting with "__", or holding "(", is taken as a macro.
            // Words can hold "(", since the tokenizer does not split on it.
            const std::string_view value = t_.text(seen_[v.begin]);
            if (value.starts_with("__") || value.find('(') != std::string_view::npos)
                e.whyNot = "hat seinen Wert aus einem Makro";
        }
        if (!stack_.empty())
            ++t_.classes[static_cast<std::size_t>(stack_.back())].statements;
        // Only entries at top level, outside any #if and in the description file, can become
        // lastTopEntry.
        const bool top = stack_.empty() && !seen_[i].conditional && e.file == 0;
        t_.entries.push_back(std::move(e));
        if (top)
            topCandidates_.push_back(t_.entries.size() - 1);
        return k;
    }

    // A value that is the one word of a macro read only here, defined on a
    // line of its own where the game surely reads it: edited in that line.
    bool plainMacro(EntryNode& e, const ValueExtent& v, int valueTokens) const {
        // Beyond a single value token, the macro must be used exactly once in the whole stream
        // (nested uses count) and have a plainBody. Neither its #define nor the key may lie in an
        // undecided branch. On success, e.span and e.spanFile point at the body in the #define
        // line.
        if (valueTokens != 1 || v.odd)
            return false;
        std::size_t k = v.begin;
        while (k < v.end && seen_[k].kind == Kind::Blank)
            ++k;
        if (k >= v.end || seen_[k].macro < 0)
            return false;
        const MacroDefinition& m = t_.macros[static_cast<std::size_t>(seen_[k].macro)];
        if (!m.plainBody || m.uses != 1 || m.undecided || seen_[i_].undecided)
            return false;
        e.span = m.plainBody;
        e.spanFile = m.file;
        return true;
    }

    // " (#define WF_DELAY in version.sqf, Zeile 3)" for the first macro of a value.
    std::string macroPlace(const ValueExtent& v) const {
        // t_.where leaves out the file name when the #define is in the description file.
        for (std::size_t k = v.begin; k < v.end; ++k)
            if (seen_[k].macro >= 0) {
                const MacroDefinition& m = t_.macros[static_cast<std::size_t>(seen_[k].macro)];
                return " (" + germanQuoted("#define " + m.name) + ", " + t_.where(m.file, m.line) +
                       ")";
            }
        return {};
    }

    // Duplicates are counted by full path, so two "respawn" entries at top level are both flagged,
    // unless an earlier reason is already set.
    void judge() {
        std::unordered_map<std::string, int> seen;
        for (const EntryNode& e : t_.entries)
            ++seen[e.path];
        // Entries are in stream order, so the last top-level candidate whose path is a known field
        // becomes lastTopEntry.
        for (EntryNode& e : t_.entries)
            if (seen[e.path] > 1 && e.whyNot.empty())
                e.whyNot = "ist mehrfach gesetzt";
        for (std::size_t index : topCandidates_)
            if (fieldAtPath(t_.entries[index].path))
                t_.lastTopEntry = index;
        // Two spellings of one key (minPlayer and minPlayers) count as twice.
        for (const FieldInfo& f : descriptionFields()) {
            // For a field known under several paths, the counts of all its paths are added up. For
            // example, one "minplayer" and one "minplayers" give 2, and both are flagged.
            if (f.paths.size() < 2)
                continue;
            int found = 0;
            for (const std::string& p : f.paths)
                found += seen.count(p) ? seen[p] : 0;
            if (found > 1)
                for (EntryNode& e : t_.entries)
                    if (std::find(f.paths.begin(), f.paths.end(), e.path) != f.paths.end() &&
                        e.whyNot.empty())
                        e.whyNot = "ist mehrfach gesetzt";
        }
    }

    MissionTree& t_;
    // Indices stored in classes and entries refer to this stream.
    const std::deque<SeenToken>& seen_;
    std::size_t i_ = 0; // the key of the entry being read
    // Indices into t_.classes of the classes now open, innermost last.
    std::vector<int> stack_;
    // Indices into t_.entries.
    std::vector<std::size_t> topCandidates_;
};

} // namespace

// Lowers byte by byte through std::tolower, so under the default C locale only A to Z change and
// UTF-8 bytes stay as they are.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Cuts at longest bytes, stepping back over UTF-8 continuation bytes (10xxxxxx) so that no
// character is split. Example: with longest 5 and "é" at bytes 4 and 5, byte 5 is a continuation,
// so the cut moves to 4 and "abcd…" results.
std::string excerpt(std::string_view text, std::size_t longest) {
    if (text.size() <= longest)
        return std::string(text);
    std::size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "…";
}

// CRLF, a lone CR and a lone LF each count once: "a\r\nb\rc\n" gives 3.
int lineEndsIn(std::string_view text) {
    int n = 0;
    for (std::size_t p = 0; p < text.size(); ++p)
        if (text[p] == '\n' || (text[p] == '\r' && (p + 1 >= text.size() || text[p + 1] != '\n')))
            ++n;
    return n;
}

std::string_view MissionTree::text(const SeenToken& t) const {
    // A macro token is read from the macro: its name for kMacroName, otherwise a slice of its
    // body. Other tokens are slices of their source's bytes.
    if (t.macro >= 0) {
        const MacroDefinition& m = macros[static_cast<std::size_t>(t.macro)];
        if (t.begin == kMacroName)
            return m.name;
        return std::string_view(m.body).substr(t.begin, t.end - t.begin);
    }
    return std::string_view(sources[static_cast<std::size_t>(t.file)].bytes)
        .substr(t.begin, t.end - t.begin);
}

// Places in the description file show only the line; other files are named first.
std::string MissionTree::where(int file, int line) const {
    const std::string zeile = "Zeile " + std::to_string(line);
    if (file == 0)
        return zeile;
    return sources[static_cast<std::size_t>(file)].name + ", " + zeile;
}

std::string MissionTree::utf8(int file, std::string_view bytes) const {
    if (windows1252[static_cast<std::size_t>(file)])
        return platform::fromWindows1252(bytes);
    return std::string(bytes);
}

// The order matters: the Parser reads the seen stream, macros and token lists that the
// Preprocessor fills. sources[0] must already hold the description file. An empty reader means
// includes are not followed.
void buildMissionTree(MissionTree& tree, const IncludeReader& reader) {
    tree.includesFollowed = static_cast<bool>(reader);
    Preprocessor(tree, reader).run();
    Parser(tree).run();
}

// Splits text into tokens with byte offsets and starting line numbers; concatenating every token
// gives back the text. Offsets are 32-bit.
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
    // Counts CRLF, a lone CR or a lone LF as one line; used for block comments, which may span
    // lines.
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
            // CRLF forms a single LineEnd token.
            pos += c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
            ++line;
            tokens.push_back({Kind::LineEnd, static_cast<std::uint32_t>(begin),
                              static_cast<std::uint32_t>(pos), startLine});
            lineStartOnlyBlanks = true;
            continue;
        } else if (text.substr(pos, 2) == "//") {
            // A line comment stops before its line end, which becomes a token of its own.
            while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r')
                ++pos;
            kind = Kind::LineComment;
        } else if (text.substr(pos, 2) == "/*") {
            // An unclosed block comment runs to the end of the text; its lines are counted so the
            // next token's line is right.
            const std::size_t close = text.find("*/", pos + 2);
            pos = close == std::string_view::npos ? text.size() : close + 2;
            countLines(begin, pos);
            kind = Kind::BlockComment;
        } else if (c == '#' && lineStartOnlyBlanks) {
            // A preprocessor line, continued by a backslash at its end.
            while (pos < text.size()) {
                // A "#" starts a directive only when nothing but blanks precede it on the line; a
                // comment before it clears that. A backslash before a line end continues the
                // directive, which spans all its lines and keeps its first line number.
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
            // A doubled quote stays inside the string, so '"a""b"' is one token. A string also
            // ends at its line end, unclosed.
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
            // Everything else runs to endsWord, so "a+b" and "f(x)" are each one word.
            ++pos;
            while (pos < text.size() && !endsWord(text, pos))
                ++pos;
            kind = Kind::Word;
        }
        tokens.push_back(
            {kind, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(pos), startLine});
        // Any token other than a blank, comments included, means a later "#" on this line starts
        // no directive.
        if (kind != Kind::Blank)
            lineStartOnlyBlanks = false;
    }
    return tokens;
}

} // namespace builder
