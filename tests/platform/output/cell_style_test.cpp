/*
 * Checks how a PC text attribute byte becomes a terminal cell style. chooseColourDepth picks a
 * depth from the terminal's colour and pair counts. cellStyle maps the attribute's low nibble
 * (foreground) and high nibble (background) at that depth. colourPair numbers the resulting colour
 * combination. The tests tie these together: every style cellStyle produces at a depth must have a
 * pair at that depth, and the pair numbers must be distinct and fill 1 to colourPairCount.
 */
#include "platform/output/cell_style.h"

#include <gtest/gtest.h>

#include <set>

namespace kqv::platform {
namespace {

TEST(CellStyleTest, PcColoursInTerminalOrder) {
    // PC colours keep bit 3 and swap bits 0 and 2: PC 1 is terminal 4, PC 4 is terminal 1, PC 9 is
    // terminal 12.
    const std::uint8_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) {
        EXPECT_EQ(pcToTerminalColour(static_cast<std::uint8_t>(pc)), expected[pc]) << "PC colour " << pc;
    }
}

TEST(CellStyleTest, DepthFollowsColoursAndPairs) {
    // Fewer than 8 colours, or fewer than 64 pairs as in (8, 63), falls back to mono; -1 counts as
    // none.
    EXPECT_EQ(chooseColourDepth(0, 0), ColourDepth::mono);
    EXPECT_EQ(chooseColourDepth(-1, -1), ColourDepth::mono);
    EXPECT_EQ(chooseColourDepth(2, 64), ColourDepth::mono);
    EXPECT_EQ(chooseColourDepth(8, 64), ColourDepth::colours8);
    EXPECT_EQ(chooseColourDepth(8, 63), ColourDepth::mono);
    EXPECT_EQ(chooseColourDepth(16, 64), ColourDepth::colours8);
    // With 16 colours the pair count decides: 128 gives the bright foreground only, 256 gives
    // both, and above 256 each colour also gets a pair on itself.
    EXPECT_EQ(chooseColourDepth(16, 128), ColourDepth::colours16fg);
    EXPECT_EQ(chooseColourDepth(16, 256), ColourDepth::colours16);
    EXPECT_EQ(chooseColourDepth(16, 257), ColourDepth::colours16all);
    EXPECT_EQ(chooseColourDepth(256, 65536), ColourDepth::colours16all);
}

TEST(CellStyleTest, ColourAttributes) {
    struct Case {
        std::uint8_t attr;
        ColourDepth depth;
        std::uint8_t fg, bg;
        bool bold;
    };
    // For 0x1E, nibble E (PC 14) is terminal 11 at 16 colours; at 8 colours its bright bit becomes
    // bold, leaving 3. For 0x9F, background 9 becomes terminal 12 only at colours16 and falls to 4
    // at the lower depths.
    const Case cases[] = {
        {0x1E, ColourDepth::colours16, 11, 4, false},  // yellow on blue
        {0x1E, ColourDepth::colours8, 3, 4, true},
        {0x40, ColourDepth::colours16, 0, 1, false},   // black on red
        {0x71, ColourDepth::colours16, 4, 7, false},
        {0x07, ColourDepth::colours8, 7, 0, false},
        {0x19, ColourDepth::colours8, 4, 4, true},     // bright blue on blue
        {0x9F, ColourDepth::colours16, 15, 12, false}, // bit 7: bright background
        {0x9F, ColourDepth::colours16fg, 15, 4, false},
        {0x9F, ColourDepth::colours8, 7, 4, true},
        {0xC6, ColourDepth::colours16, 3, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attr);
        const CellStyle s = cellStyle(c.attr, c.depth);
        EXPECT_EQ(s.fg, c.fg);
        EXPECT_EQ(s.bg, c.bg);
        EXPECT_EQ(s.bold, c.bold);
        EXPECT_FALSE(s.blank);
        EXPECT_FALSE(s.reverse);
    }
}

TEST(CellStyleTest, SameForegroundAndBackgroundIsDrawnBlank) {
    // The background is kept and only the foreground is moved off it, so a blanked cell still
    // shows its background colour.
    for (std::uint8_t a : {0x00, 0x44, 0x77, 0xCC}) {
        const CellStyle s = cellStyle(a, ColourDepth::colours16);
        EXPECT_TRUE(s.blank) << int(a);
        EXPECT_NE(s.fg, s.bg);
        EXPECT_EQ(s.bg, pcToTerminalColour(a >> 4));
    }
    // Only the same after dropping the bright background bit.
    EXPECT_FALSE(cellStyle(0xC4, ColourDepth::colours16).blank);
    // At 8 colours bit 7 is dropped, so background C becomes 4, the same as the foreground.
    EXPECT_TRUE(cellStyle(0xC4, ColourDepth::colours8).blank);
}

TEST(CellStyleTest, WithAPairForEachColourOnItselfTheCellKeepsItsGlyph) {
    for (std::uint8_t a : {0x00, 0x11, 0x77, 0xCC, 0xFF}) {
        // At colours16all even a colour on itself has a pair, so no cell needs blanking.
        const CellStyle s = cellStyle(a, ColourDepth::colours16all);
        EXPECT_FALSE(s.blank) << int(a);
        EXPECT_EQ(s.fg, pcToTerminalColour(a & 0x0F)) << int(a);
        EXPECT_EQ(s.bg, pcToTerminalColour(a >> 4)) << int(a);
        EXPECT_NE(colourPair(s.fg, s.bg, ColourDepth::colours16all), 0) << int(a);
    }
}

TEST(CellStyleTest, DarkGreyOnBlackWithEightColoursIsDimGrey) {
    // Dark grey cannot be shown bright at 8 colours, so it becomes grey 7 with dim instead of
    // bold.
    const CellStyle s = cellStyle(0x08, ColourDepth::colours8);
    EXPECT_EQ(s.fg, 7);
    EXPECT_EQ(s.bg, 0);
    EXPECT_TRUE(s.dim);
    EXPECT_FALSE(s.bold);
    EXPECT_FALSE(s.blank);
    EXPECT_EQ(cellStyle(0x08, ColourDepth::colours16).fg, 8);
}

TEST(CellStyleTest, MonochromeAttributes) {
    struct Case {
        std::uint8_t attr;
        bool reverse, bold, underline, blank;
    };
    // In these cases a background other than 0, once bit 7 is dropped, reverses the cell: 0x70,
    // 0x78 and 0x40 reverse, while 0x87 does not. 0x01 underlines and 0x00 is blank.
    const Case cases[] = {
        {0x07, false, false, false, false}, {0x70, true, false, false, false},
        {0x0F, false, true, false, false},  {0x01, false, false, true, false},
        {0x00, false, false, false, true},  {0x78, true, true, false, false},
        {0x87, false, false, false, false}, {0x40, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attr);
        const CellStyle s = cellStyle(c.attr, ColourDepth::mono);
        EXPECT_EQ(s.reverse, c.reverse);
        EXPECT_EQ(s.bold, c.bold);
        EXPECT_EQ(s.underline, c.underline);
        EXPECT_EQ(s.blank, c.blank);
    }
}

TEST(CellStyleTest, EveryColourCombinationHasItsOwnPair) {
    for (ColourDepth d :
         {ColourDepth::colours8, ColourDepth::colours16fg, ColourDepth::colours16, ColourDepth::colours16all}) {
        std::set<int> pairs;
        for (int bg = 0; bg < 16; ++bg) {
            for (int fg = 0; fg < 16; ++fg) {
                const int p = colourPair(static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), d);
                if (p != 0) {
                    EXPECT_GE(p, 1);
                    EXPECT_LE(p, colourPairCount(d));
                    // insert reports false for a repeat, so two combinations sharing one pair fail
                    // here.
                    EXPECT_TRUE(pairs.insert(p).second);
                }
            }
        }
        EXPECT_EQ(static_cast<int>(pairs.size()), colourPairCount(d));
        // Every style a depth produces has a pair.
        for (int a = 0; a < 256; ++a) {
            const CellStyle s = cellStyle(static_cast<std::uint8_t>(a), d);
            EXPECT_NE(colourPair(s.fg, s.bg, d), 0) << a;
        }
    }
    // 63 is one fewer than the 64 combinations of 8 colours; 240 is the 256 combinations of 16
    // colours less the 16 of a colour on itself.
    EXPECT_EQ(colourPairCount(ColourDepth::colours8), 63);
    EXPECT_EQ(colourPairCount(ColourDepth::colours16), 240);
}

}  // namespace
}  // namespace kqv::platform
