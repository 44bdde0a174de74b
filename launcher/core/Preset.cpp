// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/core/Preset.h"

#include "launcher/core/CreatorDlc.h"
#include "launcher/core/Text.h"
#include "launcher/core/Workshop.h"

#include "platform/system/FileRead.h"
#include "platform/system/FileReplace.h"
#include "platform/system/Paths.h"
#include "platform/system/Utf8.h"
#include "platform/system/Windows1252.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>

namespace launcher {

namespace {

using detail::germanQuoted;

#include "HtmlEntities.inc"

// The text of a named character reference (without "&" and ";"), from the
// whole table of HTML; nothing for a name HTML does not know.
std::optional<std::string_view> namedReference(std::string_view name) {
    // Binary search, so kHtmlEntities must be sorted by name in the byte order that
    // std::string_view's < uses; if it is not, names in the table can be missed.
    const auto* end = std::end(kHtmlEntities);
    const auto* found =
        std::lower_bound(std::begin(kHtmlEntities), end, name,
                         [](const std::pair<std::string_view, std::string_view>& entry,
                            std::string_view wanted) { return entry.first < wanted; });
    // lower_bound lands on the first entry not less than the name, and only an exact match counts.
    // A name like "ampx" reaches an entry whose name differs, so it gives nothing.
    if (found == end || found->first != name)
        return std::nullopt;
    return found->second;
}

// The longest name among them: "CounterClockwiseContourIntegral".
constexpr std::size_t kLongestReference = 31;

// These are the ASCII blanks HTML separates tokens with. The no-break space is not one of them
// here, though collapsed treats it as a blank in names.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Letters, digits and "-", ":" and "_" make up tag and attribute names. markup refuses "-" and ":"
// as a first character, so "<-" and "<:" stay text.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == ':' || c == '_';
}

// Lowers ASCII letters only. Bytes of a multi-byte UTF-8 sequence are all 0x80 or above, so they
// pass unchanged and no character is broken.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Returns a lowered copy. Tag and attribute names are stored this way, so lookups elsewhere must
// use small letters.
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// Texts of different lengths never match. Used for "</style" against the page and for mod names
// against list entries, both compared by ASCII case only.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// An empty text is not a number, so a query pair like "id=" with nothing after it yields no item
// id.
bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A numbered reference from 128 to 159 means the character of Windows-1252
// at that place, as HTML reads it (pages written for that code page number
// "€" as &#128;); the five places Windows-1252 leaves empty stay as numbered.
char32_t windows1252Reference(char32_t cp) {
    // Indexed by cp - 0x80, so the 32 places cover exactly 0x80 to 0x9F.
    static constexpr char32_t kHigh[32] = {
        0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6,  0x2030, 0x160,
        0x2039, 0x152,  0x8D,   0x17D,  0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
    // Values outside 128 to 159 pass through unchanged; for example 233 from "&#233;" stays
    // U+00E9.
    return cp >= 0x80 && cp <= 0x9F ? kHigh[cp - 0x80] : cp;
}

// Character references: every named one of HTML that ends in ";", and
// numbered ones. Others (a name HTML does not know, a legacy name without
// its ";") stay as written.
std::string decodeReferences(std::string_view text, std::size_t& work) {
    // The input is counted once here, plus each look-ahead window below, so the total grows
    // linearly with the text however many "&" it holds.
    work += text.size();
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain bytes are copied one at a time. A UTF-8 sequence is never split, because "&" is
        // ASCII and never occurs inside one.
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        // A reference is short: look for its ";" nearby only, so a text of
        // many "&" costs no more than one pass.
        const std::string_view near = text.substr(i, kLongestReference + 2);
        // The window is counted as well: a text of many "&" adds at most 33 bytes of work per "&".
        work += near.size();
        const std::size_t semicolon = near.find(';');
        // end becomes an index into the whole text, or npos when no ";" lies within the window.
        const std::size_t end = semicolon == std::string_view::npos ? semicolon : i + semicolon;
        // No ";" close enough, so the "&" is plain text. For example, "R&D team" stays as written
        // and the scan moves one byte on.
        if (end == std::string_view::npos) {
            out += text[i++];
            continue;
        }
        // name is what lies between "&" and ";", for example "amp" for "&amp;" or "#x41" for
        // "&#x41;".
        const std::string_view name = text.substr(i + 1, end - i - 1);
        std::optional<char32_t> cp;
        // An empty name, as in "&;", takes neither branch and stays as text.
        if (!name.empty() && name[0] != '#') {
            // A known name is replaced by its text, and the scan resumes after the ";".
            if (const std::optional<std::string_view> named = namedReference(name)) {
                out += *named;
                i = end + 1;
                continue;
            }
        } else if (name.size() >= 2 && name[0] == '#') {
            // "x" or "X" after "#" switches to base 16; the digits then start one character later.
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t value = 0;
            // "&#x;" has no digits left and is therefore not decoded.
            bool ok = !digits.empty();
            for (char c : digits) {
                int digit = -1;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && lower(c) >= 'a' && lower(c) <= 'f')
                    digit = lower(c) - 'a' + 10;
                // Any character that is not a digit of the base, like the "g" in "&#x1g;", rejects
                // the whole reference.
                if (digit < 0) {
                    ok = false;
                    break;
                }
                // Example: "&#x41;" gives 4 * 16 + 1 = 65, the letter "A".
                value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
                // Clamping after each step keeps value at most 0x110000 * 16 + 15, which fits in
                // 32 bits. So "&#99999999;" ends at 0x110000 and then becomes U+FFFD.
                if (value > 0x10FFFF)
                    value = 0x110000; // stays out of range, without overflow
            }
            // Zero, values above U+10FFFF and the surrogate range all become U+FFFD; for example,
            // "&#xD800;" reads as the replacement character.
            if (ok)
                cp = (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                         ? 0xFFFD
                         : windows1252Reference(static_cast<char32_t>(value));
        }
        // Neither a known name nor a valid number: the "&" is kept, and the rest of the reference
        // is copied as plain text on the following passes.
        if (!cp) {
            out += text[i++];
            continue;
        }
        // The code point is written out as UTF-8. The scan then continues just after the ";".
        platform::appendUtf8(out, *cp);
        i = end + 1;
    }
    return out;
}

// Blanks of every kind (line breaks, tabs, no-break spaces) as one blank,
// none at either end.
std::string collapsed(const std::string& text) {
    // Builds the result one UTF-8 character at a time, holding back at most one pending blank.
    std::string out;
    bool blank = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        // start..pos is the span decodeUtf8 moved over. That span is copied unchanged when it is
        // no blank.
        const std::optional<char32_t> cp = platform::decodeUtf8(text, pos);
        if (cp && (*cp == ' ' || *cp == '\t' || *cp == '\r' || *cp == '\n' || *cp == '\f' ||
                   *cp == 0xA0)) {
            // A blank only marks one pending space, and only once some text has been written, so
            // leading blanks vanish. For example, "  a \n b " gives "a b".
            blank = !out.empty();
            continue;
        }
        // The pending blank is written only before the next visible character, so trailing blanks
        // are never written.
        if (blank)
            out += ' ';
        blank = false;
        out.append(text, start, pos - start);
    }
    return out;
}

