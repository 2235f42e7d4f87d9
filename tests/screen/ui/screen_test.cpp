#include <gtest/gtest.h>

#include "screen/ui/screen.h"
#include "screen/ui/window.h"
#include "support/program_fixture.h"

namespace kqv::test {
namespace {

class ScreenTest : public ProgramTest {};

TEST_F(ScreenTest, AttributeSwitchWithZeroIndexDoesNotEndText) {
    Palette[0] = 0x1E;
    setOrigin(0, 0);
    const char text[] = {'a', 0x18, 0x00, 'b', 0x00};
    drawText(directEntries + 0x07, text);
    EXPECT_EQ(rowText(0, 0, 2), "ab");
    EXPECT_EQ(attrAt(0, 0), 0x07);
    EXPECT_EQ(attrAt(0, 1), 0x1E);
}

TEST_F(ScreenTest, FillUsesWidthOfCurrentItemOfCurrentWindow) {
    ItemRec items[] = {{itemFlag::selectable, 1, 1, 6, "x", nullptr, 0}, endItem};
    WindowRec w{0, 0, 10, 3, items, nullptr};
    pushWindow(w);
    video.fill(0);
    setOrigin(5, 0);
    // "abc" then fill: three blanks complete the width of 6.
    drawText(directEntries + 0x1F, "abc\n");
    EXPECT_EQ(rowText(5, 0, 7), std::string("abc   ") + '\0');
    // A text that has used the whole width gets nothing from a fill, and a
    // second fill writes nothing either.
    video.fill(0);
    drawText(directEntries + 0x1F, "abcdefgh\n\nZ");
    EXPECT_EQ(rowText(5, 0, 10), std::string("abcdefghZ") + '\0');
}

TEST_F(ScreenTest, FillWithoutOpenWindowWritesNothing) {
    video.fill(0);
    setOrigin(0, 0);
    drawText(directEntries, "a\nb");
    EXPECT_EQ(rowText(0, 0, 3), std::string("ab") + '\0');
}

TEST_F(ScreenTest, PositionsAndRunOnAcrossRows) {
    setOrigin(7, 17);
    moveTo(3, 3);
    drawText(directEntries + 0x07, "Q");
    EXPECT_EQ(charAt(10, 20), 'Q');

    // Two calls without moveTo write at the same place.
    drawText(directEntries, "R");
    EXPECT_EQ(charAt(10, 20), 'R');

    // A text runs on to the next row after column 79.
    setOrigin(0, 78);
    drawText(directEntries + 0x07, "xyz");
    EXPECT_EQ(rowText(0, 78, 2), "xy");
    EXPECT_EQ(charAt(1, 0), 'z');
}

TEST_F(ScreenTest, FullScreenTextCoversTitleRowAndNothingEscapesTheBuffer) {
    std::string text(2000, 'A');
    setOrigin(0, 0);
    drawText(directEntries + 0x07, text.c_str());
    EXPECT_EQ(rowText(24), std::string(80, 'A'));

    // Texts, fills and origins past the end of the buffer are dropped.
    std::string longer(5000, 'B');
    setOrigin(24, 70);
    drawText(directEntries, longer.c_str());
    setOrigin(255, 255);
    drawText(directEntries, "far away");
    EXPECT_EQ(charAt(24, 69), 'A');
    EXPECT_EQ(charAt(24, 79), 'B');
}

TEST_F(ScreenTest, ClearScreenIgnoresMonochromePalette) {
    Palette[staticEntry] = 0x07;
    Palette[frameEntry] = 0x0F;
    clearScreen();
    EXPECT_EQ(charAt(0, 0), 0xB0);
    EXPECT_EQ(attrAt(23, 79), 0x07);
    EXPECT_EQ(rowText(24), " KQV  Kestrelscope 1.00 Configuration." + std::string(42, ' '));
    for (int c = 0; c < 80; ++c) {
        ASSERT_EQ(attrAt(24, c), 0x70);
    }
}

TEST_F(ScreenTest, CursorShapeSurvivesHiding) {
    setCursorShape(1);
    setCursorPos(25, 0);
    EXPECT_EQ(hardwareCursor.shape, 0x0307);
    EXPECT_EQ(hardwareCursor.row, 25);
    console.script({key::esc});
    EXPECT_EQ(readKey(), key::esc);
    EXPECT_EQ(console.cursor.shape, 0x0307);
    EXPECT_EQ(console.cursor.row, 25);
}

}  // namespace
}  // namespace kqv::test
