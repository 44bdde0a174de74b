/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 text. Every byte that has a character
 * must come back unchanged after a trip to UTF-8 and back. German letters and typographic marks
 * become their single bytes. A text holding a character outside the code page, or bytes that are
 * not well-formed UTF-8, is refused whole, with the offset of the first offender.
 */
#include "builder/core/Windows1252.h"

#include <gtest/gtest.h>

namespace builder {
namespace {

TEST(Windows1252, EveryDefinedByteSurvivesTheRoundTrip) {
    // Starts at 1, so the zero byte takes no part in the round trip.
    for (int b = 1; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue; // no character behind these bytes
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        const Windows1252Text back = toWindows1252(fromWindows1252(byte));
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.bytes, byte);
    }
}

TEST(Windows1252, GermanLettersAndTheTypographicCharacters) {
    const Windows1252Text text = toWindows1252("für Gegenstände, Öl, Maß, Grüße € „x“ – …");
    ASSERT_TRUE(text.ok);
    EXPECT_EQ(text.bytes, "f\xFCr Gegenst\xE4nde, \xD6l, Ma\xDF, Gr\xFC\xDF"
                          "e \x80 \x84x\x93 \x96 \x85");
}

TEST(Windows1252, ReportsTheFirstCharacterItCannotHold) {
    struct Case {
        const char* text;
        std::size_t at;
        const char* character;
    };
    // failedAt counts bytes, not characters: "Schnee " is seven bytes, so the snowman fails at 7.
    // failedChar holds the refused character's UTF-8 bytes. It stays empty where the bytes there
    // are no well-formed UTF-8 at all: a bad lead byte, a cut-off sequence, an overlong form or a
    // surrogate. A refused text never yields partial bytes.
    const Case cases[] = {
        {"Schnee \xE2\x98\x83!", 7, "\xE2\x98\x83"},    // snowman
        {"\xD0\x96uk", 0, "\xD0\x96"},                  // Cyrillic Zhe
        {"ok \xF0\x9F\x98\x80", 3, "\xF0\x9F\x98\x80"}, // emoji
        {"a\xC2\x81", 1, "\xC2\x81"},                   // a control that has no byte
        {"abc\xFF", 3, ""},                             // not UTF-8 at all
        {"abc\xC3", 3, ""},                             // cut-off sequence
        {"\xC0\xAF", 0, ""},                            // overlong form
        {"\xED\xA0\x80", 0, ""},                        // surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Windows1252Text text = toWindows1252(c.text);
        EXPECT_FALSE(text.ok);
        EXPECT_EQ(text.failedAt, c.at);
        EXPECT_EQ(text.failedChar, c.character);
        EXPECT_TRUE(text.bytes.empty());
    }
}

} // namespace
} // namespace builder
