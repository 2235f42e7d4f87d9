/*
 * Checks the two-way mapping between code page 437 bytes and Unicode. cp437ToUnicode gives the
 * glyph a PC screen shows, control bytes included. unicodeToCp437 reverses it, or returns -1 for a
 * character with no byte.
 */
#include "platform/output/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace kqv::platform {
namespace {

TEST(Cp437Test, GlyphsAsThePcShowsThem) {
    struct Glyph {
        std::uint8_t byte;
        char32_t unicode;
    };
    const Glyph glyphs[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x0A, U'\u25D9'},
        {0x10, U'\u25BA'}, {0x18, U'\u2191'}, {0x1F, U'\u25BC'}, {0x20, U' '},
        {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
        {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'},
        {0xDA, U'\u250C'}, {0xD9, U'\u2518'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
        {0xE6, U'\u00B5'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const Glyph& g : glyphs) {
        SCOPED_TRACE(g.byte);
        EXPECT_EQ(cp437ToUnicode(g.byte), g.unicode);
    }
}

TEST(Cp437Test, EveryByteHasItsOwnGlyphAndComesBack) {
    std::set<char32_t> seen;
    // The loop starts at 1 because bytes 00h and 20h both show as a space, and only 20h maps back.
    for (int b = 1; b < 256; ++b) {
        const char32_t u = cp437ToUnicode(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(seen.insert(u).second) << "byte " << b;
        EXPECT_EQ(unicodeToCp437(u), b);
    }
    // 00h shows as a blank, which reads back as 20h.
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(0)), 0x20);
}

TEST(Cp437Test, CharactersOutsideTheCodePageHaveNoByte) {
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);
    EXPECT_EQ(unicodeToCp437(U'\u00C0'), -1);
    EXPECT_EQ(unicodeToCp437(U'\U0001F600'), -1);
    // 0x7F and 0x0A have no byte: those bytes show as U+2302 and U+25D9, so the raw control
    // characters fall outside the mapping.
    EXPECT_EQ(unicodeToCp437(0x7F), -1);
    EXPECT_EQ(unicodeToCp437(0x0A), -1);
}

}  // namespace
}  // namespace kqv::platform
