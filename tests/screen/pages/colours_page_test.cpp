#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/record/record.h"
#include "screen/pages/all_settings.h"
#include "screen/pages/colours_page.h"
#include "screen/pages/preview_screens.h"
#include "screen/shell/startup.h"
#include "support/files_fixture.h"

namespace kqv::test {
namespace {

// The mock-up of the debugger's screen. Glyphs: # CDh, _ C4h, | B3h, < 11h,
// > 10h, { B5h, } C6h, * D1h.
const char* const previewRows[25] = {
    R"(##########################{ C:\COMMAND.COM }#########################*##########)",
    R"(<Index>  <About KQV>  <Command Summary>  <Key Summary>               | AX = 0000)",
    R"(_____________________________________________________________________| BX = 0000)",
    R"(                                                                     | CX = 0000)",
    R"(                KQV Version 1.00                                     | DX = 0000)",
    R"(                                                                     | SP = 0000)",
    R"(        This is the first version of KQV.                            | BP = 0000)",
    R"(#####################################################################{ SI = 0000)",
    R"(0) 1+1 : 0002                                                        | DI = 0000)",
    R"(#####################################################################{ DS = 1CDD)",
    R"(1CED:0000 E8850C         CALL    0C88                                | ES = 1CDD)",
    R"(1CED:0003 DC0EB07C       FMUL    Qword Ptr [7CB0]            ;BRK0   | SS = 1CED)",
    R"(1CED:0007 C00B80         ROR     Byte Ptr [BP+DI],80         ;BRK1   | CS = 1CED)",
    R"(1CED:000A 1400           ADC     AL,00                       ;BRK2   | IP = 0000)",
    R"(1CED:000C 0000           ADD     Byte Ptr [BX+SI],AL         ;BRK3   |          )",
    R"(1CED:000E 0000           ADD     Byte Ptr [BX+SI],AL                 |   NV UP  )",
    R"(1CED:0010 0000           ADD     Byte Ptr [BX+SI],AL                 |   EI PL  )",
    R"(1CED:0012 0000           ADD     Byte Ptr [BX+SI],AL                 |   NZ NA  )",
    R"(1CED:0014 0000           ADD     Byte Ptr [BX+SI],AL                 |   PO NC  )",
    R"(1CED:0016 0000           ADD     Byte Ptr [BX+SI],AL                 |          )",
    R"(#####################################################################{          )",
    R"(Kestrelscope.  Version 1.00                                          |          )",
    R"(                                                                     |          )",
    R"(CPU:80286                                                            |          )",
    R"(-                                                                    |          )",
};

// The colour class of every cell: n Normal Text, b Border, 1 and 2 the
// register groups, A and D active and disabled breakpoint, c the CS:IP bar,
// a and d CS:IP at an active or disabled breakpoint, i and I the inactive
// and active AsmCursor, s and f FL set and clear, h Help Topic Link.
const char* const previewClasses[25] = {
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb2222222222",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb2222222222",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb2222222222",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb2222222222",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb1111111111",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb1111111111",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2222222222",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb2222222222",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb1111111111",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccb1111111111",
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAb1111111111",
    "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDb1111111111",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab2222222222",
    "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddbnnnnnnnnnn",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbnnnffnffnn",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbnnnssnffnn",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbnnnffnffnn",
    "innnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbnnnffnffnn",
    "Innnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbnnnnnnnnnn",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbnnnnnnnnnn",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbnnnnnnnnnn",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbnnnnnnnnnn",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbnnnnnnnnnn",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbnnnnnnnnnn",
};

std::uint8_t glyph(char c) {
    static const std::map<char, std::uint8_t> glyphs = {
        {'#', 0xCD}, {'_', 0xC4}, {'|', 0xB3}, {'<', 0x11},
        {'>', 0x10}, {'{', 0xB5}, {'}', 0xC6}, {'*', 0xD1}};
    const auto g = glyphs.find(c);
    return g == glyphs.end() ? static_cast<std::uint8_t>(c) : g->second;
}

// Record byte of each class letter, counted from the start of the colours.
int colourIndex(char c) {
    static const std::string order = "nb1AcadiIsfhD2";
    return static_cast<int>(order.find(c));
}

// A record whose 14 colours all differ, so every class shows where it is used.
ConfigRecord distinctColours() {
    ConfigRecord r = defaultRecord;
    for (std::size_t i = 0; i < rec::colourCount; ++i) {
        r.setByte(rec::colours + i, static_cast<std::uint8_t>(0x30 + i));
    }
    return r;
}

struct Cell {
    std::uint8_t ch;
    std::uint8_t attr;
};
using Screen = std::vector<Cell>;

// The preview as the tables give it, with the colours of record r.
Screen expectedPreview(const ConfigRecord& r) {
    Screen s;
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            const int index = colourIndex(previewClasses[row][col]);
            s.push_back({glyph(previewRows[row][col]), r.byte(rec::colours + static_cast<std::size_t>(index))});
        }
    }
    return s;
}

