/*
 * Drives editLine on a one-field window pushed by the fixture, feeding it scripted keys and mouse
 * events through the console, and checks what it leaves behind: editBuffer up to editEnd, editPos,
 * the accepted flag, insertMode and the cursor. The table-driven test resets program state for
 * each case. Other tests read the frames the console captured at each input read to see what was
 * drawn and when. ScribblingConsole marks the field's first cell after every read, so a later
 * frame shows whether the editor drew the field again.
 */
#include "screen/ui/editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/ui/window.h"
#include "support/program_fixture.h"

namespace kqv::test {
namespace {

// Key codes hold a scan code in the high byte and a character in the low one. The scripts expect
// the editor to ignore all four of these.
constexpr KeyCode f1 = 0x3B00;
constexpr KeyCode altX = 0x2D00;
constexpr KeyCode ctrlA = 0x0001;
constexpr KeyCode ctrlJ = 0x000A;

// A field at screen row 5, column 3 (window corner row 2, column 2).
class EditorTest : public ProgramTest {
protected:
    // Screen position of the field's first cell. The drawing and click tests compare cells and the
    // cursor against it, so it must match where the window layout puts the field.
    static constexpr int fieldRow = 5;
    static constexpr int fieldCol = 3;
    // A label, the editable field and the terminating entry. edit() overwrites the field's width
    // before each run.
    ItemRec items[3] = {
        {0, 1, 1, 10, "Name:", nullptr, 0},
        {itemFlag::selectable | itemFlag::autoRun, 1, 3, 60, "", nullptr, 0},
        endItem,
    };
    WindowRec window{2, 2, 75, 5, items, nullptr};
    bool accepted = false;