// The number after "id=" in the query of a Workshop address.
std::string itemIdOf(std::string_view href) {
    // Without "?" the address has no query and so no item id.
    const std::size_t query = href.find('?');
    if (query == std::string_view::npos)
        return {};
    std::string_view rest = href.substr(query + 1);
    // Walks the "&"-separated pairs in order. For example, "...?l=de&id=123" gives "123", and
    // "?id=abc" gives nothing.
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        // The key must be exactly "id", followed only by digits; "xid=5" and "id=" do not count.
        if (pair.size() > 3 && pair.substr(0, 3) == "id=" && isDigits(pair.substr(3)))
            return std::string(pair.substr(3));
        if (amp == std::string_view::npos)
            break;
        // Moves past the "&" to the next pair.
        rest.remove_prefix(amp + 1);
    }
    return {};
}

// Splits the class attribute at HTML blanks and compares whole tokens, so "dlc-list-x" does not
// hold "dlc-list".
bool hasClass(std::string_view classes, std::string_view wanted) {
    std::size_t i = 0;
    while (i < classes.size()) {
        while (i < classes.size() && isSpace(classes[i]))
            ++i;
        std::size_t end = i;
        while (end < classes.size() && !isSpace(classes[end]))
            ++end;
        if (classes.substr(i, end - i) == wanted)
            return true;
        i = end;
    }
    return false;
}

// One start tag as read by startTag, handed to element.
struct Tag {
    std::string name;                                            // in small letters
    std::vector<std::pair<std::string, std::string>> attributes; // names in small letters
    bool closed = false;                                         // written as <x ... />

    // When a tag repeats an attribute, the first one wins. Callers must pass the name in small
    // letters, because keys are stored lowered.
    const std::string* attribute(std::string_view wanted) const {
        for (const auto& [key, value] : attributes)
            if (key == wanted)
                return &value;
        return nullptr;
    }
};

// Elements HTML never closes. element does not push them on the open stack, so a "<br>" cannot
// keep a row or name open.
bool isVoid(std::string_view name) {
    static constexpr std::string_view voids[] = {"area",  "base",   "br",    "col",  "embed",
                                                 "hr",    "img",    "input", "link", "meta",
                                                 "param", "source", "track", "wbr"};
    return std::find(std::begin(voids), std::end(voids), name) != std::end(voids);
}

// Reads the page once from start to end, keeping the open elements on a
// bounded stack and the preset's rows as they close.
class PresetReader {
  public:
    // Holds a view only, so the text must outlive the reader. parsePreset keeps its converted copy
    // alive until read has returned.
    explicit PresetReader(std::string_view text) : text_(text) {}

    // The bytes looked at so far, each time one is.
    std::size_t work() const noexcept { return work_; }

    // Each pass handles one markup item or one run of text. Then the completeness checks run, the
    // open elements are closed, and the type is checked.
    Result<Preset> read() {
        Result<Preset> result;
        // Stops at the first error. fail keeps only the first message, and nothing after it is
        // parsed.
        while (pos_ < text_.size() && error_.empty()) {
            if (text_[pos_] == '<')
                markup();
            else
                characters();
        }
        // A page is read only when it arrived whole: a download or a copy
        // that broke off would give only the rows before the cut, or none at
        // all. Every page the official launcher writes ends in </html>, and
        // its DLC list, where there is one, closes its table.
        if (error_.empty() && dlcList_ == DlcList::Open)
            fail("Die Datei ist unvollständig: ihre DLC-Liste bricht ab, ihr fehlen die "
                 "schließenden Elemente (</table>, </div>, </html>). Vermutlich wurde sie beim "
                 "Herunterladen oder Kopieren abgeschnitten; bitte das Preset noch einmal "
                 "exportieren lassen.");
        // A table still open at the end means the mod table was cut. This check applies only to
        // pages that declared a preset or list type, so other pages get the type message instead.
        if (error_.empty() && std::find(open_.begin(), open_.end(), "table") != open_.end() &&
            (type_ == "preset" || type_ == "list"))
            fail("Die Datei ist unvollständig: ihre Mod-Tabelle bricht ab, ihr fehlen die "
                 "schließenden Elemente (</table>, </body>, </html>). Vermutlich wurde sie "
                 "beim Herunterladen oder Kopieren abgeschnitten; bitte das Preset noch einmal "
                 "exportieren lassen.");
        // A page that neither opened <html> nor began with a declaration is not judged cut off
        // here. It can still fail later on its type.
        if (error_.empty() && !htmlClosed_ && (htmlOpened_ || declared_))
            fail("Die Datei ist unvollständig: ihr fehlt das schließende </html>, mit dem jede "
                 "Preset-Seite endet. Vermutlich wurde sie beim Herunterladen oder Kopieren "
                 "abgeschnitten; bitte das Preset noch einmal exportieren lassen.");
        // Closing down to depth 0 flushes a row still open at the end into the preset.
        if (error_.empty())
            closeTo(0);
        if (!error_.empty()) {
            result.error = error_;
            return result;
        }
        // The official launcher exports a preset ("preset", with its name) or
        // the list of mods it loads ("list", without a name): both read alike.
        if (type_ != "preset" && type_ != "list") {
            // The type is checked only after the whole page is read, because element accepts its
            // meta tag wherever it appears.
            result.error = "Die Datei ist kein Preset des ArmA-3-Launchers: ihr fehlt die Angabe "
                           "\"arma:Type\" mit dem Inhalt \"preset\" oder \"list\".";
            return result;
        }
        // On success the preset's rows are in page order: mods and DLCs each in the order their
        // rows closed.
        result.value = std::move(preset_);
        return result;
    }