// The grid screen with the box at background b, foreground f.
Screen expectedGrid(const ConfigRecord& r, int b, int f) {
    Screen s = expectedPreview(r);
    auto at = [&](int row, int col) -> Cell& { return s[static_cast<std::size_t>(row * 80 + col)]; };
    for (int row = 0; row <= 17; ++row) {
        for (int col = 0; col <= 25; ++col) {
            const bool edgeRow = row == 0 || row == 17;
            const bool edgeCol = col == 0 || col == 25;
            std::uint8_t ch = ' ';
            if (edgeRow && edgeCol) {
                ch = row == 0 ? (col == 0 ? 0xDA : 0xBF) : (col == 0 ? 0xC0 : 0xD9);
            } else if (edgeRow) {
                ch = 0xC4;
            } else if (edgeCol) {
                ch = 0xB3;
            }
            at(row, col) = {ch, 0x07};
        }
    }
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            const auto attr = static_cast<std::uint8_t>(bg * 16 + fg);
            at(fg + 1, 3 * bg + 1) = {' ', attr};
            at(fg + 1, 3 * bg + 2) = {'x', attr};
            at(fg + 1, 3 * bg + 3) = {' ', attr};
        }
    }
    at(6, 26).ch = 'V';
    for (int col = 3 * b; col <= 3 * b + 4; ++col) {
        const bool left = col == 3 * b, right = col == 3 * b + 4;
        at(f, col) = {static_cast<std::uint8_t>(left ? 0xDA : right ? 0xBF : 0xC4), 0x07};
        at(f + 2, col) = {static_cast<std::uint8_t>(left ? 0xC0 : right ? 0xD9 : 0xC4), 0x07};
    }
    at(f + 1, 3 * b) = {0xB3, 0x07};
    at(f + 1, 3 * b + 4) = {0xB3, 0x07};
    return s;
}

class ColoursPageTest : public FilesProgramTest {
protected:
    // From the main menu to the Colours page.
    void openPage() { console.script({key::down, key::down, key::enter}); }

    // Every cell of the screen against the expected one; reports the first
    // few that differ.
    static void expectScreen(const Screen& expected, int fromRow = 0) {
        int differences = 0;
        for (int row = fromRow; row < 25; ++row) {
            for (int col = 0; col < 80; ++col) {
                const Cell& e = expected[static_cast<std::size_t>(row * 80 + col)];
                if (charAt(row, col) != e.ch || attrAt(row, col) != e.attr) {
                    if (++differences <= 5) {
                        ADD_FAILURE() << "row " << row << " col " << col << ": "
                                      << int(charAt(row, col)) << "/" << int(attrAt(row, col))
                                      << " expected " << int(e.ch) << "/" << int(e.attr);
                    }
                }
            }
        }
        EXPECT_EQ(differences, 0);
    }
};

TEST_F(ColoursPageTest, PreviewShowsEveryClassWhereTheMockUpUsesIt) {
    const ConfigRecord r = distinctColours();
    adoptRecord(r);
    video.fill(0xFE);  // a cell the text leaves alone would show
    setOrigin(0, 0);
    drawText(staticEntry, PreviewScreen);
    expectScreen(expectedPreview(r));
}

TEST_F(ColoursPageTest, OpeningShowsThePreviewUnderTheClassList) {
    const ConfigRecord r = distinctColours();
    openPage();
    runWith(r);
    EXPECT_EQ(currentWindow, &ColoursWindow);
    // Right of the window and below it, the preview is untouched.
    const Screen expected = expectedPreview(r);
    for (int row = 0; row < 25; ++row) {
        for (int col = row <= 17 ? 30 : 0; col < 80; ++col) {
            const Cell& e = expected[static_cast<std::size_t>(row * 80 + col)];
            ASSERT_EQ(charAt(row, col), e.ch) << row << "," << col;
            ASSERT_EQ(attrAt(row, col), e.attr) << row << "," << col;
        }
    }
    EXPECT_EQ(rowText(1, 1, 28), "Normal Text                 ");
    EXPECT_EQ(rowText(9, 1, 28), "CS:IP at Disabled Breakpoint");
    EXPECT_EQ(rowText(14, 1, 28), "Help Topic Link             ");
    EXPECT_EQ(charAt(15, 0), 0xC3);
    EXPECT_EQ(rowText(16, 1, 28), "Reset Default Colours       ");
    EXPECT_EQ(charAt(17, 29), 0xD9);
    EXPECT_EQ(attrAt(1, 1), 0x40);
    EXPECT_EQ(attrAt(2, 1), 0x70);
}

