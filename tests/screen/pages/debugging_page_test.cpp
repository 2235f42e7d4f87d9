#include <gtest/gtest.h>

#include <string>

#include "core/record/record.h"
#include "core/text/hex_digits.h"
#include "screen/items/binding.h"
#include "screen/pages/all_settings.h"
#include "screen/pages/debugging_page.h"
#include "screen/pages/irq_base_selector.h"
#include "support/program_fixture.h"
#include "support/test_vectors.h"

namespace kqv::test {
namespace {

// Debugging page: corner at row 1, column 14. Selector: corner at row 3,
// column 19, vector lines on screen rows 6 to 13 from column 20. Warning:
// corner at row 7, column 22.
int pageRow(int row) { return 1 + row; }
constexpr int pageValueCol = 43;
constexpr int selectorRow = 3;
constexpr int vectorLineRow = 6;

class DebuggingPageTest : public ProgramTest {
protected:
    TestVectorTable vectors;

    void SetUp() override {
        ProgramTest::SetUp();
        platform::setVectors(vectors);
    }
    void TearDown() override { platform::useReferenceVectors(); }

    // Opens the Debugging page on a record with the given base and runs the
    // keys; the page stays open when they run out.
    void runPage(std::uint8_t base, std::initializer_list<std::uint16_t> keys) {
        ConfigRecord r = defaultRecord;
        r.bytes[rec::picIrqBase] = base;
        console.script(keys);
        runPart([&] {
            startProgram(r);
            openWindow(DebuggingWindow);
        });
    }
    static std::string vectorLine(int i) { return rowText(vectorLineRow + i, 20, 26); }
    static bool warningShown() {
        return rowText(8, 23, 34) == "Some vectors maybe used elsewhere.";
    }
};

TEST_F(DebuggingPageTest, ShowsTheDefaults) {
    console.script({key::enter});
    run();
    EXPECT_EQ(currentWindow, &DebuggingWindow);
    const char* expected[] = {"None  ", "INTs D8-DF", "Off  ", nullptr, "Assembler", "16",
                              "Hex,W     "};
    for (int row = 1; row <= 7; ++row) {
        if (expected[row - 1] == nullptr) {
            EXPECT_EQ(charAt(pageRow(row), 14), 0xC3);
            continue;
        }
        const std::string e = expected[row - 1];
        EXPECT_EQ(rowText(pageRow(row), pageValueCol, static_cast<int>(e.size())), e) << row;
    }
    EXPECT_EQ(rowText(pageRow(2), 15, 27), "PIC Keeper IRQ Base        ");
    EXPECT_EQ(rowText(pageRow(7), 15, 27), "Default Expression Format  ");
    EXPECT_EQ(attrAt(pageRow(1), 15), 0x40);
}

TEST_F(DebuggingPageTest, BoundSettingsStoreOnEnter) {
    // Keyboard Keeper to DOS, Switch DOS PID on, Default Radix to 2.
    console.script({key::enter, key::enter, key::down, key::down, key::enter, key::down,
                    key::down, key::enter});
    run();
    EXPECT_EQ(rowText(pageRow(1), pageValueCol, 6), "DOS   ");
    EXPECT_EQ(rowText(pageRow(3), pageValueCol, 5), "On   ");
    EXPECT_EQ(rowText(pageRow(6), pageValueCol, 2), "2 ");
    EXPECT_EQ(workingRecord.word(rec::flagsA), 0x1050);
    EXPECT_EQ(workingRecord.byte(rec::defaultRadix), 2);
}

TEST_F(DebuggingPageTest, SelectorListsTheVectorsOfTheCurrentBase) {
    vectors.set(0xD9, 0xF000, 0x1060, 0xCF);  // handler is a bare IRET
    vectors.occupy(0xDA);
    vectors.set(0xDB, 0x0000, 0x0010, 0x50);  // segment 0 alone is not null
    vectors.set(0xDC, 0x0118, 0x0000, 0xCD);  // nor is offset 0 alone
    runPage(0xD8, {key::down, key::enter});
    EXPECT_EQ(currentWindow, &IrqBaseWindow);
    EXPECT_EQ(rowText(selectorRow + 1, 20, 21), "Current Base : INT D8");
    EXPECT_EQ(attrAt(selectorRow + 1, 39), 0x40);
    EXPECT_EQ(vectorLine(0), "INT D8  0000:0000 (Unused)");
    EXPECT_EQ(vectorLine(1), "INT D9  F000:1060 (Unused)");
    EXPECT_EQ(vectorLine(2), "INT DA  F000:10DA         ");
    EXPECT_EQ(vectorLine(3), "INT DB  0000:0010         ");
    EXPECT_EQ(vectorLine(4), "INT DC  0118:0000         ");
    EXPECT_EQ(vectorLine(7), "INT DF  0000:0000 (Unused)");
    EXPECT_EQ(vectorsInUse, 3);
    // A null vector's target is never read.
    EXPECT_EQ(vectors.firstByteReads[0xD8], 0);
    EXPECT_EQ(vectors.firstByteReads[0xD9], 1);
}

TEST_F(DebuggingPageTest, SelectorReadsTheVectorsAfreshAtEveryMove) {
    runPage(0xD8, {key::down, key::enter, key::down, key::up});
    EXPECT_EQ(vectors.vectorReads[0xDF], 3);
    EXPECT_EQ(vectors.vectorReads[0xD8], 2);
    EXPECT_EQ(vectors.vectorReads[0xE0], 1);
    EXPECT_EQ(rowText(selectorRow + 1, 39, 2), "D8");
}

TEST_F(DebuggingPageTest, MovingKeepsTheBaseWithinItsRange) {
    struct Case {
        std::uint8_t start;
        std::initializer_list<std::uint16_t> moves;
        std::uint8_t accepted;
    };
    const Case cases[] = {
        {0xD8, {key::down, key::down, key::down}, 0xDB},
        {0xD8, {key::pgDn, key::up}, 0xDF},
        {0x78, {key::up}, 0x78},
        {0xE8, {key::down}, 0xE8},
        {0xE4, {key::pgDn}, 0xE8},
        {0x7C, {key::pgUp}, 0x78},
        {0xF0, {}, 0xF0},                   // accepted unchanged when not moved
        {0xF0, {key::down}, 0xE8},
        {0x40, {key::down}, 0x78},
        {0x05, {key::pgUp}, 0xE8},          // the 16-bit sum wraps high
        {0xFC, {key::pgDn}, 0xE8},          // and does not wrap past FFh to 04h
        {0x00, {key::up}, 0xE8},
        {0xD8, {key::home, key::end, 'a', key::left, key::tab}, 0xD8},
    };
    for (const Case& c : cases) {
        SetUp();
        console.script({key::down, key::enter});
        console.script(c.moves);
        console.script({key::enter});
        runPage(c.start, {});
        EXPECT_EQ(currentWindow, &DebuggingWindow) << int(c.start);
        EXPECT_EQ(workingRecord.byte(rec::picIrqBase), c.accepted) << int(c.start);
        char range[] = "INTs xx-xx";
        writeHexDigits(c.accepted, 2, range + 5);
        writeHexDigits(static_cast<std::uint8_t>(c.accepted + 7), 2, range + 8);
        EXPECT_EQ(rowText(pageRow(2), pageValueCol, 10), range) << int(c.start);
    }
}

TEST_F(DebuggingPageTest, ListedInterruptsWrapPastFF) {
    runPage(0xF9, {key::down, key::enter});
    EXPECT_EQ(rowText(selectorRow + 1, 39, 2), "F9");
    EXPECT_EQ(vectorLine(0).substr(0, 6), "INT F9");
    EXPECT_EQ(vectorLine(6).substr(0, 6), "INT FF");
    EXPECT_EQ(vectorLine(7).substr(0, 6), "INT 00");
    EXPECT_STREQ(irqRangeText, "INTs F9-00");  // under the selector now
}

TEST_F(DebuggingPageTest, EscInTheSelectorKeepsTheBase) {
    runPage(0xD8, {key::down, key::enter, key::pgDn, key::esc});
    EXPECT_EQ(currentWindow, &DebuggingWindow);
    EXPECT_EQ(workingRecord.byte(rec::picIrqBase), 0xD8);
    EXPECT_EQ(rowText(pageRow(2), pageValueCol, 10), "INTs D8-DF");
}

TEST_F(DebuggingPageTest, AllFreeVectorsAreAcceptedWithoutAQuestion) {
    // D8 is in use; listing it once does not count against the base shown
    // when Enter is pressed.
    vectors.occupy(0xD8);
    runPage(0xD9, {key::down, key::enter, key::up, key::down, key::down, key::enter});
    EXPECT_EQ(currentWindow, &DebuggingWindow);
    EXPECT_EQ(stackDepth(), 2);
    EXPECT_EQ(workingRecord.byte(rec::picIrqBase), 0xDA);
    EXPECT_EQ(rowText(pageRow(2), pageValueCol, 10), "INTs DA-E1");
    for (const auto& frame : console.frames) {
        video = frame;
        ASSERT_FALSE(warningShown());
    }
}

TEST_F(DebuggingPageTest, AVectorInUseAsksFirst) {
    struct Case {
        const char* what;
        std::initializer_list<std::uint16_t> answer;
        std::uint8_t stored;
    };
    const Case cases[] = {
        {"Yes", {key::enter}, 0xD9},
        {"No", {key::down, key::enter}, 0xD8},
        {"Esc", {key::esc}, 0xD8},
        {"Up wraps to No", {key::up, key::enter}, 0xD8},
    };
    for (const Case& c : cases) {
        SetUp();
        console.frames.clear();
        vectors = TestVectorTable{};
        vectors.occupy(0xE0);  // listed only from base D9 on
        console.script({key::down, key::enter, key::down, key::enter});
        console.script(c.answer);
        runPage(0xD8, {});

        // The first frame with the question, shown while it awaits its answer.
        bool asked = false;
        for (const auto& frame : console.frames) {
            video = frame;
            if (warningShown()) {
                asked = true;
                EXPECT_EQ(rowText(9, 23, 32), " Do you still want to use these?");
                EXPECT_EQ(rowText(10, 36, 9), "   Yes   ");
                EXPECT_EQ(attrAt(10, 36), 0x40);
                EXPECT_EQ(rowText(11, 36, 9), "   No    ");
                EXPECT_EQ(rowText(selectorRow + 1, 39, 2), "D9");  // selector still below
                break;
            }
        }
        EXPECT_TRUE(asked) << c.what;

        // Whatever the answer, the selector is gone and the page goes on.
        video = console.frames.back();
        EXPECT_EQ(currentWindow, &DebuggingWindow) << c.what;
        EXPECT_EQ(stackDepth(), 2) << c.what;
        EXPECT_EQ(workingRecord.byte(rec::picIrqBase), c.stored) << c.what;
        EXPECT_EQ(rowText(pageRow(2), pageValueCol, 10),
                  c.stored == 0xD9 ? "INTs D9-E0" : "INTs D8-DF")
            << c.what;
        EXPECT_FALSE(warningShown()) << c.what;
        EXPECT_NE(rowText(selectorRow + 1, 20, 21), "Current Base : INT D9") << c.what;
    }
}

// The label's text runs past its width up to the value; a click there
// chooses it too. The wheel moves the base, a click on it is Enter, and
// the question's answers are clicked.
TEST_F(DebuggingPageTest, MouseDrivesTheSelectorAndItsQuestion) {
    using Action = platform::MouseEvent::Action;
    using Button = platform::MouseEvent::Button;
    struct Case {
        const char* what;
        int answerRow;  // 0: a right click
        std::uint8_t stored;
        WindowRec* window;
    };
    const Case cases[] = {
        {"Yes", 10, 0xD9, &DebuggingWindow},
        {"No", 11, 0xD8, &DebuggingWindow},
        {"right click", 0, 0xD8, &DebuggingWindow},
        {"the question's text", 8, 0xD8, &VectorWarningWindow},
    };
    for (const Case& c : cases) {
        SetUp();
        vectors = TestVectorTable{};
        vectors.occupy(0xE0);
        console.click(pageRow(2), 40);
        console.wheel(false, 0, 0);
        console.click(selectorRow + 1, 39);
        if (c.answerRow == 0) {
            console.mouse(Action::press, Button::right, 20, 70);
        } else {
            console.click(c.answerRow, 38);
        }
        runPage(0xD8, {});
        EXPECT_EQ(currentWindow, c.window) << c.what;
        EXPECT_EQ(workingRecord.byte(rec::picIrqBase), c.stored) << c.what;
    }
}

TEST_F(DebuggingPageTest, WheelInTheSelectorAndClicksBesideTheBase) {
    // Clicks on the vector lines and the label beside the base do nothing.
    console.click(pageRow(2), 16);
    console.wheel(true, 0, 0);
    console.wheel(true, 0, 0);
    console.click(vectorLineRow, 25);
    console.click(selectorRow + 1, 25);
    runPage(0xDA, {});
    EXPECT_EQ(currentWindow, &IrqBaseWindow);
    EXPECT_EQ(rowText(selectorRow + 1, 39, 2), "D8");
    EXPECT_EQ(workingRecord.byte(rec::picIrqBase), 0xDA);

    SetUp();
    console.click(pageRow(2), 16);
    console.wheel(true, 0, 0);
    console.click(selectorRow + 1, 39);
    runPage(0xDA, {});
    EXPECT_EQ(currentWindow, &DebuggingWindow);
    EXPECT_EQ(workingRecord.byte(rec::picIrqBase), 0xD9);
}

// Without a table of its own the program lists the captured reference
// table, in which the default range is free.
TEST_F(ProgramTest, SelectorUsesTheReferenceTableByDefault) {
    platform::useReferenceVectors();
    console.script({key::enter, key::down, key::enter});
    run();
    EXPECT_EQ(rowText(vectorLineRow, 20, 26), "INT D8  0000:0000 (Unused)");
    EXPECT_EQ(vectorsInUse, 0);
}

}  // namespace
}  // namespace kqv::test
