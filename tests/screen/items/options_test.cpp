/*
 * Tests how a setting's stored value is shown in its value item and how stepping its label cycles
 * through the setting's option table, writing only that setting's field of workingRecord. step()
 * makes a temporary window holding the label current and calls the label's handler, as Enter
 * would. labelOf() finds a label by the start of its text, and the value item is always the item
 * after it. adoptRecord must run before any step, because the steps read and write workingRecord
 * and the shown texts come from it. Further tests cover break key names, adopting default and
 * foreign records, and writeHexDigits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/record/options.h"
#include "core/text/hex_digits.h"
#include "screen/items/binding.h"
#include "screen/items/setting_items.h"
#include "screen/keys/keys_window.h"
#include "screen/pages/all_settings.h"
#include "screen/pages/debugging_page.h"
#include "screen/pages/screen_page.h"
#include "support/program_fixture.h"

namespace kqv::test {
namespace {

class OptionTest : public ProgramTest {
protected:
    // Steps a setting through its label item, as Enter on the label does.
    static void step(ItemRec* labelItem) {
        // The handler runs with a current window whose items and current item are both the label.
        // w lives on the stack, so currentWindow is set back to null before w goes out of scope.
        WindowRec w{0, 0, 40, 3, labelItem, labelItem};
        currentWindow = &w;
        labelItem->handler();
        currentWindow = nullptr;
    }

    // The label item of the setting named `name` in window w.
    static ItemRec* labelOf(WindowRec& w, const std::string& name) {
        // Walks the items up to the endOfItems sentinel, skipping items without text. Matching is
        // by prefix, so the first item whose text begins with name wins.
        for (ItemRec* item = w.items; item->flags != endOfItems; ++item) {
            if (item->text != nullptr && std::string(item->text).rfind(name, 0) == 0) {
                return item;
            }
        }
        // ADD_FAILURE records the failure but keeps the test running, so a caller that
        // dereferences the result must check it first, as the ASSERT_NE in the stepping test does.
        ADD_FAILURE() << "no item " << name;
        return nullptr;
    }
};

// extra holds the index of the shown entry. The table is Default(0), 25, 28, 43, 50, so 28 is
// index 2.
TEST_F(OptionTest, CycleAndShowOption) {
    ItemRec item{};
    showOption(28, item, screenHeightOptions);
    EXPECT_STREQ(item.text, "28     ");
    EXPECT_EQ(item.extra, 2);

    // Stepping from index 2 gives 43 and 50, wraps to Default, then 25, and is back on 28 after
    // five steps.
    const std::uint16_t expected[] = {43, 50, 0, 25, 28};
    const char* labels[] = {"43     ", "50     ", "Default", "25     ", "28     "};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cycleOption(item, screenHeightOptions), expected[i]);
        EXPECT_STREQ(item.text, labels[i]);
    }
}

// A value no entry holds shows as the command line shows it, padded to the
// labels' length; the next step starts the table, its label covering the
// whole raw text.
TEST_F(OptionTest, UnknownValueShowsItsRawFormAndNextStepStartsTheTable) {
    // A byte field shows two hex digits and a word field four, each padded to the labels' length.
    // For example, screenHeight 0x1E shows as "0x001E " and radix 7 as "0x07". When the raw text
    // is longer than the labels, the first label is padded to cover it ("2   "). The second step
    // shows the table's own label.
    struct Case {
        const Setting& setting;
        std::uint16_t value;
        const char* shown;
        const char* stepped;
    };
    const Case cases[] = {
        {setting::exprLanguage, 0x5A, "0x5A     ", "Assembler"},
        {setting::defaultRadix, 7, "0x07", "2   "},
        {setting::exprFormat, 0x00, "0x00      ", "Hex,W     "},
        {setting::screenHeight, 0x1E, "0x001E ", "Default"},
        {setting::screenHeight, 0xFFFF, "0xFFFF ", "Default"},
        {setting::outputMode, 0x0003, "0x0003", "Window"},
        {setting::keyboardKeeper, 0x2010, "0x2010", "None  "},
        {setting::swapMode, 0x0060, "0x0060", "Off   "},
        {setting::swapType, 0x0380, "0x0380  ", "Standard"},
        {setting::keySet, 0x0180, "0x0180   ", "Microsoft"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ItemRec item{};
        showOption(c.value, item, c.setting);
        EXPECT_STREQ(item.text, c.shown);
        // A value with no entry restarts at table[0] and returns its value.
        EXPECT_EQ(cycleOption(item, c.setting.table), c.setting.table[0].value);
        EXPECT_STREQ(item.text, c.stepped);
        EXPECT_EQ(cycleOption(item, c.setting.table), c.setting.table[1].value);
        EXPECT_STREQ(item.text, c.setting.table[1].label);
    }

    // A table alone, without its field, cannot say how many digits: blanks.
    ItemRec item{};
    // This overload takes a bare table, so it has no field width. The unknown value shows as
    // blanks as long as "Microsoft", nine of them.
    showOption(0x0180, item, keySetOptions);
    EXPECT_STREQ(item.text, "         ");
    // An index from nowhere (the item's word is overwritten) also restarts.
    item.extra = 0xFFFF;
    // An extra outside the table restarts the cycle at table[0], whose value here is 0x0000.
    EXPECT_EQ(cycleOption(item, outputModeOptions), 0x0000);
}

// A break key no name covers shows its stored bytes after its shift keys,
// cut with "..." where the text is full.
TEST_F(OptionTest, AnUnnamedBreakKeyShowsItsBytes) {
    // In these cases the shift byte adds 0x01 "Ctrl+", 0x02 "Alt+" and 0x20 "Shift+", while 0x10
    // adds no text. The code bytes stop at the first zero, which is shown when the sequence is
    // empty.
    struct Case {
        std::uint8_t shift;
        std::vector<std::uint8_t> code;
        const char* shown;
    };
    const Case cases[] = {
        {0x10, {0xE0, 0x5B}, "0xE0 0x5B"},
        {0x13, {0xE0, 0x5B}, "Ctrl+Alt+0xE0 0x5B"},
        {0x10, {0xE0, 0x11, 0x22, 0x33, 0x44}, "0xE0 0x11 0x22 0x33 0x44"},
        {0x10, {0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0}, "0xE0 0xE0 0xE0 0xE0 ..."},
        {0x33, {0xE1, 0xE1, 0xE1, 0xE1, 0xE1, 0xE1, 0xE1}, "Ctrl+Alt+Shift+0xE1 ..."},
        {0x10, {}, "0x00"},  // an empty sequence: the terminator alone
        {0x01, {0x1D}, "Ctrl+0x1D"},
        {0x00, {}, "0x00"},
        // Named keys keep their names.
        {0x01, {0x46}, "Ctrl+Break"},
        {0x00, {0x80}, "0x80"},
        {0x10, {0xE0, 0x48}, "Up"},
    };
    for (const Case& c : cases) {
        ConfigRecord r = defaultRecord;
        r.bytes[rec::breakKeyShift] = c.shift;
        // Every byte of the code field is written, with zeros past the sequence, so none of
        // defaultRecord's break key bytes remain.
        for (std::size_t i = 0; i < breakKeyCodeSize; ++i) {
            r.bytes[rec::breakKeyCode + i] = i < c.code.size() ? c.code[i] : 0;
        }
        adoptRecord(r);
        EXPECT_STREQ(breakKeyText, c.shown);
        // Every name fits keyNameMax. With no shift keys, four bytes and "..." fit; with
        // Ctrl+Alt+Shift, only one byte does.
        EXPECT_LE(std::strlen(breakKeyText), keyNameMax);
    }
}

// Each step's expected field includes the default's other bits. For example, flagsA's default
// 0x0040 plus Register's 0x0200 gives 0x0240.
TEST_F(OptionTest, StepsStoreTableValuesInTableOrder) {
    struct Case {
        WindowRec* window;
        const char* name;
        std::size_t offset;
        bool wordField;
        std::vector<std::pair<const char*, std::uint16_t>> steps;  // label shown, field stored
    };
    const Case cases[] = {
        {&ScreenWindow, "Default Swapping Type", rec::flagsA, true,
         {{"Register", 0x0240}, {"VGABIOS ", 0x00C0}, {"Dual    ", 0x0140}, {"Standard", 0x0040}}},
        {&DebuggingWindow, "Keyboard Keeper", rec::flagsA, true,
         {{"DOS   ", 0x0050}, {"PIC   ", 0x2040}, {"None  ", 0x0040}}},
        {&ScreenWindow, "Screen Height", rec::screenHeight, true,
         {{"25     ", 25}, {"28     ", 28}, {"43     ", 43}, {"50     ", 50}, {"Default", 0}}},
        {&DebuggingWindow, "Default Radix", rec::defaultRadix, false,
         {{"2 ", 2}, {"8 ", 8}, {"10", 10}, {"16", 16}}},
        {&DebuggingWindow, "Expression Language", rec::exprLanguage, false,
         {{"Pascal   ", 0x50}, {"C        ", 0x43}, {"A86      ", 0x38}, {"Assembler", 0x41}}},
        {&DebuggingWindow, "Default Expression Format", rec::exprFormat, false,
         {{"Unsigned,U", 0x55}, {"Decimal,I ", 0x49}, {"Hex,W     ", 0x57}}},
        {&ScreenWindow, "Default Swapping Mode", rec::flagsB, true,
         {{"Off  ", 0x0011}, {"On   ", 0x0031}, {"Smart", 0x0051}}},
        // Each remaining label steps its own field (flagsA 0040h, flagsB 0051h
        // by default).
        {&DebuggingWindow, "Switch DOS PID", rec::flagsA, true, {{"On   ", 0x1040}}},
        {&ScreenWindow, "Restrict Height changes", rec::flagsA, true, {{"On   ", 0x0044}}},
        {&ScreenWindow, "Default Output Mode", rec::flagsA, true, {{"Screen", 0x0041}}},
        {&ScreenWindow, "VGA Palette Saving", rec::flagsA, true, {{"On   ", 0x0840}}},
        {&ScreenWindow, "EGA/VGA Complete Save", rec::flagsA, true, {{"On   ", 0x0440}}},
        {&ScreenWindow, "Online Help", rec::flagsA, true, {{"Exclude", 0x0000}}},
        {&ScreenWindow, "Byte Decoding", rec::flagsB, true, {{"Off  ", 0x0050}}},
        {&ScreenWindow, "Unassembly Case", rec::flagsB, true, {{"Lower", 0x0053}}},
        {&ScreenWindow, "Horizontal Register Window", rec::flagsB, true, {{"Open ", 0x0059}}},
        {&ScreenWindow, "Vertical Register Window", rec::flagsB, true, {{"Close", 0x0041}}},
    };
    // Each case starts again from defaults, so earlier cases' steps do not carry over.
    for (const Case& c : cases) {
        adoptRecord(defaultRecord);
        ItemRec* labelItem = labelOf(*c.window, c.name);
        ASSERT_NE(labelItem, nullptr);
        for (const auto& [shown, stored] : c.steps) {
            step(labelItem);
            // The value item follows its label.
            EXPECT_STREQ(labelItem[1].text, shown) << c.name;
            const std::uint16_t field = c.wordField ? workingRecord.word(c.offset)
                                                    : workingRecord.byte(c.offset);
            EXPECT_EQ(field, stored) << c.name << " -> " << shown;
        }
    }
}

TEST_F(OptionTest, EveryStepKeepsAllOtherBitsAndBytes) {
    // A record with the free bits set and unusual neighbours.
    ConfigRecord start = defaultRecord;
    // 0x0040 and 0x0051 are the defaults' settings bits, and 0x0001 is Screen output, so every
    // field starts on a known entry. The other bits are set only to check that they survive.
    start.setWord(rec::flagsA, 0xC028 | 0x0040 | 0x0001);
    start.setWord(rec::flagsB, 0xFE04 | 0x0051);
    adoptRecord(start);

    for (WindowRec* w : {&ScreenWindow, &DebuggingWindow}) {
        for (ItemRec* item = w->items; item->flags != endOfItems; ++item) {
            const Setting* s = settingOf(item->handler);
            if (s == nullptr) {
                continue;
            }
            // Exactly optionCount steps make a full round from a known entry.
            const std::size_t count = optionCount(s->table);
            for (std::size_t i = 0; i < count; ++i) {
                const ConfigRecord before = workingRecord;
                step(item);
                for (std::size_t b = 0; b < recordSize; ++b) {
                    // A byte field owns one byte. Word and bits fields own offset and offset+1.
                    const bool inField =
                        b == s->offset || (s->kind != FieldKind::byte && b == s->offset + 1u);
                    if (!inField) {
                        ASSERT_EQ(workingRecord.bytes[b], before.bytes[b]) << item->text << b;
                    }
                }
                if (s->kind == FieldKind::bits) {
                    // A bits field may change only the bits under its mask, checked over the whole
                    // word.
                    const auto outside = static_cast<std::uint16_t>(~s->mask);
                    ASSERT_EQ(workingRecord.word(s->offset) & outside,
                              before.word(s->offset) & outside)
                        << item->text;
                }
            }
            // A full round brings the setting back to where it started.
            EXPECT_EQ(workingRecord.word(s->offset) & (s->kind == FieldKind::bits ? s->mask : 0xFFFF),
                      start.word(s->offset) & (s->kind == FieldKind::bits ? s->mask : 0xFFFF))
                << item->text;
        }
    }
    // After every setting has made its round, the free bits are still all set.
    EXPECT_EQ(workingRecord.word(rec::flagsA) & rec::flagsAFree, rec::flagsAFree);
    EXPECT_EQ(workingRecord.word(rec::flagsB) & rec::flagsBFree, rec::flagsBFree);
}

// adoptRecord refreshes every shown value from the record, including the PIC base text, the key
// set, the break key and the 14 palette colours.
TEST_F(OptionTest, AdoptingDefaultsShowsEveryDefault) {
    adoptRecord(defaultRecord);
    const std::pair<const char*, const char*> expected[] = {
        {"Keyboard Keeper", "None  "},          {"Switch DOS PID", "Off  "},
        {"Expression Language", "Assembler"},   {"Default Radix", "16"},
        {"Default Expression Format", "Hex,W     "},
    };
    for (const auto& [name, shown] : expected) {
        EXPECT_STREQ(labelOf(DebuggingWindow, name)[1].text, shown) << name;
    }
    EXPECT_STREQ(labelOf(DebuggingWindow, "PIC Keeper IRQ Base")[1].text, "INTs D8-DF");
    EXPECT_STREQ(keyDefinitionsValueItem().text, "Microsoft");
    EXPECT_STREQ(breakKeyText, "Ctrl+Break");
    // This is a pointer comparison. The Keys window item shows the shared breakKeyText buffer
    // itself.
    EXPECT_EQ(KeysWindow.items[3].text, breakKeyText);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(Palette[i], defaultRecord.bytes[rec::colours + i]);
    }
}

// Each field gets a value no table entry holds, which was already checked one by one in the
// unknown-value test. Horizontal Register Window is the exception: flagsB's 0x0008 is its Open
// entry.
TEST_F(OptionTest, AdoptingAForeignRecordShowsWhatItCan) {
    ConfigRecord r = defaultRecord;
    r.setWord(rec::flagsA, 0x2010 | 0x0380 | 0x0003);  // no entry holds these
    r.setWord(rec::flagsB, 0x0180 | 0x0060 | 0x0008);
    r.bytes[rec::exprLanguage] = 'Z';
    r.bytes[rec::defaultRadix] = 10;
    // The high byte is set, so the word shows raw as 0x0118 rather than matching the 25 or 28
    // entries.
    r.setWord(rec::screenHeight, 0x0118);
    r.bytes[rec::breakKeyShift] = 0x13;
    for (std::size_t i = 0; i < breakKeyCodeSize; ++i) {
        // With no zero byte, the name runs to the end of the field and is cut with "...".
        r.bytes[rec::breakKeyCode + i] = 0xE0;  // a sequence without terminator
    }
    // The range covers base to base+7 modulo 256: 0xFC+7 is 0x103, shown as 03.
    r.bytes[rec::picIrqBase] = 0xFC;
    r.bytes[rec::colours] = 0x9E;
    adoptRecord(r);

    EXPECT_STREQ(labelOf(DebuggingWindow, "Keyboard Keeper")[1].text, "0x2010");
    EXPECT_STREQ(labelOf(DebuggingWindow, "Expression Language")[1].text, "0x5A     ");
    EXPECT_STREQ(labelOf(DebuggingWindow, "Default Radix")[1].text, "10");
    EXPECT_STREQ(labelOf(ScreenWindow, "Screen Height")[1].text, "0x0118 ");
    EXPECT_STREQ(labelOf(ScreenWindow, "Default Output Mode")[1].text, "0x0003");
    EXPECT_STREQ(labelOf(ScreenWindow, "Default Swapping Mode")[1].text, "0x0060");
    EXPECT_STREQ(labelOf(ScreenWindow, "Horizontal Register Window")[1].text, "Open ");
    EXPECT_STREQ(keyDefinitionsValueItem().text, "0x0180   ");
    EXPECT_STREQ(breakKeyText, "Ctrl+Alt+0xE0 0xE0 0xE0 ...");
    EXPECT_STREQ(irqRangeText, "INTs FC-03");
    EXPECT_EQ(Palette[0], 0x9E);

    // Stepping from an unknown value stores the first table value, under
    // the mask only.
    step(labelOf(DebuggingWindow, "Keyboard Keeper"));
    // Only the keeper bits 0x2010 change, to the first entry's zero. The swap type and output bits
    // stay.
    EXPECT_EQ(workingRecord.word(rec::flagsA), 0x0380 | 0x0003);
    step(labelOf(ScreenWindow, "Default Swapping Type"));
    // In the same way, the swap type bits 0x0380 clear and 0x0003 stays.
    EXPECT_EQ(workingRecord.word(rec::flagsA), 0x0003);
    step(labelOf(DebuggingWindow, "Expression Language"));
    EXPECT_EQ(workingRecord.byte(rec::exprLanguage), 0x41);
    step(labelOf(ScreenWindow, "Screen Height"));  // the whole word, high byte too
    // Default is 0 across the whole word, so the 0x01 high byte is cleared too.
    EXPECT_EQ(workingRecord.word(rec::screenHeight), 0);
}

TEST_F(OptionTest, WriteHexDigits) {
    // writeHexDigits writes exactly the digits asked for, in upper case, without a terminator, so
    // the dots around them stay.
    char text[] = "........";
    writeHexDigits(0xAB, 2, text);
    writeHexDigits(0x0F3c, 4, text + 3);
    EXPECT_STREQ(text, "AB.0F3C.");
}

}  // namespace
}  // namespace kqv::test
