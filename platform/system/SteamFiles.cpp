// SPDX-License-Identifier: GPL-3.0-or-later
// Steam's key-value text, as in libraryfolders.vdf and appmanifest_*.acf.

#include "platform/system/SteamFiles.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// One entry of Steam's key-value text: `"key" "value"` or `"key" { ... }`.
struct KeyValue {
    // The name as read, with backslash escapes undone; lookups compare it without regard to ASCII
    // case.
    std::string key;
    std::string value;
    std::vector<KeyValue> children;
    // True when the key was followed by an opening brace, so an empty block still counts as a
    // block; find() tells blocks from text values by this flag.
    bool block = false;
};

class KeyValueReader {
  public:
    explicit KeyValueReader(std::string_view text) : text_(text) {}

    // Reads entries until the end of the text or a closing brace.
    std::vector<KeyValue> readBlock(int depth = 0) {
        std::vector<KeyValue> entries;
        // Each pass reads one key token and then its value token.
        while (true) {
            Token key = next();
            // A closing brace ends this block, and its token is used up here, so the caller
            // resumes after it.
            if (key.kind == Token::End || key.kind == Token::Close)
                return entries;
            if (key.kind == Token::Open) {
                // A block without a key: read past it.
                if (depth < kMaxDepth)
                    readBlock(depth + 1);
                continue;
            }
            KeyValue entry;
            entry.key = std::move(key.text);
            Token value = next();
            if (value.kind == Token::Open) {
                entry.block = true;
                if (depth < kMaxDepth)
                    entry.children = readBlock(depth + 1);
            } else if (value.kind == Token::Text) {
                entry.value = std::move(value.text);
            } else {
                entries.push_back(std::move(entry));
                return entries;
            }
            entries.push_back(std::move(entry));
        }
    }

  private:
    static constexpr int kMaxDepth = 64;

    struct Token {
        enum Kind { Text, Open, Close, End } kind = End;
        std::string text;
    };

    // Skips white space, "//" comments up to the newline, and bracketed conditions up to "]" or
    // the end of the line.
    void skipSpaceAndComments() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    ++pos_;
            } else if (c == '[') {
                // A condition such as [$WIN32] after a value: not part of the data.
                while (pos_ < text_.size() && text_[pos_] != ']' && text_[pos_] != '\n')
                    ++pos_;
                // Steps past the "]" or the newline that stopped the scan.
                if (pos_ < text_.size())
                    ++pos_;
            } else {
                return;
            }
        }
    }

    Token next() {
        skipSpaceAndComments();
        if (pos_ >= text_.size())
            return {};
        const char c = text_[pos_];
        if (c == '{') {
            ++pos_;
            return {Token::Open, {}};
        }
        if (c == '}') {
            ++pos_;
            return {Token::Close, {}};
        }
        // Anything else is text: either quoted, or a bare word.
        Token token{Token::Text, {}};
        if (c == '"') {
            ++pos_;
            while (pos_ < text_.size() && text_[pos_] != '"') {
                char ch = text_[pos_++];
                if (ch == '\\' && pos_ < text_.size()) {
                    const char escaped = text_[pos_++];
                    // Only \n and \t become control characters; any other escaped character stands
                    // for itself, so the file's "D:\\SteamLibrary" gives D:\SteamLibrary and \"
                    // gives a quote inside the text.
                    ch = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                }
                token.text += ch;
            }
            // An unclosed quote takes the rest of the text as its token.
            if (pos_ < text_.size())
                ++pos_; // the closing quote
            return token;
        }
        while (pos_ < text_.size()) {
            const char ch = text_[pos_];
            // A bare word ends at white space, a brace or a quote; a "/" or "[" inside it stays
            // part of the word.
            if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '{' || ch == '}' ||
                ch == '"')
                break;
            token.text += ch;
            ++pos_;
        }
        return token;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Byte-by-byte comparison that ignores ASCII case: "Path" matches "path".
bool sameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Only decimal digits, with no sign: "1" passes; "" and "-1" do not.
bool isNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// Returns the first entry of the wanted kind with that key; later entries with the same key are
// never seen.
const KeyValue* find(const std::vector<KeyValue>& entries, std::string_view key, bool block) {
    for (const KeyValue& entry : entries) {
        if (entry.block == block && sameKey(entry.key, key))
            return &entry;
    }
    return nullptr;
}

} // namespace

std::vector<std::string> parseLibraryFolders(std::string_view vdf) {
    const std::vector<KeyValue> top = KeyValueReader(vdf).readBlock();
    std::vector<std::string> folders;
    // Every top-level block is searched, whatever its name.
    for (const KeyValue& root : top) {
        if (!root.block)
            continue;
        for (const KeyValue& entry : root.children) {
            // Newer form: "0" { "path" "C:\\Steam" ... }; a block with a key of any kind counts,
            // and one without a non-empty "path" adds nothing.
            if (entry.block) {
                if (const KeyValue* path = find(entry.children, "path", false);
                    path && !path->value.empty())
                    folders.push_back(path->value);
            } else if (isNumber(entry.key) && !entry.value.empty()) {
                folders.push_back(entry.value); // the older form: "1" "D:\\SteamLibrary"
            }
        }
    }
    return folders;
}

bool isOlderLibraryFoldersForm(std::string_view vdf) {
    const std::vector<KeyValue> top = KeyValueReader(vdf).readBlock();
    // Only the first top-level block decides.
    const auto root = std::find_if(top.begin(), top.end(), [](const KeyValue& kv) { return kv.block; });
    // An empty block also counts as the older form; text with no block at all does not.
    return root != top.end() &&
           std::none_of(root->children.begin(), root->children.end(),
                        [](const KeyValue& entry) { return entry.block; });
}

std::string parseInstallDir(std::string_view acf) {
    const std::vector<KeyValue> top = KeyValueReader(acf).readBlock();
    for (const KeyValue& root : top) {
        if (!root.block)
            continue;
        // The first top-level block holding an "installdir" text value wins; nested blocks are not
        // searched.
        if (const KeyValue* dir = find(root.children, "installdir", false))
            return dir->value;
    }
    return {};
}

} // namespace platform
