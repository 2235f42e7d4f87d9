/*
 * Checks how the text screen buffer is read out. The buffer holds two bytes per cell, the
 * character first and then the attribute. consoleRow turns one row into cells with code page 437
 * glyphs. rowChanged compares one row of two buffers, so that only changed rows need redrawing.
 * consoleCursor turns the cursor's row and shape word into visibility and height.
 */
#include "platform/output/console_cells.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kqv::platform {
namespace {

using Screen = std::array<std::uint8_t, videoBytes>;

// Every cell is a space with attribute 07h, so any other byte a test writes stands out.
Screen blankScreen() {
    Screen s{};
    for (int i = 0; i < videoBytes; i += 2) {
        s[i] = ' ';
        s[i + 1] = 0x07;
    }
    return s;
}

TEST(ConsoleCellsTest, CellsKeepTheAttributeAndShowTheCodePageGlyph) {
    struct Case {
        std::uint8_t ch, attr;
        char16_t character;
    };
    const std::vector<Case> cases = {
        {'A', 0x1F, u'A'},      {0x01, 0x70, u'\u263A'}, {0xB0, 0x4E, u'\u2591'}, {0xC9, 0x0B, u'\u2554'},
        {0x00, 0x07, u' '},     {0x7F, 0xCE, u'\u2302'}, {0xE1, 0x8F, u'\u00DF'}, {0xFF, 0x00, u'\u00A0'},
    };
    for (const Case& c : cases) {
        Screen s = blankScreen();
        // The very last cell of the screen catches an offset that stops one cell short; cell 0 is
        // checked to stay blank.
        const int row = 24;
        const int col = 79;
        s[(row * screenCols + col) * 2] = c.ch;
        s[(row * screenCols + col) * 2 + 1] = c.attr;
        ConsoleCell out[screenCols];
        consoleRow(s.data(), row, out);
        EXPECT_EQ(out[col].character, c.character) << int(c.ch);
        EXPECT_EQ(out[col].attribute, c.attr) << int(c.ch);
        EXPECT_EQ(out[0].character, u' ');
        EXPECT_EQ(out[0].attribute, 0x07);
    }
}

TEST(ConsoleCellsTest, OnlyTheRowsThatChangedDiffer) {
    const Screen shown = blankScreen();
    Screen now = shown;
    // The changes sit at the last byte of one row and the first byte of another, so a row range
    // off by one byte would mark a neighbouring row.
    now[(7 * screenCols + 79) * 2 + 1] = 0x70;  // the last attribute of row 7
    now[(12 * screenCols) * 2] = 'x';           // the first character of row 12
    for (int row = 0; row < screenRows; ++row) {
        EXPECT_EQ(rowChanged(shown.data(), now.data(), row), row == 7 || row == 12) << row;
    }
}

TEST(ConsoleCellsTest, CursorShapeBecomesVisibilityAndHeight) {
    struct Case {
        std::uint8_t row;
        std::uint16_t shape;
        bool visible;
        std::uint8_t percent;
    };
    // The high byte is the first line and the low byte the last. The percentages fit (last - first
    // + 1) of 8 lines: 0x0607 gives 2 of 8, which is 25 percent.
    const std::vector<Case> cases = {
        {3, 0x0607, true, 25},   // the underline of overwrite
        {3, 0x0007, true, 100},  // the block of insert
        {3, 0x0407, true, 50},
        {3, 0x2000, false, 25},  // bit 5 of the first line hides it
        {25, 0x0607, false, 25}, // below the screen
        {0, 0x0700, true, 100},  // a first line after the last wraps round: all of the cell
    };
    for (const Case& c : cases) {
        const ConsoleCursor got = consoleCursor(CursorState{c.row, 10, c.shape});
        EXPECT_EQ(got.visible, c.visible) << std::hex << c.shape;
        // A hidden cursor's height is left unchecked.
        if (c.visible) {
            EXPECT_EQ(got.percent, c.percent) << std::hex << c.shape;
        }
    }
}

}  // namespace
}  // namespace kqv::platform