  private:
    // Attributes of one tag at most: the pages' tags have three or fewer.
    static constexpr std::size_t kMaxAttributes = 64;

    // One row of the mod or DLC table. depth is where its container sits on the open stack, so
    // closeTo knows when the row has ended.
    struct Row {
        bool dlc = false;
        std::size_t depth = 0;
        std::string name;
        std::string link;
        // Unknown when the row carries neither class. closeRow then treats it as Steam only if its
        // link yields an item id.
        enum { Unknown, Steam, Local } source = Unknown;
    };

    // Finds `what` from `from` on, counting the bytes looked at.
    std::size_t find(std::string_view what, std::size_t from) {
        // When nothing is found, every byte to the end was looked at; otherwise the count runs up
        // to the end of the match.
        const std::size_t at = text_.find(what, from);
        // Example: searching for ">" from 10 and finding it at 14 adds 5.
        work_ += (at == std::string_view::npos ? text_.size() : at + what.size()) - from;
        return at;
    }

    // Keeps the first reason only. read then reports that one, however many later checks fail.
    void fail(std::string why) {
        if (error_.empty())
            error_ = std::move(why);
    }

    // Text outside a DisplayName is skipped without decoding. Inside one, its references are
    // decoded and appended, so a name split by nested tags is joined.
    void characters() {
        // With no further "<", the run ends at the end of the text.
        const std::size_t end = std::min(find("<", pos_), text_.size());
        if (nameDepth_)
            row_->name += decodeReferences(text_.substr(pos_, end - pos_), work_);
        pos_ = end;
    }

    // On success pos_ lands just after the terminator. When the terminator is missing the page was
    // cut: pos_ stays, and the error ends read's loop.
    void skipPast(std::string_view terminator, const char* what) {
        const std::size_t end = find(terminator, pos_);
        if (end == std::string_view::npos)
            return fail(std::string("Die Datei ist unvollständig: die Seite endet mitten in ") +
                        what + ".");
        pos_ = end + terminator.size();
    }

    // Decides what "<" begins from the byte after it, and hands over to the matching reader.
    void markup() {
        const std::string_view rest = text_.substr(pos_);
        // Comments are skipped whole, up to their "-->".
        if (rest.substr(0, 4) == "<!--")
            return skipPast("-->", "einem Kommentar");
        // "<!" other than a comment, and "<?", are declarations such as a document type or the XML
        // line. Having one makes a missing </html> an error in read.
        if (rest.size() >= 2 && (rest[1] == '!' || rest[1] == '?')) {
            declared_ = true;
            return skipPast(">", "einer Deklaration");
        }
        // "</" always starts an end tag, whatever follows.
        if (rest.size() >= 2 && rest[1] == '/')
            return endTag();
        // Only a letter, digit or "_" after "<" starts a tag.
        if (rest.size() >= 2 && isNameChar(rest[1]) && rest[1] != '-' && rest[1] != ':')
            return startTag();
        // A lone "<" inside a name is kept as part of it, as in "A < B".
        if (nameDepth_)
            row_->name += '<';
        ++pos_; // a lone "<" is text
    }

