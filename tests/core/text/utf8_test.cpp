// decodeUtf8 takes one well-formed character and nothing else.
#include <gtest/gtest.h>

#include <string_view>

#include "core/text/utf8.h"

namespace kqv::test {
namespace {

// One decoding case: the input bytes, the expected character and how many bytes decodeUtf8 should
// report consuming.
struct Utf8Case {
    const char* what;
    std::string_view text;
    char32_t code;       // the character, when well formed
    std::size_t length;  // 0: refused
};

// Covers each length from one to four bytes and the highest code. The rest must be refused: cut or
// interrupted sequences, overlong forms, a surrogate, codes above U+10FFFF, lead bytes no valid
// form uses, and empty input.
TEST(DecodeUtf8, TakesWellFormedCharactersAndRefusesTheRest) {
    const Utf8Case cases[] = {
        {"ASCII", "A", U'A', 1},
        {"two bytes", "\xC3\xA9", 0xE9, 2},
        {"three bytes", "\xE2\x94\x80", 0x2500, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"the last code", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"only the first character", "\xC3\xA9\xC3\xA9", 0xE9, 2},
        {"a lead byte, then another lead byte", "\xC3\xC3", 0, 0},
        {"a lead byte, then a three-byte lead", "\xC3\xE2\x94\x80", 0, 0},
        {"a three-byte lead, then a two-byte character", "\xE2\xC3\xA9", 0, 0},
        {"a lead byte, then ASCII", "\xC3" "A", 0, 0},
        {"a lead byte alone", "\xC3", 0, 0},
        {"a cut three-byte character", "\xE2\x94", 0, 0},
        {"a cut four-byte character", "\xF0\x9F\x98", 0, 0},
        {"a stray continuation byte", "\x80", 0, 0},
        {"an overlong two-byte form", "\xC0\x80", 0, 0},
        {"an overlong slash", "\xC1\xAF", 0, 0},
        {"an overlong three-byte form", "\xE0\x80\xAF", 0, 0},
        {"a surrogate", "\xED\xA0\x80", 0, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"a five-byte lead", "\xF8\x88\x80\x80\x80", 0, 0},
        {"FE", "\xFE", 0, 0},
        {"FF", "\xFF", 0, 0},
        {"nothing", "", 0, 0},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the first character is decoded, and bytes after a complete one are ignored, so
        // "only the first character" gives length 2.
        const Utf8Char got = decodeUtf8(c.text);
        EXPECT_EQ(got.length, c.length);
        // A refused result is checked only for length 0, and its code is not compared.
        if (c.length != 0) {
            EXPECT_EQ(static_cast<std::uint32_t>(got.code), static_cast<std::uint32_t>(c.code));
        }
    }
}

}  // namespace
}  // namespace kqv::test