TEST_F(ColoursPageTest, GridShowsTheBoxAtTheCorners) {
    ConfigRecord fromFile = distinctColours();
    fromFile.setByte(rec::colours + 3, 0xC5);  // Active Breakpoint, background 12
    struct Case {
        const char* name;
        int item;  // Down presses in the class list
        std::vector<std::uint16_t> keys;
        int b, f;
    };
    const std::uint16_t up = key::up, left = key::left;
    // Normal Text starts at 30h: background 3, foreground 0.
    const Case cases[] = {
        {"top left", 0, {left, left, left}, 0, 0},
        {"top right", 0, {left, left, left, left}, 7, 0},
        {"bottom left", 0, {left, left, left, up}, 0, 15},
        {"bottom right", 0, {left, left, left, left, up}, 7, 15},
        {"background 12 from a file", 4, {}, 12, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        openPage();
        for (int i = 0; i < c.item; ++i) {
            console.script({key::down});
        }
        console.script({key::enter});
        for (std::uint16_t k : c.keys) {
            console.script({k});
        }
        runWith(fromFile);
        ConfigRecord shown = fromFile;
        const std::size_t edited = rec::colours + static_cast<std::size_t>(c.item == 4 ? 3 : 0);
        shown.setByte(edited, static_cast<std::uint8_t>(c.b * 16 + c.f));
        expectScreen(expectedGrid(shown, c.b, c.f));
    }
}

struct PickerCase {
    const char* name;
    std::uint8_t start;
    std::vector<std::uint16_t> keys;
    std::uint8_t stored;
};

TEST_F(ColoursPageTest, PickerStepsWrapsAndRestores) {
    const std::uint16_t up = key::up, down = key::down, left = key::left, right = key::right;
    const std::uint16_t enter = key::enter, esc = key::esc;
    const PickerCase cases[] = {
        {"Left at background 0 gives 7", 0x05, {left, enter}, 0x75},
        {"Right at background 7 gives 0", 0x75, {right, enter}, 0x05},
        {"Up at foreground 0 gives 15", 0x30, {up, enter}, 0x3F},
        {"Down at foreground 15 gives 0", 0x3F, {down, enter}, 0x30},
        {"Down at foreground 7 gives 8", 0x37, {down, enter}, 0x38},
        {"Down at foreground 14 gives 15", 0x3E, {down, enter}, 0x3F},
        {"Enter alone keeps the attribute", 0x4E, {enter}, 0x4E},
        {"Esc after moves restores", 0x4E, {left, down, down, right, right, esc}, 0x4E},
        {"other keys do nothing", 0x4E, {key::home, 'a', key::pgDn, key::tab, enter}, 0x4E},
        {"a high background stays with Up and Down", 0xC5, {up, up, down, enter}, 0xC4},
        {"the first Left brings it into 0-7", 0xC5, {left, enter}, 0x35},
        {"the first Right too", 0xF5, {right, enter}, 0x05},
    };
    for (const PickerCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ConfigRecord r = defaultRecord;
        r.setByte(rec::colours, c.start);
        openPage();
        console.script({key::enter});
        for (std::uint16_t k : c.keys) {
            console.script({k});
        }
        console.script({key::esc});  // closes the page: the colours go into the record
        runWith(r);
        EXPECT_EQ(currentWindow, &MainWindow);
        EXPECT_EQ(workingRecord.byte(rec::colours), c.stored);
        EXPECT_EQ(Palette[0], c.stored);
        for (std::size_t i = 1; i < rec::colourCount; ++i) {
            EXPECT_EQ(workingRecord.byte(rec::colours + i), defaultRecord.byte(rec::colours + i));
        }
    }
}

TEST_F(ColoursPageTest, IgnoredKeysInThePickerDrawNothing) {
    openPage();
    console.script({key::enter});
    run();
    const int retraces = console.retraces;
    const auto frames = console.frames.size();
    console.script({key::home, 0x3B00, 'q', key::right});
    runPart([] { pickColour(0); });
    // A new run draws the grid and the box, each after a wait; the three
    // ignored keys only wait again; Right draws both once more.
    ASSERT_EQ(console.frames.size(), frames + 5);
    for (std::size_t i = frames + 1; i < frames + 4; ++i) {
        EXPECT_EQ(console.frames[i], console.frames[frames]);
    }
    EXPECT_NE(console.frames[frames + 4], console.frames[frames]);
    EXPECT_EQ(console.retraces, retraces + 4);
}

TEST_F(ColoursPageTest, RecordGetsThePaletteOnlyWhenThePageCloses) {
    // Two runs of the picker on different classes; the page is still open.
    auto twoRuns = [&] {
        openPage();
        console.script({key::enter, key::left, key::enter});             // Normal Text 07h -> 77h
        console.script({key::down, key::enter, key::down, key::enter});  // Border 02h -> 03h
    };
    twoRuns();
    run();
    EXPECT_EQ(Palette[0], 0x77);
    EXPECT_EQ(Palette[1], 0x03);
    EXPECT_EQ(workingRecord, defaultRecord) << "nothing stored while the page is open";

    // Esc in a third run undoes only that run; Esc on the page stores; the
    // saved file carries the colours. The main menu's current entry is
    // still Colours: five Downs reach Save.
    restart();
    twoRuns();
    console.script({key::down, key::enter, key::right, key::esc, key::esc});
    const std::string name = dir.file("colours.cfg");
    console.script({key::down, key::down, key::down, key::down, key::down, key::enter, key::enter});
    enterName(name);
    run();
    EXPECT_EQ(workingRecord.byte(rec::colours + 0), 0x77);
    EXPECT_EQ(workingRecord.byte(rec::colours + 1), 0x03);
    EXPECT_EQ(workingRecord.byte(rec::colours + 2), 0x04);
    const Bytes saved = readBytes(name);
    ASSERT_EQ(saved.size(), recordSize);
    EXPECT_EQ(saved[rec::colours], 0x77);
    EXPECT_EQ(saved[rec::colours + 1], 0x03);
    EXPECT_EQ(saved[rec::colours + 2], 0x04);
}

TEST_F(ColoursPageTest, ResetDefaultColoursReachesTheRecordWhenThePageCloses) {
    const ConfigRecord r = distinctColours();
    // Up from the first class wraps to Reset Default Colours.
    openPage();
    console.script({key::up, key::enter});
    runWith(r);
    for (std::size_t i = 0; i < rec::colourCount; ++i) {
        EXPECT_EQ(Palette[i], defaultRecord.byte(rec::colours + i));
    }
    EXPECT_EQ(workingRecord, r) << "the reset alone changes only the palette";
    // The preview is drawn again in the default colours.
    EXPECT_EQ(attrAt(10, 40), 0x17);
    EXPECT_EQ(attrAt(0, 50), 0x02);

    restart();
    openPage();
    console.script({key::up, key::enter, key::esc});
    runWith(r);
    EXPECT_EQ(currentWindow, &MainWindow);
    for (std::size_t i = 0; i < rec::colourCount; ++i) {
        EXPECT_EQ(workingRecord.byte(rec::colours + i), defaultRecord.byte(rec::colours + i));
    }
}

// The mouse alone, but for the file's name: a click on the page's entry,
// on a class, on a grid cell (the preview follows), on it again to accept,
// a right click to leave the page, then Save.
TEST_F(ColoursPageTest, MouseAlonePicksAColourAndSavesIt) {
    console.click(3, 2);                   // Colours
    console.click(1, 5);                   // Normal Text, 07h
    console.click(0, 5);                   // the grid's frame
    console.click(5, 26);                  // beside the grid
    console.wheel(false, 5, 8);
    console.click(5, 7);                   // background 2, foreground 4
    console.click(5, 9, platform::MouseEvent::Button::middle);
    run();
    EXPECT_EQ(Palette[0], 0x24);
    EXPECT_EQ(charAt(4, 6), 0xDA) << "the box around the clicked cell";

    restart();
    const std::string name = dir.file("mouse.cfg");
    console.click(3, 2);
    console.click(1, 5);
    console.click(5, 7);
    console.click(5, 9);                   // the current cell: accepted
    console.click(2, 5);                   // Border, 02h
    console.click(16, 24);                 // background 7, foreground 15
    console.rightClick(16, 24);            // Esc: Border keeps 02h
    console.rightClick(20, 70);            // Esc: the page closes, the record takes the colours
    console.click(9, 2);                   // Save
    console.click(10, 16);                 // Save .CFG file
    enterName(name);
    run();
    EXPECT_EQ(workingRecord.byte(rec::colours), 0x24);
    EXPECT_EQ(workingRecord.byte(rec::colours + 1), 0x02);
    const Bytes saved = readBytes(name);
    ASSERT_EQ(saved.size(), recordSize);
    EXPECT_EQ(saved[rec::colours], 0x24);
    EXPECT_EQ(saved[rec::colours + 1], 0x02);
}

}  // namespace
}  // namespace kqv::test
