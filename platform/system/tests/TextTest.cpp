// SPDX-License-Identifier: GPL-3.0-or-later
// The code page, UTF-8, line splitting and paths: pure functions, the same on
// every system.

#include "platform/system/Lines.h"
#include "platform/system/Paths.h"
#include "platform/system/Utf8.h"
#include "platform/system/Windows1252.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::escaped;

// Each of the 256 bytes must become valid UTF-8 and turn back into exactly that one byte.
TEST(Windows1252, EveryByteHasOneCharacterAndComesBackUnchanged) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = fromWindows1252(byte);
        EXPECT_TRUE(isValidUtf8(utf8));
        const Windows1252Text back = toWindows1252(utf8);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.bytes, byte);
    }
}

TEST(Windows1252, TheFiveUnassignedBytesAreTheControlsOfTheSameNumber) {
    for (const unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        SCOPED_TRACE(int{b});
        EXPECT_EQ(windows1252Char(b), char32_t{b});
        EXPECT_EQ(windows1252Byte(char32_t{b}), b);
    }
    // The other C1 controls have characters of their own in the code page.
    EXPECT_EQ(windows1252Byte(0x80), std::nullopt);
    EXPECT_EQ(windows1252Byte(0x9F), std::nullopt);
}

TEST(Windows1252, GermanLettersAndTheTypographicCharacters) {
    // The literal is split after "\xDF" because the 'e' would otherwise be read as another hex
    // digit.
    const std::string utf8 = "für Gegenstände, Öl, Maß, Grüße € „x“ – … ™ Ÿ";
    const std::string bytes = "f\xFCr Gegenst\xE4nde, \xD6l, Ma\xDF, Gr\xFC\xDF"
                              "e \x80 \x84x\x93 \x96 \x85 \x99 \x9F";
    const Windows1252Text text = toWindows1252(utf8);
    ASSERT_TRUE(text.ok);
    EXPECT_EQ(text.bytes, bytes);
    EXPECT_EQ(fromWindows1252(bytes), utf8);
}

TEST(Windows1252, ReportsTheFirstCharacterItCannotHold) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t at;
        std::string character;
    };
    // `at` is a byte offset into the UTF-8: "Schnee " is 7 bytes and "ok " is 3. Where the bytes
    // are no well-formed UTF-8, failedChar stays empty while failedAt still points at the first
    // bad byte. On any failure, bytes is empty, with no partial output.
    const Case cases[] = {
        {"snowman", "Schnee \xE2\x98\x83!", 7, "\xE2\x98\x83"},
        {"Cyrillic", "\xD0\x96uk", 0, "\xD0\x96"},
        {"emoji", "ok \xF0\x9F\x98\x80", 3, "\xF0\x9F\x98\x80"},
        {"C1 control with a character of its own", "a\xC2\x80", 1, "\xC2\x80"},
        {"not UTF-8 at all", "abc\xFF", 3, ""},
        {"cut-off sequence", "abc\xC3", 3, ""},
        {"overlong form", "\xC0\xAF", 0, ""},
        {"surrogate", "\xED\xA0\x80", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Windows1252Text text = toWindows1252(c.text);
        EXPECT_FALSE(text.ok);
        EXPECT_EQ(text.failedAt, c.at);
        EXPECT_EQ(text.failedChar, c.character);
        EXPECT_TRUE(text.bytes.empty());
    }
}

