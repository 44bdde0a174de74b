// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one syntax tree of a mission, for the builder's core alone.
//
// Every file is cut into a lossless list of tokens (joined, they give the
// file). The preprocessor walks them as the game does: an #include puts the
// included file's tokens where it stands, #define/#undef keep the macros,
// #if/#ifdef/#ifndef/#else/#endif leave out the branches the game does not
// read, and a word that names a macro stands for the macro's text. What comes
// out is the stream of tokens the game reads, each with the file and bytes it
// comes from. The classes and entries are found on that stream once; the
// reader, the editor and the check all query them, and an edit replaces byte
// spans of the files the values stand in.

#include "builder/core/DescriptionEdit.h"
#include "builder/core/DescriptionFields.h"
#include "builder/core/Mission.h"
#include "builder/core/MissionFiles.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Small pieces the tree, the reader, the editor and the check share.
std::string lowerAscii(std::string_view text);
// A message's quote of a piece of a file: cut after `longest` bytes, never
// inside a character, with "…".
std::string excerpt(std::string_view text, std::size_t longest = 80);
// The line ends in `text` (LF, CR LF or a lone CR, each once).
int lineEndsIn(std::string_view text);

// One token of what the game reads, with where it comes from.
// The begin of a token that stands for a macro's name itself.
inline constexpr std::uint32_t kMacroName = static_cast<std::uint32_t>(-1);

// Twenty-four bytes a token: a large mission reads a million of them.
struct SeenToken {
    DescriptionTokenKind kind = DescriptionTokenKind::Word;
    int file = 0;            // index into the sources
    std::uint32_t begin = 0; // bytes in that file (or in the macro's text)
    std::uint32_t end = 0;
    int line = 1;             // line in that file
    int macro = -1;           // the #define whose text this is; -1 where it stands in the file
    bool conditional = false; // between #if.. and #endif
    bool undecided = false;   // in a branch whose condition cannot be decided here
};

struct MacroDefinition {
    std::string name;
    int file = 0;
    int line = 1;
    std::string body;       // the text after the name, continuation lines joined
    bool function = false;  // "#define NAME(a, b) ..."
    bool undecided = false; // defined in a branch that depends on the game
    int uses = 0;           // how often the game reads it
    std::size_t seenAt = 0; // how far the stream had come at the #define
    // Where the body stands in its file, when it is one word or string on
    // one line: a value taken from it once may be edited there.
    std::optional<std::pair<std::size_t, std::size_t>> plainBody;
};

// A class "class Name : Base { ... };".
struct ClassNode {
    std::string
        path; // lower case, "header", "cfgfunctions.weapons"; "weapon" at the top is "weapons"
    std::string name; // as spelt
    int file = 0;
    int line = 1;
    std::size_t begin = kNone; // seen index of "class"
    std::size_t open = kNone;  // of "{"
    std::size_t close = kNone; // of "}"; kNone when never closed
    std::size_t end = kNone;   // after "}" and its ";"
    bool semicolon = false;    // "};"
    bool conditional = false;
    int parent = -1;
    int statements = 0;    // entries and classes directly inside
    bool onlyPlain = true; // nothing inside but blanks, line ends and entries
};

// An entry "key = value;" or "key[] = {...};".
struct EntryNode {
    std::string path; // lower case, with the class path before it
    std::string key;  // as spelt
    int file = 0;
    int line = 1;
    std::size_t begin = 0;      // seen index of the key
    std::size_t end = 0;        // after the statement (its ";" when it has one)
    std::size_t valueBegin = 0; // seen indices of the value, blanks around it left out
    std::size_t valueEnd = 0;
    bool array = false;  // "key[]" or a value in braces
    bool quoted = false; // the value is one string
    bool semicolon = false;
    bool fromMacro = false; // the value holds a macro's text
    std::string whyNot;     // empty when the value can be replaced in its file
    int classIndex = -1;
    // The value's bytes where it stands in one piece of one file: in the
    // entry's own file, or in the #define line it is read from.
    std::optional<std::pair<std::size_t, std::size_t>> span;
    int spanFile = 0;
    std::string value;    // as the game reads it, UTF-8, strings without their quotes
    bool control = false; // the value holds a control character
};

// A key of the form in a branch the game does not read.
struct UnreadKey {
    std::string key; // lower case
    int file = 0;
    int line = 1;
};

class MissionTree {
  public:
    std::vector<MissionSource> sources;
    std::vector<std::vector<DescriptionToken>> tokens; // per source
    std::vector<bool> windows1252;                     // per source: its code page
    // In blocks: growing never copies what is there, and a large mission
    // takes no second buffer of its size while it is read.
    std::deque<SeenToken> seen;
    std::vector<MacroDefinition> macros;
    std::vector<ClassNode> classes;
    std::vector<EntryNode> entries;
    std::vector<UnreadKey> unreadKeys;
    // What the preprocessor found: missing includes, cycles, macros used
    // before their #define, directives it cannot decide.
    std::vector<MissionFinding> preprocessor;
    std::vector<std::size_t> preprocessorAt; // for each: how far the stream had come
    // Lines of the description file that hold something outside the tokens
    // the game reads (branches left out), for the reader's count.
    std::vector<int> unreadLines;
    // Where the last entry the form knows ends at the top level of the
    // description file, outside any #if; and whether nothing is left open
    // at the end.
    std::optional<std::size_t> lastTopEntry;
    bool closedAtEnd = true;
    bool includesFollowed = false;
    // How each include was answered, by the including file's name and the
    // name as written, so the mission can be read again from edited bytes.
    std::map<std::pair<std::string, std::string>, IncludedFile> answers;

    // Pieces of the stream the reader names: words that start no entry,
    // "}" that closes no class, "class Name;" without a body (its name;
    // empty where no name follows "class").
    std::vector<std::size_t> strays;
    std::vector<std::size_t> strayClosings;
    struct Declaration {
        std::size_t at;
        std::string name;
    };
    std::vector<Declaration> declarations;
    // Includes of game data or a mod, which are not read.
    std::vector<MissionFinding> outside;

    // A token's bytes: in its file, or in the text of the macro it comes from.
    std::string_view text(const SeenToken& t) const;
    // "Zeile 3" in the description file, "Rsc/Header.hpp, Zeile 3" in another.
    std::string where(int file, int line) const;
    // A value's text in UTF-8 from file `file`.
    std::string utf8(int file, std::string_view bytes) const;
};

// Where the preprocessor gets an included file: nothing to leave includes
// unread.
using IncludeReader =
    std::function<IncludedFile(std::string_view includingName, std::string_view written)>;

// Fills `tree` from its sources[0] (and what `reader` gives for includes).
void buildMissionTree(MissionTree& tree, const IncludeReader& reader);

// The reader and the editor over a tree.
ReadDescription readTree(const MissionTree& tree);
Result<MissionEdit> editTree(const MissionTree& tree, const MissionSettings& before,
                             const MissionSettings& after, MissionKind kind);
std::vector<MissionFinding> checkTree(const MissionTree& tree);
// The check's findings of a class or key defined twice in one scope.
std::vector<MissionFinding> definedTwice(const MissionTree& tree);

} // namespace builder
