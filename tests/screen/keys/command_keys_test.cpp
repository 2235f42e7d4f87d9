/*
 * Tests the Keys window's key definitions setting (flagsB bits 0x0180: 0x0000 Microsoft, 0x0100
 * Borland, 0x0080 Custom) and the command keys window opened by Customise. Customise copies the
 * chosen set into the record's custom slots, and a chosen command takes a key, refuses some, or is
 * cancelled by Esc. runKeys scripts the way from the main menu into the Keys window and then the
 * test's keys, so that whatever is open when they run out stays open. Results are read back from
 * workingRecord and from screen text. Cases call SetUp() so that each starts fresh.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/record/record.h"
#include "screen/keys/command_keys.h"
#include "screen/keys/keys_window.h"
#include "screen/pages/all_settings.h"
#include "support/program_fixture.h"

namespace kqv::test {
namespace {

// Keys window: corner at row 4, column 14, values from column 43. Command
// keys window: corner at row 4, column 4; values at columns 25 and 59.
constexpr int keySetRow = 5;
// The key set's label is nine characters from this column on keySetRow.
constexpr int valueCol = 43;

using Keys = std::vector<std::uint16_t>;

// From the Keys window's first item, two Downs and Enter choose Customise and open the command
// keys window.
const Keys toCustomise = {key::down, key::down, key::enter};

class CommandKeysTest : public ProgramTest {
protected:
    // Starts on `record`, opens the Keys window from the main menu and plays
    // the keys; whatever is open when they run out stays open.
    void runKeys(const ConfigRecord& record, const Keys& keys) {
        // Three Downs and Enter on the main menu open the Keys window. The test's keys follow them
        // in the same script.
        console.script({key::down, key::down, key::down, key::enter});
        console.keys.insert(console.keys.end(), keys.begin(), keys.end());
        runPart([&] {
            startProgram(record);
            runMenu();
        });
    }

    static ConfigRecord withKeySet(std::uint16_t keySet, const CommandKeySet* custom = nullptr) {
        ConfigRecord r = defaultRecord;
        // Only the key set bits are replaced. Custom slots are written only when a set is given.
        r.setWord(rec::flagsB, static_cast<std::uint16_t>((r.word(rec::flagsB) & ~0x0180) | keySet));
        // Slots are words, two bytes apart from customKeys.
        for (std::size_t i = 0; custom != nullptr && i < commandCount; ++i) {
            r.setWord(rec::customKeys + 2 * i, (*custom)[i]);
        }
        return r;
    }
    static CommandKeySet slots() {
        CommandKeySet s{};
        for (std::size_t i = 0; i < commandCount; ++i) {
            s[i] = workingRecord.word(rec::customKeys + 2 * i);
        }
        return s;
    }
    static std::string keySetLabel() { return rowText(keySetRow, valueCol, 9); }
    static std::string valueText(std::size_t slot) {
        // Slots 0-12 are in the left column and 13-25 in the right, both starting at row 5. For
        // example, slot 20 is at row 12, column 59.
        return rowText(static_cast<int>(5 + slot % 13), slot < 13 ? 25 : 59, 10);
    }
    // Keys that choose command `slot` in the command keys window and press Enter.
    static Keys onCommand(std::size_t slot, const Keys& pressed) {
        // slot Downs move from the first command to that slot, and Enter starts waiting for its
        // key.
        Keys k(slot, key::down);
        k.push_back(key::enter);
        k.insert(k.end(), pressed.begin(), pressed.end());
        return k;
    }
    static Keys join(std::initializer_list<Keys> parts) {
        Keys all;
        for (const Keys& p : parts) {
            all.insert(all.end(), p.begin(), p.end());
        }
        return all;
    }
};

// Each Enter steps the key set. Without custom keys, Custom is passed over: Microsoft, Borland,
// Microsoft, Borland. With a first slot of 0x1F00, it goes Borland, Custom, Microsoft.
TEST_F(CommandKeysTest, KeyDefinitionsPassOverCustomWhileThereAreNoCustomKeys) {
    struct Case {
        bool customKeys;
        int enters;
        const char* label;
        std::uint16_t keySet;
    };
    const Case cases[] = {
        {false, 0, "Microsoft", 0x0000}, {false, 1, "Borland  ", 0x0100},
        {false, 2, "Microsoft", 0x0000}, {false, 3, "Borland  ", 0x0100},
        {true, 1, "Borland  ", 0x0100},  {true, 2, "Custom   ", 0x0080},
        {true, 3, "Microsoft", 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enters);
        SetUp();
        ConfigRecord r = withKeySet(0x0000);
        // 0xFE7F sets every bit but the key set's 0x0180, which shows that steps write only those
        // bits.
        r.setWord(rec::flagsB, 0xFE7F);  // every other bit set
        r.setWord(rec::customKeys, c.customKeys ? 0x1F00 : 0);
        runKeys(r, Keys(static_cast<std::size_t>(c.enters), key::enter));
        EXPECT_EQ(keySetLabel(), c.label);
        EXPECT_EQ(workingRecord.word(rec::flagsB), 0xFE7F | c.keySet);
    }
}

// Customise fills the slots from the chosen set and switches to Custom before any key is pressed,
// so even an immediate Esc keeps them. Choosing Custom itself fills from keySetA, and flagsB keeps
// the defaults' 0x0051.
TEST_F(CommandKeysTest, CustomiseFillsTheSlotsFromTheChosenSetEvenOnImmediateEsc) {
    struct Case {
        std::uint16_t keySet;
        const CommandKeySet& filled;
    };
    const Case cases[] = {{0x0000, keySetA}, {0x0100, keySetB}, {0x0080, keySetA}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keySet);
        SetUp();
        runKeys(withKeySet(c.keySet), join({toCustomise, {key::esc}}));
        EXPECT_EQ(slots(), c.filled);
        EXPECT_EQ(currentWindow, &KeysWindow);
        EXPECT_EQ(keySetLabel(), "Custom   ");
        EXPECT_EQ(workingRecord.word(rec::flagsB), 0x0051 | 0x0080);
    }
}

TEST_F(CommandKeysTest, ShowsBothColumnsWithTheBorlandKeys) {
    runKeys(withKeySet(0x0100), toCustomise);
    EXPECT_EQ(currentWindow, &CommandKeysWindow);
    const char* rows[] = {
        "Toggle Swapping     Alt+S         Byte Adjust Down    ^Left     ",
        "Replay Command      F3            Byte Adjust Up      ^Right    ",
        "View Output Screen  Alt+F5        Toggle Horiz. Regs  Ctrl+F2   ",
        "Run                 F9            Toggle Vert. Regs   Alt+F2    ",
        "Trace               F7            Toggle Breakpoint   F2        ",
        "Proceed             F8            Change Window       F6        ",
        "Expand Window       Ctrl-G        Go To Cursor        F4        ",
        "Shrink Window       Ctrl-T        Help                F1        ",
        "Origin              Ctrl-O        Next Topic Link     Tab       ",
        "New CS:IP           Ctrl-N        Next Topic          Ctrl+F1   ",
        "NOP Instruction     Ctrl-P        Previous Topic      Alt+F1    ",
        "Cursor to Top       ^Home         Seq. Next Topic     Alt+B     ",
        "Cursor to Bottom    ^End          Seq. Previous Topic Alt+F     ",
    };
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(rowText(5 + i, 5, 64), rows[i]) << i;
    }
    // 0x40 marks the current command's label and 0x71 its value.
    EXPECT_EQ(attrAt(5, 5), 0x40);  // the first command is current
    EXPECT_EQ(attrAt(5, 25), 0x71);
    // The window is 13 rows tall between its borders, so the bottom border is at 4 + 14.
    EXPECT_EQ(charAt(18, 4), 0xC0);  // bottom border at row 4 + 14
}

// customisedB steps Microsoft to Borland, customises (filling keySetB), leaves with Esc, goes up
// to key definitions and steps Custom to Microsoft. Customising again now shows the stored Borland
// keys, without refilling.
TEST_F(CommandKeysTest, LaterCustomisingShowsTheCustomKeysWhateverSetIsChosen) {
    // Borland, customise and leave; then Microsoft.
    const Keys customisedB = join({{key::enter}, toCustomise, {key::esc, key::up, key::up, key::enter}});
    runKeys(withKeySet(0x0000), join({customisedB, toCustomise}));
    EXPECT_EQ(currentWindow, &CommandKeysWindow);
    EXPECT_EQ(slots(), keySetB);
    EXPECT_EQ(valueText(3), "F9        ");
    EXPECT_EQ(valueText(4), "F7        ");

    struct Case {
        Keys more;
        const char* label;
    };
    const Case cases[] = {
        {{}, "Microsoft"},
        {join({toCustomise, {key::esc}}), "Custom   "},
        {{key::enter}, "Borland  "},
        {{key::enter, key::enter}, "Custom   "},
        {{key::enter, key::enter, key::enter}, "Microsoft"},
    };
    for (const Case& c : cases) {
        SetUp();
        // Once the slots hold keys, Custom is offered when stepping. Each run ends with Esc on the
        // main menu, so the label is read from the Keys window's frame before the main menu's.
        runKeys(withKeySet(0x0000), join({customisedB, c.more, {key::esc}}));
        EXPECT_EQ(currentWindow, &MainWindow);
        EXPECT_EQ(slots(), keySetB);
        console.frames.pop_back();  // the main menu's
        ASSERT_FALSE(console.frames.empty());
        const auto& keysFrame = console.frames.back();
        std::string label;
        for (int col = valueCol; col < valueCol + 9; ++col) {
            label.push_back(static_cast<char>(keysFrame[(keySetRow * 80 + col) * 2]));
        }
        EXPECT_EQ(label, c.label) << c.more.size();
    }
}

// Slot 3 holds F5 in keySetA. Pressing F3 there is refused, as are plain characters, Backspace,
// Enter, the cursor and editing keys and 0xA700. Esc keeps the old key, and while a slot waits its
// value shows blank.
TEST_F(CommandKeysTest, AssigningTakesOnlyKeysTheCommandMayHave) {
    constexpr std::uint16_t f3 = 0x3D00, f5 = 0x3F00;
    struct Case {
        const char* what;
        std::size_t slot;
        Keys pressed;
        KeyCode stored;
        const char* shown;
    };
    const Case cases[] = {
        {"key of another command, then its own", 3, {f3, f5}, f5, "F5        "},
        {"a control character", 3, {f3, 0x0001}, 0x0001, "Ctrl-A    "},
        {"Alt+End as the keyboard gives it", 0, {0x9F00}, 0x9F00, "Alt+End   "},
        {"right column", 20, {0x8400}, 0x8400, "^PgUp     "},
        {"Esc after refusals",
         3,
         {'A', '1', f3, key::backspace, key::enter, key::up, key::down, key::left, key::right,
          key::home, key::end, key::ins, key::del, key::pgUp, key::pgDn, 0xA700, key::esc},
         f5,
         "F5        "},
        {"still waiting after refusals", 3, {'A', f3}, f5, "          "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        runKeys(withKeySet(0x0080, &keySetA), join({toCustomise, onCommand(c.slot, c.pressed)}));
        CommandKeySet expected = keySetA;
        expected[c.slot] = c.stored;
        EXPECT_EQ(slots(), expected);
        EXPECT_EQ(valueText(c.slot), c.shown);
        EXPECT_EQ(currentWindow, &CommandKeysWindow);
        // Items alternate label and value, so the current item is the command's label, 2 * slot.
        EXPECT_EQ(CommandKeysWindow.current, &CommandKeysWindow.items[2 * c.slot]);
    }
}

// A click on a command's label waits for its key as Enter does; while it
// waits, clicks and the wheel are no keys, and a right click is Esc.
TEST_F(CommandKeysTest, ClickedCommandWaitsForAKeyAndARightClickCancels) {
    constexpr std::uint16_t ctrlPgUp = 0x8400;
    console.script({key::down, key::down, key::down, key::enter});
    console.keys.insert(console.keys.end(), toCustomise.begin(), toCustomise.end());
    // The first click waits on slot 1. The second click and the wheel are no keys, so Ctrl+PgUp is
    // the key stored.
    console.click(4 + 2, 4 + 3);            // slot 1, left column
    console.click(4 + 2, 4 + 3);
    console.wheel(false, 10, 10);
    console.script({ctrlPgUp});
    // The click on slot 15 waits, and the right click cancels it as Esc, so its value is shown
    // again.
    console.click(4 + 1 + 2, 4 + 35 + 2);  // slot 15, right column
    console.rightClick(20, 70);
    runPart([&] {
        startProgram(withKeySet(0x0080, &keySetA));
        runMenu();
    });
    CommandKeySet expected = keySetA;
    expected[1] = ctrlPgUp;
    EXPECT_EQ(slots(), expected);
    EXPECT_EQ(valueText(1), "^PgUp     ");
    EXPECT_NE(valueText(15), "          ") << "slot 15 no longer waits";
    EXPECT_EQ(currentWindow, &CommandKeysWindow);
    EXPECT_EQ(CommandKeysWindow.current, &CommandKeysWindow.items[2 * 15]);
}

TEST_F(CommandKeysTest, NamesKeysAndRefusesTheRest) {
    struct Case {
        KeyCode code;
        const char* name;  // nullptr: refused
    };
    const Case cases[] = {
        {0x0001, "Ctrl-A"},    {0x0009, "Tab"},       {0x0F00, "Shift+Tab"}, {0x8400, "^PgUp"},
        {0x2800, "Alt+'"},     {0x2900, "Alt+`"},     {0x001C, "Ctrl-\\"},   {0x001F, "Ctrl--"},
        {0x9E00, "Alt+End"},   {0x9F00, "Alt+End"},   {0xA600, "Alt+KEnter"}, {0x0100, "Alt+Esc"},
        {0x0041, nullptr},     {0x0031, nullptr},     {0x0000, nullptr},     {0x007F, nullptr},
        {0x0008, nullptr},     {0x000D, nullptr},     {0x001B, nullptr},     {0x4900, nullptr},
        {0x5100, nullptr},     {0x4800, nullptr},     {0x5300, nullptr},     {0xA700, nullptr},
        {0xFF00, nullptr},     {0x3B01, nullptr},     {0x0200, nullptr},
    };
    // A refused code returns false and leaves the item's text as it was.
    for (const Case& c : cases) {
        ItemRec value{};
        value.text = "before";
        value.extra = 5;
        EXPECT_EQ(nameCommandKey(c.code, value), c.name != nullptr) << std::hex << c.code;
        EXPECT_STREQ(value.text, c.name != nullptr ? c.name : "before") << std::hex << c.code;
    }
    // Nothing was adopted here, so the slots are still all zero.
    EXPECT_EQ(slots(), CommandKeySet{}) << "naming writes no slot";

    // The keys without a character and without a name, the mended 9Fh aside.
    const std::vector<int> unnamed = {0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                                      0x0B, 0x0C, 0x0D, 0x1D, 0x2A, 0x36, 0x38, 0x39, 0x3A, 0x45,
                                      0x46, 0x47, 0x48, 0x49, 0x4B, 0x4C, 0x4D, 0x4F, 0x50, 0x51,
                                      0x52, 0x53, 0x9A, 0x9C};
    // Every scan code below 0xA7 has a name or is listed as unnamed, never both.
    for (int scan = 0; scan < 0xA7; ++scan) {
        const bool named = ExtendedKeyNames[static_cast<std::size_t>(scan)] != nullptr;
        const bool listed = std::find(unnamed.begin(), unnamed.end(), scan) != unnamed.end();
        EXPECT_NE(named, listed) << std::hex << scan;
    }
}

TEST_F(CommandKeysTest, SlotsTakenByAnotherCommandOrReservedLeaveTheirTextAlone) {
    CommandKeySet foreign = keySetA;
    // Slot 4 holds slot 3's key, and slots 5-7 hold keys a command may not have.
    foreign[4] = 0x3F00;  // Run's key again
    foreign[5] = key::up;
    foreign[6] = 'A';
    foreign[7] = 0xA700;
    // First time: those values have no text; their slots keep their codes.
    runKeys(withKeySet(0x0080, &foreign), toCustomise);
    for (std::size_t slot : {3, 4, 5, 6, 7}) {
        // Both slots sharing 0x3F00 lose their text, as do the refused keys. The codes themselves
        // stay in the record.
        EXPECT_EQ(commandValueItem(slot).text, nullptr) << slot;
        EXPECT_EQ(valueText(slot), std::string(10, ' ')) << slot;
    }
    EXPECT_EQ(valueText(2), "F4        ");
    EXPECT_EQ(valueText(8), "Ctrl-O    ");
    EXPECT_EQ(slots(), foreign);

    // Later: they keep the names shown before, from the built-in set.
    SetUp();
    runKeys(withKeySet(0x0080, &keySetA), join({toCustomise, {key::esc}}));
    // No SetUp runs between the two runs, so the value items keep the texts the keySetA run gave
    // them. Those are what the foreign slots go on showing.
    resetWindows();
    runKeys(withKeySet(0x0080, &foreign), toCustomise);
    EXPECT_EQ(currentWindow, &CommandKeysWindow);
    EXPECT_EQ(valueText(3), "F5        ");
    EXPECT_EQ(valueText(4), "F8        ");
    EXPECT_EQ(valueText(5), "F10       ");
    EXPECT_EQ(valueText(6), "Ctrl-G    ");
    EXPECT_EQ(slots(), foreign);
}

}  // namespace
}  // namespace kqv::test
