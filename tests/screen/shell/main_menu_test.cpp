/*
 * Checks the main menu: how it is drawn over the background and title line, and how Up and Down
 * wrap and skip the separator, with Colours skipped too in monochrome. It also checks which keys
 * are ignored and how Quit and Esc end the program. A final test checks how the program's own path
 * becomes the KQV.EXE path. Most tests queue keys on the console, call run, then read the screen
 * cells, MainWindow.current, the exited flag and stackDepth(). Looped cases call SetUp()
 * themselves to reset between cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/files/exe_patch.h"
#include "screen/ui/window.h"
#include "support/program_fixture.h"

namespace kqv::test {
namespace {

// Ten rows, with a null entry marking the separator. Each label is padded to the twelve interior
// columns of the frame.
const char* const menuLabels[] = {"Debugging   ", "Screen      ", "Colours     ", "Keys        ",
                                  "Directory   ", nullptr,        "Defaults    ", "Load        ",
                                  "Save        ", "Quit        "};

// Builds one 14-column frame row: a left corner, twelve fill characters and a right corner.
std::string frameRow(char left, char mid, char right) {
    return std::string(1, left) + std::string(12, mid) + std::string(1, right);
}

class MainMenuTest : public ProgramTest {
protected:
    std::string currentLabel() const { return MainWindow.current->text; }
};

TEST_F(MainMenuTest, StartShowsMenuOverBackgroundWithTitle) {
    run();
    ASSERT_FALSE(exited);
    EXPECT_EQ(rowText(0, 0, 14), frameRow('\xDA', '\xC4', '\xBF'));
    for (int i = 0; i < 10; ++i) {
        const int row = i + 1;
        if (menuLabels[i] == nullptr) {
            EXPECT_EQ(rowText(row, 0, 14), frameRow('\xC3', '\xC4', '\xB4'));
        } else {
            EXPECT_EQ(rowText(row, 0, 14), "\xB3" + std::string(menuLabels[i]) + "\xB3");
        }
    }
    EXPECT_EQ(rowText(11, 0, 14), frameRow('\xC0', '\xC4', '\xD9'));
    EXPECT_EQ(rowText(0, 14, 66), std::string(66, '\xB0'));
    EXPECT_EQ(rowText(23), std::string(80, '\xB0'));
    EXPECT_EQ(rowText(24), " KQV  Kestrelscope 1.00 Configuration." + std::string(42, ' '));

    EXPECT_EQ(attrAt(0, 0), 0x70);     // frame
    EXPECT_EQ(attrAt(6, 5), 0x70);     // separator
    EXPECT_EQ(attrAt(1, 1), 0x40);     // current item, whole row between the borders
    EXPECT_EQ(attrAt(1, 12), 0x40);
    EXPECT_EQ(attrAt(2, 1), 0x70);     // selectable item
    EXPECT_EQ(attrAt(3, 1), 0x70);     // Colours is selectable in colour
    EXPECT_EQ(attrAt(12, 0), 0x07);    // background
    EXPECT_EQ(attrAt(24, 0), 0x70);    // title
    // Row 25 lies below the 25 screen rows (0 to 24), which hides the cursor.
    EXPECT_EQ(console.cursor.row, 25);  // hidden
    EXPECT_EQ(console.cursor.shape, 0x0607);
}

// Up from Debugging wraps to Quit. Four Ups go Quit, Save, Load, Defaults, and a fifth skips the
// separator to Directory.
TEST_F(MainMenuTest, UpAndDownWrapAndSkipSeparator) {
    struct Case {
        std::vector<std::uint16_t> keys;
        const char* expected;
    };
    const Case cases[] = {
        {{key::down}, "Screen      "},
        {{key::down, key::down, key::down, key::down, key::down}, "Defaults    "},
        {{key::up}, "Quit        "},
        {{key::up, key::down}, "Debugging   "},
        {{key::up, key::up, key::up, key::up}, "Defaults    "},
        {{key::up, key::up, key::up, key::up, key::up}, "Directory   "},
        // Keys the menu does not use change nothing.
        {{key::left, key::right, key::tab, 'a', 0x3B00, key::pgDn}, "Debugging   "},
    };
    for (const auto& c : cases) {
        SetUp();
        for (auto k : c.keys) {
            console.keys.push_back(k);
        }
        run();
        EXPECT_EQ(currentLabel(), c.expected);
        int highlighted = 0;
        // Walks the items up to the endOfItems sentinel. Exactly one may carry the highlighted
        // flag after any key sequence.
        for (ItemRec* item = MainWindow.items; item->flags != endOfItems; ++item) {
            highlighted += (item->flags & itemFlag::highlighted) ? 1 : 0;
        }
        EXPECT_EQ(highlighted, 1);
    }
}

TEST_F(MainMenuTest, HighlightFollowsOnScreen) {
    console.script({key::down});
    run();
    EXPECT_EQ(attrAt(1, 1), 0x70);
    EXPECT_EQ(attrAt(2, 1), 0x40);
    EXPECT_EQ(attrAt(2, 12), 0x40);
}

TEST_F(MainMenuTest, IgnoredKeysDrawNothing) {
    console.script({key::down, key::left, 'x'});
    run();
    ASSERT_EQ(console.frames.size(), 4u);
    // The frames after Left and 'x' match the one after Down, so ignored keys change no cell.
    EXPECT_EQ(console.frames[1], console.frames[2]);
    EXPECT_EQ(console.frames[2], console.frames[3]);
}

TEST_F(MainMenuTest, QuitEndsWithMenuStillOpen) {
    console.script({key::up, key::enter});
    run();
    EXPECT_TRUE(exited);
    // Quit leaves the menu on the window stack, unlike Esc below, which pops it to depth 0 and
    // repaints the background.
    EXPECT_EQ(stackDepth(), 1);
}

TEST_F(MainMenuTest, EscClosesMenuRepaintsAndEnds) {
    console.script({key::down, key::esc});
    run();
    EXPECT_TRUE(exited);
    EXPECT_EQ(stackDepth(), 0);
    for (int row = 0; row < 24; ++row) {
        ASSERT_EQ(rowText(row), std::string(80, '\xB0'));
    }
    EXPECT_EQ(rowText(24), " KQV  Kestrelscope 1.00 Configuration." + std::string(42, ' '));
}

TEST_F(MainMenuTest, MonochromeDisablesColoursAndUsesMonoPalette) {
    console.mono = true;
    // With Colours not selectable, two Downs go Screen, Keys. Down then Up comes back to
    // Debugging, not Colours.
    console.script({key::down, key::down});
    run();
    EXPECT_EQ(currentLabel(), "Keys        ");
    EXPECT_EQ(attrAt(3, 1), 0x07);   // Colours drawn static
    EXPECT_EQ(attrAt(4, 1), 0x70);   // current item
    EXPECT_EQ(attrAt(1, 1), 0x0F);   // selectable
    EXPECT_EQ(attrAt(0, 0), 0x0F);   // frame
    EXPECT_EQ(attrAt(24, 0), 0x70);  // title unchanged
    EXPECT_EQ(attrAt(5, 20), 0x07);  // background unchanged

    SetUp();
    console.mono = true;
    console.script({key::down, key::up});
    run();
    EXPECT_EQ(currentLabel(), "Debugging   ");
}

TEST_F(MainMenuTest, ExePathIsOwnDirectoryAndExeName) {
    struct Case {
        std::string programPath;
        bool missing;
        std::string expected;
    };
    // One slash, 118 d's and one slash make 120 characters. dir121 is one longer.
    const std::string dir120 = "/" + std::string(118, 'd') + "/";  // 120 characters
    const std::string dir121 = "/" + std::string(119, 'd') + "/";
    const std::string tooLong = "/" + std::string(ownPathSize, 'd') + "/";
    // The file name is replaced by KQV.EXE and the directory kept. A missing path gives the bare
    // name, and a directory longer than ownPathSize gives an empty path.
    const Case cases[] = {
        {"/usr/local/bin/kqvcfg", false, "/usr/local/bin/KQV.EXE"},
        {"/kqvcfg", false, "/KQV.EXE"},
        {"kqvcfg", false, "KQV.EXE"},
        {"", true, "KQV.EXE"},
        {dir120 + "kqvcfg", false, dir120 + "KQV.EXE"},
        // Longer than the field: held whole, and offered cut.
        {dir121 + "kqvcfg", false, dir121 + "KQV.EXE"},
        // No room at all: no name, rather than one that means another file.
        {tooLong + "kqvcfg", false, ""},
    };
    for (const auto& c : cases) {
        SetUp();
        ownPath.path = c.programPath;
        ownPath.missing = c.missing;
        run();
        EXPECT_EQ(std::string(exePath), c.expected) << c.programPath;
    }
}

}  // namespace
}  // namespace kqv::test