    // Stops at the first byte that is no name character, and may return an empty name, as in
    // "</>". The + 1 counts the byte that stopped the scan.
    std::string readName() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isNameChar(text_[pos_]))
            ++pos_;
        work_ += pos_ - start + 1;
        return lowered(text_.substr(start, pos_ - start));
    }

    // Skips HTML blanks. The + 1 counts the byte that ended the run, even when there were no
    // blanks.
    void skipSpace() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isSpace(text_[pos_]))
            ++pos_;
        work_ += pos_ - start + 1;
    }

    // Searches the open stack from the top, so "</div>" closes the innermost open div and every
    // element above it.
    void endTag() {
        pos_ += 2;
        const std::string name = readName();
        // The rest of the end tag, anything after its name, is skipped up to ">".
        skipPast(">", "einem Tag");
        for (std::size_t i = open_.size(); i > 0; --i) {
            if (open_[i - 1] == name) {
                // Reaching </html> is what read's final check asks for.
                if (name == "html")
                    htmlClosed_ = true;
                // Only a table nested inside the DLC list element marks that list as closed.
                if (name == "table" && dlcListDepth_ && i > *dlcListDepth_ &&
                    dlcList_ == DlcList::Open)
                    dlcList_ = DlcList::Closed;
                // Pops the matched element and everything above it, ending any row or name inside
                // them.
                closeTo(i - 1);
                return;
            }
        }
        // An end tag of nothing open is passed over.
    }

    // Reached only when the byte after "<" can start a name. It reads the attributes up to ">" or
    // "/>", then hands the tag to element.
    void startTag() {
        // Steps over the "<" so readName starts at the name.
        ++pos_;
        Tag tag;
        tag.name = readName();
        for (;;) {
            skipSpace();
            // The text ending inside a tag means a cut page.
            if (pos_ >= text_.size())
                return fail("Die Datei ist unvollständig: die Seite endet mitten in einem Tag.");
            const char c = text_[pos_];
            if (c == '>') {
                ++pos_;
                break;
            }
            // A "/" not followed by ">" is ignored, as in "<a / href=x>".
            if (c == '/') {
                ++pos_;
                if (pos_ < text_.size() && text_[pos_] == '>') {
                    ++pos_;
                    tag.closed = true;
                    break;
                }
                continue;
            }
            // An attribute name runs until a blank, ">", "=" or "/>".
            std::size_t start = pos_;
            while (pos_ < text_.size() && !isSpace(text_[pos_]) && text_[pos_] != '>' &&
                   text_[pos_] != '=' &&
                   !(text_[pos_] == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '>'))
                ++pos_;
            // A stray "=" is taken alone as the key, so the loop always moves on.
            if (pos_ == start) // "=" without a name
                ++pos_;
            work_ += pos_ - start;
            std::string key = lowered(text_.substr(start, pos_ - start));
            std::string value;
            skipSpace();
            // A key without "=" gets an empty value, as in "<input disabled>".
            if (pos_ < text_.size() && text_[pos_] == '=') {
                ++pos_;
                skipSpace();
                // Quoted values may hold blanks and ">"; the other kind of quote may appear inside
                // them.
                if (pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\'')) {
                    const char quote = text_[pos_++];
                    // The value ends at the next copy of the same quote. A missing one means the
                    // page was cut.
                    const std::size_t end = find(std::string_view(&quote, 1), pos_);
                    if (end == std::string_view::npos)
                        return fail("Die Datei ist unvollständig: die Seite endet mitten in "
                                    "einem Attribut.");
                    // References in values are decoded, so an href's "&amp;" becomes "&" before
                    // itemIdOf splits the query.
                    value = decodeReferences(text_.substr(pos_, end - pos_), work_);
                    pos_ = end + 1;
                } else {
                    start = pos_;
                    // An unquoted value ends at a blank or ">" only.
                    while (pos_ < text_.size() && !isSpace(text_[pos_]) && text_[pos_] != '>')
                        ++pos_;
                    work_ += pos_ - start;
                    value = decodeReferences(text_.substr(start, pos_ - start), work_);
                }
            }
            if (key.empty())
                continue;
            // The count is bounded, which caps memory per tag: a 65th attribute fails the page.
            if (tag.attributes.size() >= kMaxAttributes)
                return fail("Die Seite hat ein Tag mit mehr Attributen, als ein Preset je hat.");
            tag.attributes.emplace_back(std::move(key), std::move(value));
        }
        // element runs only after every attribute is read, because it needs data-type, class and
        // the others together.
        element(tag);
        // <style> and <script> hold text that may contain "<", so it is skipped as raw text. A
        // self-closed one has no content to skip.
        if (error_.empty() && (tag.name == "style" || tag.name == "script") && !tag.closed)
            rawText(tag.name);
    }

    // The content of <style> or <script> up to its end tag, not markup.
    void rawText(const std::string& name) {
        // The end tag searched for is "</" followed by the lowered name, compared without regard
        // to case.
        const std::string end = "</" + name;
        while (pos_ < text_.size()) {
            // Each "</" is tested as this element's end tag. Any other, such as one inside a
            // script string, is passed over.
            const std::size_t at = find("</", pos_);
            if (at == std::string_view::npos)
                break;
            pos_ = at;
            if (sameIgnoringCase(text_.substr(at, end.size()), end)) {
                endTag();
                return;
            }
            // Moves on past this "</" so the next search finds a later one.
            pos_ = at + 2;
        }
        fail("Die Datei ist unvollständig: die Seite endet mitten in einem <" + name +
             ">-Abschnitt.");
    }

    // Runs for each start tag. It pushes the tag, tracks the DLC list, reads the meta tags, and
    // starts, names, marks or links the current row.
    void element(const Tag& tag) {
        // Self-closed and void tags are not pushed. They still act at the depth they would have
        // had, and are closed again at the end.
        const bool pushed = !tag.closed && !isVoid(tag.name);
        if (pushed) {
            // maxPresetDepth bounds the stack, so a page of endless nesting fails instead of
            // growing without limit.
            if (open_.size() >= maxPresetDepth)
                return fail("Die Seite ist tiefer verschachtelt, als ein Preset es je ist (mehr "
                            "als " +
                            std::to_string(maxPresetDepth) + " Ebenen).");
            open_.push_back(tag.name);
        }
        // depth is the element's stack position counting from 1. For example, with 3 elements
        // open, a pushed <td> gets 4, and a "<br>" also gets 4.
        const std::size_t depth = open_.size() + (pushed ? 0 : 1);
        const std::string* type = tag.attribute("data-type");
        if (tag.name == "html" && pushed)
            htmlOpened_ = true;
        // Only the outermost dlc-list element counts. Its depth lets closeTo forget it once that
        // element closes.
        if (const std::string* classes = tag.attribute("class");
            classes && hasClass(*classes, "dlc-list") && pushed && !dlcListDepth_)
            dlcListDepth_ = depth;
        // A table of the DLC list must close; the official launcher writes an
        // empty one as <table />, which opens nothing.
        if (tag.name == "table" && pushed && dlcListDepth_ && depth > *dlcListDepth_)
            dlcList_ = DlcList::Open;

        // Meta tags can carry the page's type and the preset's name.
        if (tag.name == "meta") {
            const std::string* name = tag.attribute("name");
            const std::string* content = tag.attribute("content");
            // Content is collapsed, so blanks around "preset" do not change the type. The
            // attribute's name must match exactly, including case.
            if (name && content && *name == "arma:Type")
                type_ = collapsed(*content);
            else if (name && content && *name == "arma:PresetName")
                preset_.name = collapsed(*content);
        }
        // A new container first closes any row still open, so rows left open by a missing end tag
        // do not merge.
        if (type && (*type == "ModContainer" || *type == "DlcContainer")) {
            closeRow();
            row_ = Row{};
            row_->dlc = *type == "DlcContainer";
            row_->depth = depth;
        } else if (row_) {
            // The first DisplayName inside the row starts the name afresh. Nested ones only add
            // their text to it.
            if (type && *type == "DisplayName" && !nameDepth_) {
                row_->name.clear();
                nameDepth_ = depth;
            }
            // A later class overrides the source. Within one class list, "from-steam" wins over
            // "from-local".
            if (const std::string* classes = tag.attribute("class")) {
                if (hasClass(*classes, "from-steam"))
                    row_->source = Row::Steam;
                else if (hasClass(*classes, "from-local"))
                    row_->source = Row::Local;
            }
            // The link is kept as written; closeRow reads the item id from it.
            if (type && *type == "Link")
                if (const std::string* href = tag.attribute("href"))
                    row_->link = *href;
        }
        // A tag that was not pushed closes at once. Nothing is popped, but a row or name it opened
        // at the deeper depth ends.
        if (!pushed)
            closeTo(open_.size());
    }

    // Closes the open elements from `depth` on, and the rows and names in them.
    void closeTo(std::size_t depth) {
        // Never grows the stack; a depth beyond the current size leaves it as it is.
        open_.resize(std::min(open_.size(), depth));
        // The DLC list's depth is forgotten once its element is no longer open, so a later
        // dlc-list element can take its place.
        if (dlcListDepth_ && *dlcListDepth_ > open_.size())
            dlcListDepth_.reset();
        if (nameDepth_ && *nameDepth_ > open_.size())
            nameDepth_.reset();
        // Example: a row opened at depth 4 is stored once its </tr> brings the stack down to 3.
        if (row_ && row_->depth > open_.size())
            closeRow();
    }

    // Moves the finished row into the preset. Rows that name nothing are dropped.
    void closeRow() {
        // A name in progress always ends with its row.
        nameDepth_.reset();
        if (!row_)
            return;
        Row row = std::move(*row_);
        row_.reset();
        // The name is collapsed, so line breaks and indentation inside the cell become single
        // blanks.
        const std::string name = collapsed(row.name);
        // DLC rows need a name; their link is kept as written.
        if (row.dlc) {
            if (!name.empty())
                preset_.dlcs.push_back({name, row.link});
            return;
        }
        const std::string id = itemIdOf(row.link);
        // A row marked "from-local" stays local even when its link has an id. An unmarked row is
        // Steam when its link has one.
        const bool steam = row.source == Row::Steam || (row.source == Row::Unknown && !id.empty());
        // A Steam row with an id is kept even without a name. A local row needs its name.
        if (name.empty() && (!steam || id.empty()))
            return; // a row that names nothing
        // Local mods keep no id, even when their link had one.
        preset_.mods.push_back({name, steam, steam ? id : std::string()});
    }

    // The page being read; see the constructor for its lifetime.
    std::string_view text_;
    std::size_t pos_ = 0;
    // Names of the open elements, outermost first. The position of each, counted from 1, is the
    // depth that rows, names and the DLC list refer to.
    std::vector<std::string> open_;
    // The row being read, if any. Rows never nest: a new container closes the old one.
    std::optional<Row> row_;
    // Depth of the DisplayName element while its text is gathered.
    std::optional<std::size_t> nameDepth_;
    // Collapsed content of the "arma:Type" meta tag; read accepts only "preset" or "list".
    std::string type_;
    bool declared_ = false;   // an XML or document type declaration was read
    bool htmlOpened_ = false; // <html> was read
    bool htmlClosed_ = false; // and its end tag
    // None until a table opens inside the DLC list, Open until that table ends, then Closed. Open
    // at the end means the page was cut.
    enum class DlcList { None, Open, Closed } dlcList_ = DlcList::None;
    std::optional<std::size_t> dlcListDepth_; // while the DLC list's element is open
    // Filled by closeRow and by the name meta tag.
    Preset preset_;
    std::string error_;
    std::size_t work_ = 0; // bytes looked at, each time one is
};