TEST(Utf8, DecodesWellFormedTextAndStepsOverBrokenBytesOneByOne) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<long> expected; // -1 for a broken byte
    };
    const Case cases[] = {
        {"ASCII and NUL", std::string("a\0b", 3), {'a', 0, 'b'}},
        {"two to four bytes", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE4, 0x20AC, 0x1F600}},
        {"stray continuation", "\x80x", {-1, 'x'}},
        {"cut off", "\xE2\x82", {-1, -1}},
        {"overlong", "\xE0\x80\xAF", {-1, -1, -1}},
        {"surrogate", "\xED\xB0\x80", {-1, -1, -1}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<long> got;
        // The loop ends only because decodeUtf8 advances `pos` on failure too. The expected -1
        // counts show one step per broken byte: the overlong E0 80 AF fails three times.
        for (std::size_t pos = 0; pos < c.text.size();) {
            const auto cp = decodeUtf8(c.text, pos);
            got.push_back(cp ? static_cast<long>(*cp) : -1);
        }
        EXPECT_EQ(got, c.expected);
        // A text counts as valid exactly when its case expects no -1.
        EXPECT_EQ(isValidUtf8(c.text),
                  std::find(c.expected.begin(), c.expected.end(), -1) == c.expected.end());
    }
    std::string out;
    for (const char32_t cp : {char32_t{'a'}, char32_t{0xE4}, char32_t{0x20AC}, char32_t{0x1F600}})
        appendUtf8(out, cp);
    // The output is the same bytes as the "two to four bytes" case, with 'a' in front.
    EXPECT_EQ(out, "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Utf8, DisplayableTextStaysOnOneLineAndShowsWhatItHolds) {
    // CR and LF each become a pilcrow. NUL and tab get their own signs, and other controls show as
    // <0xHH>, including C2 81, which is valid UTF-8. Each invalid byte becomes one U+FFFD.
    EXPECT_EQ(displayable("@Mod\r\nZwei"), "@Mod\u00B6\u00B6Zwei");
    EXPECT_EQ(displayable(std::string("a\0b\tc\x1B\x7F", 7)), "a<NUL>b\u2192c<0x1B><0x7F>");
    EXPECT_EQ(displayable("\xC2\x81"), "<0x81>");
    EXPECT_EQ(displayable("Gr\xFC\xDF"
                          "e"),
              "Gr\uFFFD\uFFFDe");
    EXPECT_EQ(displayable("Grüße „x“"), "Grüße „x“");
}

TEST(SplitLines, CrLfLfAndALoneCrEachEndALine) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // CR LF is one line end and LF CR is two. A final line end adds no empty line, so "\r\n" alone
    // gives one empty line.
    const Case cases[] = {
        {"nothing", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"no final line end", "a\r\nb", {"a", "b"}},
        {"stray CR before CR LF", "-nosplash\r\r\n-x\r\n", {"-nosplash", "", "-x"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"empty lines", "\r\n\n\r", {"", "", ""}},
        {"NUL and high bytes stay", std::string("a\0\x81\r\n", 5), {std::string("a\0\x81", 3)}},
        {"one line end alone", "\r\n", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string_view> got = splitLines(c.bytes);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.lines) << escaped(c.bytes);
    }
}

TEST(SplitEntryLines, ACrBelongsToItsLineWhereTheBytesHoldAnLf) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // When the bytes hold an LF, a CR that is not followed by LF stays in its line, as in
    // "-nosplash\r" and "b\r". Only bytes without any LF split at each lone CR.
    const Case cases[] = {
        {"nothing", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"stray CR before CR LF", "-nosplash\r\r\n-x\r\n", {"-nosplash\r", "-x"}},
        {"stray CR inside, LF ends", "a\rb\nc\n", {"a\rb", "c"}},
        {"stray CR in the last line without end", "a\r\nb\r", {"a", "b\r"}},
        {"LF CR", "a\n\rb", {"a", "\rb"}},
        {"only lone CRs: split at each", "h\ra\rb\r", {"h", "a", "b"}},
        {"empty lines", "\r\n\n\r\n", {"", "", ""}},
        {"NUL and high bytes stay", std::string("a\0\x81\r\n", 5), {std::string("a\0\x81", 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string_view> got = splitEntryLines(c.bytes);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.lines) << escaped(c.bytes);
    }
}

TEST(Paths, Utf8NamesNameTheSameFile) {
    testing::TempFolder folder;
    const std::string name = "@Größe Ωmega";
    // The name must reach the disk as a real file and come back unchanged through pathFromUtf8 and
    // utf8FromPath.
    const std::filesystem::path path = folder.path() / pathFromUtf8(name);
    testing::writeBytes(path, "x");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(utf8FromPath(path.filename()), name);
    EXPECT_EQ(pathFromUtf8(utf8FromPath(path)), path);
}

} // namespace
} // namespace platform
