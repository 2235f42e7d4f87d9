#include "platform/output/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kqv::platform {
namespace {

TEST(Utf8TextTest, ASequenceCutOffAtTheEndWaits) {
    struct Case {
        std::string text;
        std::size_t complete;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"plain", 5},
        {"d\xC3\xA2", 3},             // â complete
        {"d\xC3", 1},                 // â cut after its lead byte
        {"\xE2\x82\xAC", 3},          // € complete
        {"x\xE2\x82", 1},             // € cut after two bytes
        {"x\xE2", 1},
        {"\xF0\x9F\x98\x80", 4},      // a four-byte sequence complete
        {"\xF0\x9F\x98", 0},          // and cut
        {"ab\x80", 3},                // a stray continuation byte goes through
        {"\x80\x80\x80\x80", 4},
        {"\xFF", 1},                  // no lead byte at all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(completeUtf8Length(c.text.data(), c.text.size()), c.complete) << c.text;
    }
}

TEST(Utf8TextTest, EachLengthEncodesUpToItsLastCharacter) {
    struct Case {
        char32_t c;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {0x00, std::string(1, '\0')}, {0x7F, "\x7F"},          {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},          {0x800, "\xE0\xA0\x80"}, {0x2592, "\xE2\x96\x92"},
        {0xFFFF, "\xEF\xBF\xBF"},     {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        char out[4];
        EXPECT_EQ(std::string(out, encodeUtf8(c.c, out)), c.utf8) << std::hex << static_cast<unsigned>(c.c);
    }
}

}  // namespace
}  // namespace kqv::platform