// Text for the page, with the characters HTML gives a meaning escaped.
std::string escaped(std::string_view text) {
    // Each character HTML gives a meaning becomes its reference; every other byte, UTF-8 included,
    // is copied as it is.
    std::string out;
    // Both quote kinds are escaped, so the result fits in text and inside either kind of quoted
    // attribute.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Trailing separators are dropped first, so "C:\Mods\@ace\" gives "@ace". A path without any
// separator is returned whole.
std::string_view lastFolder(std::string_view path) {
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.remove_suffix(1);
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The error_code overload does not throw; a path that cannot be checked counts as no folder.
bool isFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

} // namespace

// Builds the Workshop page address for an item number, without checking it.
std::string workshopAddress(std::string_view itemId) {
    return "https://steamcommunity.com/sharedfiles/filedetails/?id=" + std::string(itemId);
}

// Size and zero-byte checks run before any decoding. A zero byte marks the file as not text.
Result<Preset> parsePreset(std::string_view html, std::size_t* work) {
    Result<Preset> result;
    try {
        if (html.size() > maxPresetBytes) {
            result.error = "Die Datei ist zu groß für ein Preset.";
            return result;
        }
        if (html.find('\0') != std::string_view::npos) {
            result.error = "Die Datei ist kein Preset des ArmA-3-Launchers: sie enthält "
                           "Binärdaten statt Text.";
            return result;
        }
        if (html.substr(0, 3) == "\xEF\xBB\xBF")
            html.remove_prefix(3);
        // The launcher writes UTF-8; a page saved in the old code page still reads.
        std::string converted;
        // Text that is not valid UTF-8 is taken as Windows-1252 and converted whole. html then
        // points into converted, so converted must live until the reader is done.
        if (!platform::isValidUtf8(html)) {
            converted = platform::fromWindows1252(html);
            html = converted;
        }
        // The reader is built on the checked and possibly converted text.
        PresetReader reader(html);
        result = reader.read();
        // When work is given, it gets the reader's count plus one pass over the text for the
        // checks above.
        if (work)
            *work = reader.work() + html.size(); // and the checks before
        return result;
    } catch (const std::bad_alloc&) {
        // Only running out of memory is caught. The partial result is dropped and replaced by a
        // message.
        result = {};
        result.error = "Die Datei konnte nicht gelesen werden: Es fehlt an Arbeitsspeicher.";
        return result;
    }
}

// Reads and parses one preset file, and words every failure with the file's name.
Result<Preset> readPreset(const std::filesystem::path& file) {
    Result<Preset> result;
    // maxPresetBytes is passed as the limit for the read.
    const platform::FileContent content = platform::readWholeFile(file, maxPresetBytes);
    if (content.state == platform::FileState::Missing) {
        result.error = "Die Datei " + detail::quotedPath(file) + " gibt es nicht.";
        return result;
    }
    if (content.state != platform::FileState::Read) {
        result.error = "Die Datei " + detail::quotedPath(file) +
                       " konnte nicht gelesen werden: " + platform::germanReason(content) + ".";
        return result;
    }
    result = parsePreset(content.bytes);
    // A page without its own preset name takes the file's name without extension; for example,
    // "Coop.html" gives "Coop".
    if (result.ok() && result.value.name.empty())
        result.value.name = platform::utf8FromPath(file.stem());
    // Errors get the file's name on a line of their own before the reason.
    if (!result.ok())
        result.error =
            "Die Datei " + detail::quotedPath(file) + " wurde nicht übernommen.\r\n" + result.error;
    return result;
}

namespace {

// The style sheet of the official launcher's pages: dark, the sources in
// their colours, local mods without an address in grey.
constexpr std::string_view kPageStyle = "body {\r\n"
                                        "\tmargin: 0;\r\n"
                                        "\tpadding: 0;\r\n"
                                        "\tcolor: #fff;\r\n"
                                        "\tbackground: #000;\r\n"
                                        "}\r\n"
                                        "\r\n"
                                        "body, th, td {\r\n"
                                        "\tfont: 95%/1.3 Roboto, Segoe UI, Tahoma, Arial, "
                                        "Helvetica, sans-serif;\r\n"
                                        "}\r\n"
                                        "\r\n"
                                        "td {\r\n"
                                        "    padding: 3px 30px 3px 0;\r\n"
                                        "}\r\n"
                                        "\r\n"
                                        "h1 {\r\n"
                                        "    padding: 20px 20px 0 20px;\r\n"
                                        "    color: white;\r\n"
                                        "    font-weight: 200;\r\n"
                                        "    font-family: segoe ui;\r\n"
                                        "    font-size: 3em;\r\n"
                                        "    margin: 0;\r\n"
                                        "}\r\n"
                                        "\r\n"
                                        "em {\r\n"
                                        "    font-variant: italic;\r\n"
                                        "    color:silver;\r\n"
                                        "}\r\n"
                                        "\r\n"
                                        ".before-list {\r\n"
                                        "    padding: 5px 20px 10px 20px;\r\n"
                                        "}\r\n"
                                        "\r\n"
                                        ".mod-list {\r\n"
                                        "    background: #222222;\r\n"
                                        "    padding: 20px;\r\n"
                                        "}\r\n"
                                        "\r\n"
                                        ".dlc-list {\r\n"
                                        "    background: #222222;\r\n"
                                        "    padding: 20px;\r\n"
                                        "}\r\n"
                                        "\r\n"
                                        ".footer {\r\n"
                                        "    padding: 20px;\r\n"
                                        "    color:gray;\r\n"
                                        "}\r\n"
                                        "\r\n"
                                        ".whups {\r\n"
                                        "    color:gray;\r\n"
                                        "}\r\n"
                                        "\r\n"
                                        "a {\r\n"
                                        "    color: #D18F21;\r\n"
                                        "    text-decoration: underline;\r\n"
                                        "}\r\n"
                                        "\r\n"
                                        "a:hover {\r\n"
                                        "    color:#F1AF41;\r\n"
                                        "    text-decoration: none;\r\n"
                                        "}\r\n"
                                        "\r\n"
                                        ".from-steam {\r\n"
                                        "    color: #449EBD;\r\n"
                                        "}\r\n"
                                        ".from-local {\r\n"
                                        "    color: gray;\r\n"
                                        "}\r\n"
                                        "\r\n";

// Addresses of Steam's pages as the official pages write them: "http://".
std::string pageAddress(std::string_view address) {
    constexpr std::string_view secure = "https://";
    if (address.substr(0, secure.size()) == secure)
        return "http://" + std::string(address.substr(secure.size()));
    return std::string(address);
}

} // namespace

// Writes the page in the shape PresetReader reads: type and name metas, the mod table, then the
// DLC list, all closed, ending in </html>.
std::string presetPage(const Preset& preset) {
    // The name is escaped once and used both in the meta tag and in the heading.
    const std::string name = escaped(preset.name);
    std::string page = "\xEF\xBB\xBF"
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                       "<html>\r\n"
                       "  <!--Created by Sarnhold-->\r\n"
                       "  <head>\r\n"
                       "    <meta name=\"arma:Type\" content=\"preset\" />\r\n"
                       "    <meta name=\"arma:PresetName\" content=\"" +
                       name +
                       "\" />\r\n"
                       "    <meta name=\"generator\" content=\"Sarnhold\" />\r\n"
                       "    <title>Arma 3</title>\r\n"
                       "    <link href=\"https://fonts.googleapis.com/css?family=Roboto\" "
                       "rel=\"stylesheet\" type=\"text/css\" />\r\n"
                       "    <style>\r\n" +
                       std::string(kPageStyle) +
                       "</style>\r\n"
                       "  </head>\r\n"
                       "  <body>\r\n"
                       "    <h1>Arma 3  - Preset <strong>" +
                       name +
                       "</strong></h1>\r\n"
                       "    <p class=\"before-list\">\r\n"
                       "      <em>To import this preset, drag this file onto the Launcher window. "
                       "Or click the MODS tab, then PRESET in the top right, then IMPORT at the "
                       "bottom, and finally select this file.</em>\r\n"
                       "    </p>\r\n"
                       "    <div class=\"mod-list\">\r\n"
                       "      <table>\r\n";
    // One row per mod, in the preset's order.
    for (const PresetMod& mod : preset.mods) {
        page += "        <tr data-type=\"ModContainer\">\r\n"
                "          <td data-type=\"DisplayName\">" +
                escaped(mod.name) + "</td>\r\n";
        // Steam rows carry the item's page as both the link and its text, so reading the page back
        // yields the same id.
        if (mod.steam) {
            // The address is built from the item number, written as http and escaped for the
            // attribute.
            const std::string address = escaped(pageAddress(workshopAddress(mod.itemId)));
            page += "          <td>\r\n"
                    "            <span class=\"from-steam\">Steam</span>\r\n"
                    "          </td>\r\n"
                    "          <td>\r\n"
                    "            <a href=\"" +
                    address + "\" data-type=\"Link\">" + address +
                    "</a>\r\n"
                    "          </td>\r\n";
        } else {
            // As the official launcher writes a local mod: its name twice in
            // the link's data, each part ended by "|", greyed as having no address.
            const std::string name = escaped(mod.name);
            // Local rows have no href, so itemIdOf finds no id when this page is read back.
            page += "          <td>\r\n"
                    "            <span class=\"from-local\">Local</span>\r\n"
                    "          </td>\r\n"
                    "          <td>\r\n"
                    "            <span class=\"whups\" data-type=\"Link\" data-meta=\"local:" +
                    name + "|" + name +
                    "|\" />\r\n"
                    "          </td>\r\n";
        }
        page += "        </tr>\r\n";
    }
    page += "      </table>\r\n"
            "    </div>\r\n"
            "    <div class=\"dlc-list\">\r\n";
    // An empty DLC list is written as "<table />". The reader does not push it, so the list never
    // looks unclosed.
    if (preset.dlcs.empty()) {
        page += "      <table />\r\n";
    } else {
        page += "      <table>\r\n";
        for (const PresetDlc& dlc : preset.dlcs) {
            // The DLC's link is written as stored, apart from the http prefix and escaping.
            const std::string link = escaped(pageAddress(dlc.link));
            page += "        <tr data-type=\"DlcContainer\">\r\n"
                    "          <td data-type=\"DisplayName\">" +
                    escaped(dlc.name) +
                    "</td>\r\n"
                    "          <td>\r\n"
                    "            <a href=\"" +
                    link + "\" data-type=\"Link\">" + link +
                    "</a>\r\n"
                    "          </td>\r\n"
                    "        </tr>\r\n";
        }
        page += "      </table>\r\n";
    }
    page += "    </div>\r\n"
            "    <div class=\"footer\">\r\n"
            "      <span>Created by Sarnhold.</span>\r\n"
            "    </div>\r\n"
            "  </body>\r\n"
            "</html>\r\n";
    return page;
}

// Builds the new list. First come the Creator DLCs and mods the preset names, each ticked; then
// every old entry not claimed, unticked. used keeps any old entry from being claimed twice.
PresetImport importPreset(const Preset& preset, const std::vector<LauncherEntry>& modFolders,
                          const std::vector<std::string>& workshopFolders,
                          const std::string& gameFolder) {
    PresetImport import;
    // One flag per old entry, set once a preset row has claimed it.
    std::vector<bool> used(modFolders.size(), false);
    for (const PresetDlc& named : preset.dlcs) {
        // DLCs whose store link maps to no Creator DLC are skipped here; presetImportMessage lists
        // them by name.
        const std::optional<CreatorDlc> dlc = creatorDlcOfAppId(storeAppIdOf(named.link));
        if (!dlc)
            continue; // an official DLC: the game loads it by itself
        // An entry is this DLC when its text maps to a Creator DLC with the same app id.
        const auto isThis = [&](const std::string& text) {
            const std::optional<CreatorDlc> of = creatorDlcOfFolder(text);
            return of && of->appId == dlc->appId;
        };
        // A DLC already ticked by an earlier row of the preset is not added again.
        if (std::any_of(import.modFolders.begin(), import.modFolders.end(),
                        [&](const LauncherEntry& e) { return isThis(e.text); }))
            continue; // named twice
        std::optional<std::size_t> found;
        // The first unclaimed old entry for this DLC is taken.
        for (std::size_t i = 0; i < modFolders.size() && !found; ++i)
            if (!used[i] && isThis(modFolders[i].text))
                found = i;
        if (found) {
            used[*found] = true;
            import.modFolders.push_back({modFolders[*found].text, true});
            ++import.dlcsTicked;
            continue;
        }
        // A DLC not yet in the list is added by its folder name, but only if that folder exists in
        // the game folder.
        const std::string folder(dlc->folder);
        if (!gameFolder.empty() &&
            isFolder(platform::pathFromUtf8(gameFolder) / platform::pathFromUtf8(folder)) &&
            addListEntry(import.modFolders, folder) == AddResult::Added) {
            import.modFolders.back().marked = true;
            import.added.push_back(folder);
            ++import.dlcsTicked;
            continue;
        }
        import.missingDlcs.push_back({std::string(dlc->name), dlcStoreAddress(*dlc)});
    }
    // Steam mods match by the Workshop item number of an entry. Local ones match by the whole
    // text, then ignoring case, then, for entries that are no Workshop item, by their last folder.
    const auto matches = [](const std::string& text, const PresetMod& mod) {
        if (mod.steam)
            return !mod.itemId.empty() && workshopItemNumber(text) == mod.itemId;
        return text == mod.name || sameIgnoringCase(text, mod.name) ||
               (!workshopItemNumber(text) && sameIgnoringCase(lastFolder(text), mod.name));
    };
    // Mods are handled after DLCs, each in the preset's order.
    for (const PresetMod& mod : preset.mods) {
        // Named twice in the preset: ticked once.
        if (std::any_of(import.modFolders.begin(), import.modFolders.end(),
                        [&](const LauncherEntry& e) { return matches(e.text, mod); }))
            continue;
        std::optional<std::size_t> found;
        // An exact local name is tried first. So with entries "ace" and "ACE", a mod named "ACE"
        // takes the second.
        for (std::size_t i = 0; i < modFolders.size() && !found; ++i)
            if (!used[i] && modFolders[i].text == mod.name && !mod.steam)
                found = i; // the exact name first
        // The looser matches are tried only when no exact name was found.
        for (std::size_t i = 0; i < modFolders.size() && !found; ++i)
            if (!used[i] && matches(modFolders[i].text, mod))
                found = i;
        // A claimed old entry moves up as a ticked one; ticked counts it.
        if (found) {
            used[*found] = true;
            import.modFolders.push_back({modFolders[*found].text, true});
            ++import.ticked;
            continue;
        }
        // Left empty when the mod cannot be found anywhere on disk.
        std::optional<std::string> entry;
        // A Steam mod not in the list is looked for in the Workshop folders by its item number.
        if (mod.steam) {
            entry = findWorkshopItem(workshopFolders, mod.itemId);
        } else if (!gameFolder.empty() && !mod.name.empty() &&
                   mod.name.find_first_of("/\\:") == std::string::npos && mod.name != "." &&
                   mod.name != ".." &&
                   isFolder(platform::pathFromUtf8(gameFolder) /
                            platform::pathFromUtf8(mod.name))) {
            // Reached only for a single plain folder name found directly in the game folder: names
            // with a separator or ":", and "." and "..", are refused.
            entry = mod.name;
        }
        // An entry the files cannot hold, or one addListEntry refuses, leaves the mod in missing.
        if (entry && isStorableText(*entry) &&
            addListEntry(import.modFolders, *entry) == AddResult::Added) {
            import.modFolders.back().marked = true;
            import.added.push_back(*entry);
            ++import.ticked;
            continue;
        }
        import.missing.push_back(mod);
    }
    // Old entries nobody claimed keep their order after the ticked ones, and come unticked.
    for (std::size_t i = 0; i < modFolders.size(); ++i)
        if (!used[i])
            import.modFolders.push_back({modFolders[i].text, false});
    return import;
}

std::string presetImportMessage(const Preset& preset, const PresetImport& import) {
    // Example: with 5 mods and 1 ticked, the count reads "1 von 5 Mods ist angehakt".
    std::string message = "Das Preset " + germanQuoted(preset.name) +
                          " wurde übernommen: " + std::to_string(import.ticked) + " von " +
                          std::to_string(preset.mods.size()) +
                          (preset.mods.size() == 1 ? " Mod " : " Mods ") +
                          (import.ticked == 1 ? "ist" : "sind") + " angehakt.";
    // The DLC line appears only when a Creator DLC was ticked, with singular and plural worded
    // apart.
    if (import.dlcsTicked == 1)
        message += "\r\nDazu ist 1 Creator-DLC angehakt.";
    else if (import.dlcsTicked > 1)
        message += "\r\nDazu sind " + std::to_string(import.dlcsTicked) + " Creator-DLCs angehakt.";
    // The added entries are part of the ticked counts above, hence "davon".
    if (!import.added.empty())
        message += import.added.size() == 1
                       ? std::string("\r\nDavon wurde 1 der Liste hinzugefügt.")
                       : "\r\nDavon wurden " + std::to_string(import.added.size()) +
                             " der Liste hinzugefügt.";
    // Each missing mod gets its own line with its reason.
    if (!import.missing.empty()) {
        message += "\r\n\r\nDiese Mods sind nicht installiert:";
        for (const PresetMod& mod : import.missing) {
            // A nameless mod is shown by its item id.
            message += "\r\n" + germanQuoted(mod.name.empty() ? mod.itemId : mod.name);
            // Steam mods with an id get their Workshop address, so the user can subscribe.
            if (mod.steam && !mod.itemId.empty())
                message += ": " + workshopAddress(mod.itemId);
            else if (mod.steam)
                message += " (Steam, ohne Workshop-Adresse)";
            else
                message += " (lokaler Mod, nicht im Spielordner gefunden)";
        }
    }
    // Missing Creator DLCs come with their store address.
    if (!import.missingDlcs.empty()) {
        message += "\r\n\r\nDiese DLCs fehlen (nicht im Spielordner):";
        for (const PresetDlc& dlc : import.missingDlcs)
            message += "\r\n" + germanQuoted(dlc.name) + ": " + dlc.link;
    }
    // DLCs with no Creator DLC for their store link are listed by name only, since importPreset
    // did not handle them.
    std::vector<const PresetDlc*> others;
    for (const PresetDlc& dlc : preset.dlcs)
        if (!creatorDlcOfAppId(storeAppIdOf(dlc.link)))
            others.push_back(&dlc);
    if (!others.empty()) {
        message += "\r\n\r\nDas Preset nennt außerdem diese DLCs:";
        for (const PresetDlc* dlc : others)
            message += "\r\n" + germanQuoted(dlc->name);
    }
    return message;
}

// Keeps only ticked entries, in list order. Creator DLC folders become DLC rows, Workshop items
// Steam rows, and anything else a local row named by its last folder.
Preset presetOfTicked(const std::string& name, const std::vector<LauncherEntry>& modFolders) {
    Preset preset;
    preset.name = name;
    for (const LauncherEntry& entry : modFolders) {
        if (!entry.marked)
            continue;
        // DLC rows get the DLC's own name and store address, not the entry's text.
        if (const std::optional<CreatorDlc> dlc = creatorDlcOfFolder(entry.text)) {
            preset.dlcs.push_back({std::string(dlc->name), dlcStoreAddress(*dlc)});
        } else if (const std::optional<std::string> number = workshopItemNumber(entry.text)) {
            // A Workshop item is named from readModName, falling back to its number when that
            // gives nothing.
            preset.mods.push_back({readModName(entry.text).value_or(*number), true, *number});
        } else {
            // A local mod is named by its last folder, matching how importPreset compares local
            // names.
            preset.mods.push_back({std::string(lastFolder(entry.text)), false, {}});
        }
    }
    return preset;
}

// Builds the page and replaces the file with it; failures are returned as a German message.
Status writePreset(const std::filesystem::path& file, const Preset& preset) {
    try {
        const std::string page = presetPage(preset);
        // The whole page is built before the file is touched, so an out-of-memory failure leaves
        // the old file as it was.
        const platform::ReplaceResult written = platform::replaceFile(file, page);
        if (!written.ok())
            return {"Das Preset konnte nicht als " + detail::quotedPath(file) +
                    " gespeichert werden: " + platform::germanReason(written) + "."};
    } catch (const std::bad_alloc&) {
        // Only running out of memory is caught; it is reported in place of an exception.
        return {"Das Preset konnte nicht gespeichert werden: Es fehlt an Arbeitsspeicher."};
    }
    // An empty Status means the preset was saved.
    return {};
}

} // namespace launcher