    // keyboard must be the console installed with setConsole, or its keys are never read. Each
    // call pushes the window again, so a test that edits twice pops it in between.
    void edit(const std::string& initial, std::uint16_t width, const std::vector<KeyCode>& keys,
              ScriptedConsole* keyboard = nullptr) {
        items[1].width = width;
        pushWindow(window);
        (keyboard != nullptr ? keyboard : &console)->keys.assign(keys.begin(), keys.end());
        runPart([&] { accepted = editLine(initial.c_str()); });
    }
    // Reads up to editEnd rather than to a terminator, so the text of a cancelled edit can be
    // checked too.
    static std::string text() { return std::string(editBuffer, editEnd); }
};

struct EditCase {
    const char* name;
    std::string initial;
    std::uint16_t width;
    std::vector<KeyCode> keys;
    std::string text;
    // Expected editPos after the script ends.
    int pos;
    bool accepted;
};

// long65 is longer than the width-60 field used with it. long78 is the longest start text offered,
// and one more character makes the field start empty.
const std::string long65(65, 'L');
const std::string long78(78, 'M');

// Worked case: "abcde" in width 5, backspace gives "abcd", Z fills the fifth cell, Y is refused,
// pos 5. In the long case, five backspaces take 65 to 60, x is refused at 60, backspace gives 59,
// and y makes 60.
const EditCase editCases[] = {
    {"enter keeps initial, cursor after it", "abc", 10, {key::enter}, "abc", 3, true},
    {"empty start types from first cell", "", 10, {'x', 'y', key::enter}, "xy", 2, true},
    {"enter on empty field", "", 10, {key::enter}, "", 0, true},
    {"overwrite replaces character", "abc", 10, {key::home, 'X', key::enter}, "Xbc", 1, true},
    {"overwrite after last appends", "abc", 10, {'d', key::enter}, "abcd", 4, true},
    {"insert pushes the rest right", "abc", 10, {key::ins, key::home, key::right, 'X', key::enter}, "aXbc", 2, true},
    {"full field refuses in overwrite", "abcde", 5, {key::home, 'X', key::enter}, "abcde", 0, true},
    {"full field refuses in insert", "abcde", 5, {key::ins, key::home, 'X', key::enter}, "abcde", 0, true},
    {"one deletion makes room for one", "abcde", 5, {key::backspace, 'Z', 'Y', key::enter}, "abcdZ", 5, true},
    {"del after last does nothing", "abc", 10, {key::del, key::enter}, "abc", 3, true},
    {"backspace before first does nothing", "abc", 10, {key::home, key::backspace, key::enter}, "abc", 0, true},
    {"del removes at cursor", "abc", 10, {key::home, key::del, key::enter}, "bc", 0, true},
    {"backspace removes before cursor", "abc", 10, {key::left, key::backspace, key::enter}, "ac", 1, true},
    {"left at start and right at end stop", "ab", 10, {key::right, key::home, key::left, key::enter}, "ab", 0, true},
    {"home then end", "abc", 10, {key::home, key::end, key::enter}, "abc", 3, true},
    {"esc cancels", "abc", 10, {'x', key::esc}, "abcx", 4, false},
    {"ctrl+h is backspace", "abc", 10, {0x0008, key::enter}, "ab", 2, true},
    {"ctrl+m is enter", "abc", 10, {0x000D}, "abc", 3, true},
    {"ctrl+[ is esc", "abc", 10, {0x001B}, "abc", 3, false},
    {"keys without use are ignored", "abc", 10,
     {key::up, key::down, key::pgUp, f1, altX, key::tab, ctrlA, ctrlJ, key::enter}, "abc", 3, true},
    {"characters 80h to FFh are typed", "", 10, {0x80, 0xFF, key::enter}, "\x80\xFF", 2, true},
    {"longer than field is kept", long65, 60, {'x', key::enter}, long65, 65, true},
    {"longer than field takes nothing until short enough", long65, 60,
     {key::backspace, key::backspace, key::backspace, key::backspace, key::backspace, 'x', key::backspace, 'y',
      key::enter},
     std::string(59, 'L') + "y", 60, true},
    {"longest text that fits is offered", long78, 60, {key::enter}, long78, 78, true},
    {"text too long for the buffer is not offered", long78 + "N", 60, {'a', key::enter}, "a", 1, true},
};

TEST_F(EditorTest, KeyScripts) {
    for (const EditCase& c : editCases) {
        SCOPED_TRACE(c.name);
        // insertMode and other editor state outlive an edit, so each case starts from reset state.
        resetProgramState();
        edit(c.initial, c.width, c.keys);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(editPos, c.pos);
        // Every scripted key is consumed, so editLine returned on the script's own Enter or Esc
        // and not before.
        EXPECT_TRUE(console.keys.empty());
        if (c.accepted) {
            EXPECT_EQ(editBuffer[editEnd], 0) << "accepted text is zero-terminated";
        }
        // Row 25 is where these tests expect the hidden cursor to be parked.
        EXPECT_EQ(hardwareCursor.row, 25) << "cursor hidden afterwards";
        EXPECT_EQ(stackDepth(), 1);
    }
}

TEST_F(EditorTest, FieldIsPaddedToItsWidthAndCursorFollowsEditPosition) {
    edit("abc", 10, {key::home, key::right, key::enter});
    // One frame per input read: before Home, before Right and before Enter.
    ASSERT_EQ(console.frames.size(), 3u);
    // First frame: the text, then blanks up to the width, in the highlight.
    video = console.frames[0];
    EXPECT_EQ(rowText(fieldRow, fieldCol, 10), "abc       ");
    EXPECT_EQ(attrAt(fieldRow, fieldCol), 0x40);
    EXPECT_EQ(attrAt(fieldRow, fieldCol + 9), 0x40);
    // The cell just past the field keeps the window's attribute, so the padding stops at the
    // width.
    EXPECT_EQ(attrAt(fieldRow, fieldCol + 10), 0x70) << "nothing drawn past the field";
    // The cursor was at column 3 of the field, then 0, then 1.
    EXPECT_EQ(console.cursor.row, fieldRow);
    // The cursor starts after "abc" at 3, Home moves it to 0 and Right to 1.
    EXPECT_EQ(console.cursor.col, fieldCol + 1);
}

TEST_F(EditorTest, LongTextIsShownInFullWithoutBlanksAndCursorRunsOnToNextRow) {
    edit(long65, 60, {key::enter});
    // Text longer than the width is drawn in full, with no padding after it.
    EXPECT_EQ(rowText(fieldRow, fieldCol, 65), long65);
    EXPECT_EQ(attrAt(fieldRow, fieldCol + 65), 0x70);
    EXPECT_EQ(console.cursor.col, fieldCol + 65);

    resetProgramState();
    // 78 characters from column 3 end in column 80, the next row's first.
    edit(long78, 60, {key::enter});
    EXPECT_EQ(charAt(fieldRow + 1, 0), 'M');
    EXPECT_EQ(console.cursor.row, fieldRow + 1);
    EXPECT_EQ(console.cursor.col, 1);
}

TEST_F(EditorTest, CharactersDeletedFromALongTextDoNotStayOnTheScreen) {
    // Backspace takes 65 to 64 and Del at home takes it to 63. The two freed cells are blanked,
    // and so is the cell after the start text, which stays in the window's attribute.
    edit(long65, 60, {key::backspace, key::home, key::del, key::enter});
    EXPECT_EQ(rowText(fieldRow, fieldCol, 66), std::string(63, 'L') + "   ");
    EXPECT_EQ(attrAt(fieldRow, fieldCol + 64), 0x40) << "blanked in the field's colour";
    EXPECT_EQ(attrAt(fieldRow, fieldCol + 65), 0x70) << "nothing drawn past the starting text";
}

// Scribbles over the field's first cell after every key, so a frame shows
// whether the editor drew the field again after the key before it.
class ScribblingConsole : public ScriptedConsole {
public:
    platform::InputEvent readInput() override {
        const platform::InputEvent e = ScriptedConsole::readInput();
        // Two bytes per cell and 80 cells per row make this the character byte of row 5, column 3.
        // It is written after the read, so the next frame shows '#' unless the editor redrew.
        video[(5 * 80 + 3) * 2] = '#';
        return e;
    }
};

TEST_F(EditorTest, OnlyKnownKeysAndCharactersRedraw) {
    ScribblingConsole scribbling;
    platform::setConsole(scribbling);
    struct Step {
        KeyCode key;
        bool redraws;
    };
    const Step steps[] = {
        {key::home, true}, {key::up, false}, {'x', true},  // refused at the limit
        {key::tab, false}, {key::left, true},              // changes nothing at the start
        {f1, false},       {ctrlA, false},   {ctrlJ, false}, {key::ins, true}, {altX, false},
    };
    std::vector<KeyCode> keys;
    for (const Step& s : steps) {
        keys.push_back(s.key);
    }
    keys.push_back(key::enter);
    edit("abcde", 5, keys, &scribbling);
    // frames[0] is presented before the first key, so frames[i + 1] shows the screen after key i
    // was handled.
    ASSERT_EQ(scribbling.frames.size(), std::size(steps) + 1);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const std::uint8_t first = scribbling.frames[i + 1][(fieldRow * 80 + fieldCol) * 2];
        EXPECT_EQ(first, steps[i].redraws ? 'a' : '#') << "after key " << i;
    }
}

TEST_F(EditorTest, InsertModeAndCursorShapeCarryOverToTheNextEdit) {
    // Ins switches to insert mode and changes the cursor shape in the same run.
    edit("abc", 10, {key::ins, key::enter});
    EXPECT_EQ(insertMode, 1);
    EXPECT_EQ(console.cursor.shape, 0x0307) << "shape changes at once";
    EXPECT_EQ(hardwareCursor.shape, 0x0307) << "and stays while hidden";

    // No reset between edits, so the second run starts in insert mode: X goes in before "abc". The
    // third run's Ins switches back, X overwrites, and the shape returns.
    popWindow();
    edit("abc", 10, {key::home, 'X', key::enter});
    EXPECT_EQ(text(), "Xabc");
    EXPECT_EQ(console.cursor.shape, 0x0307);

    popWindow();
    edit("abc", 10, {key::ins, key::home, 'X', key::enter});
    EXPECT_EQ(text(), "Xbc");
    EXPECT_EQ(insertMode, 0);
    EXPECT_EQ(hardwareCursor.shape, 0x0607);
}

// A click on the field puts the cursor there, at most after the last
// character; a typed character shows where it went.
TEST_F(EditorTest, ClickMovesTheCursorWithinTheText) {
    struct Case {
        const char* what;
        int row, col;
        std::string text;
    } cases[] = {
        {"third character", fieldRow, fieldCol + 2, "abXdef"},
        {"first", fieldRow, fieldCol, "Xbcdef"},
        {"past the text, inside the field", fieldRow, fieldCol + 8, "abcdefX"},
        {"last cell of the field", fieldRow, fieldCol + 9, "abcdefX"},
        {"past the field", fieldRow, fieldCol + 10, "abXdef"},
        {"before the field", fieldRow, fieldCol - 1, "abXdef"},
        {"row above", fieldRow - 1, fieldCol + 4, "abXdef"},
        {"off the screen", 255, 255, "abXdef"},
    };
    // SetUp() runs again so each case starts from fresh fixture state. Home and two Rights leave
    // the cursor at 2, which is where X lands when the click is ignored.
    for (const Case& c : cases) {
        SetUp();
        items[1].width = 10;
        pushWindow(window);
        console.script({key::home, key::right, key::right});
        console.click(c.row, c.col);
        console.script({'X', key::enter});
        runPart([&] { accepted = editLine("abcdef"); });
        EXPECT_TRUE(accepted) << c.what;
        EXPECT_EQ(text(), c.text) << c.what;
    }
}

TEST_F(EditorTest, ClickOnATextRunningOnToTheNextRow) {
    // 78 characters from column 3: the last one at the start of the next row.
    const std::string initial = std::string(77, 'M') + "Q";
    items[1].width = 10;
    pushWindow(window);
    console.click(fieldRow + 1, 0);
    console.script({key::del, key::enter});
    runPart([&] { accepted = editLine(initial.c_str()); });
    EXPECT_EQ(text(), std::string(77, 'M'));
    EXPECT_EQ(editPos, 77);
}

TEST_F(EditorTest, RightClickIsEscAndOtherButtonsDoNothing) {
    items[1].width = 10;
    pushWindow(window);
    console.click(fieldRow, fieldCol, platform::MouseEvent::Button::middle);
    console.wheel(true, fieldRow, fieldCol);
    console.script({'Z'});
    // The right press acts as Esc at once. Its release and the Enter are still in the script, and
    // the typed Z does not change the result.
    console.rightClick(fieldRow, fieldCol);
    console.script({key::enter});
    runPart([&] { accepted = editLine("abc"); });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(console.keys.size(), 2u) << "the release and Enter are left";
}

TEST_F(EditorTest, OnlyAClickThatMovesTheCursorRedraws) {
    ScribblingConsole scribbling;
    platform::setConsole(scribbling);
    items[1].width = 10;
    pushWindow(window);
    scribbling.click(fieldRow, fieldCol + 1);
    runPart([&] { editLine("abc"); });
    // Frames are captured before the press, before the release and at the last read. Only the
    // press moved the cursor, from 3 to 1, so only it is followed by a redraw.
    ASSERT_EQ(scribbling.frames.size(), 3u);
    video = scribbling.frames[1];
    EXPECT_EQ(charAt(fieldRow, fieldCol), 'a') << "drawn again after the press";
    video = scribbling.frames[2];
    EXPECT_EQ(charAt(fieldRow, fieldCol), '#') << "not after the release";
}

}  // namespace
}  // namespace kqv::test
