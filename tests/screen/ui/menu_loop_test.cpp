/*
 * Tests the keyboard-driven menu loop on small windows nested through their item handlers. Enter
 * runs the current item's handler, which may open a window whose own loop runs inside it, or pop
 * one or two windows. Esc leaves the top window, and Up and Down step over items that are not
 * selectable. Each test scripts keys, opens the page through runA, then checks the window stack,
 * the current item and its highlight. The last tests cover the four-window stack limit and how
 * labels and separators are drawn.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/ui/window.h"
#include "support/program_fixture.h"

namespace kqv::test {
namespace {

constexpr std::uint16_t sel = itemFlag::selectable;
// Items that run as soon as their window opens; the tests expect that window closed afterwards
// whether or not the handler pops it.
constexpr std::uint16_t field = itemFlag::selectable | itemFlag::autoRun;

// Small windows wired like the utility's: a page A that opens a dialog B,
// which opens C; buttons close one or two levels; autoRun fields.
WindowRec winA, winB, winC, winD, winE;
// Counts runs of the autoRun handlers; SetUp sets it back to zero.
int fieldRuns = 0;

void openB() { openWindow(winB); }
void openC() { openWindow(winC); }
void closeOwn() { popWindow(); }
// Pops the handler's own window and the one below it, so two loops end at once.
void closeTwo() {
    popWindow();
    popWindow();
}
void fieldStaysOpen() { ++fieldRuns; }
void fieldClosesItself() {
    ++fieldRuns;
    popWindow();
}
void openFieldWindow() { openWindow(winD); }
void openClosingField() { openWindow(winE); }

ItemRec itemsA[] = {
    {sel, 1, 1, 8, "open B", openB, 0},
    {0, 1, 2, 8, "label", nullptr, 0},
    {sel, 1, 3, 8, "field D", openFieldWindow, 0},
    {sel, 1, 4, 8, "field E", openClosingField, 0},
    {sel, 1, 5, 8, "inert", nullptr, 0},
    endItem,
};
ItemRec itemsB[] = {
    {sel, 1, 1, 8, "open C", openC, 0},
    {sel, 1, 2, 8, "No", closeOwn, 0},
    endItem,
};
ItemRec itemsC[] = {
    {sel, 1, 1, 8, "close 2", closeTwo, 0},
    {sel, 1, 2, 8, "close 1", closeOwn, 0},
    endItem,
};
ItemRec itemsD[] = {{0, 1, 1, 8, "text", nullptr, 0}, {field, 1, 2, 8, "f", fieldStaysOpen, 0}, endItem};
ItemRec itemsE[] = {{field, 1, 1, 8, "f", fieldClosesItself, 0}, endItem};

class MenuLoopTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Every window record is built again before each run, so a current item left by an earlier
        // run, including the first half of the autoRun test, does not carry over.
        winA = {30, 2, 20, 6, itemsA, nullptr};
        winB = {32, 4, 20, 3, itemsB, nullptr};
        winC = {34, 6, 20, 3, itemsC, nullptr};
        winD = {36, 8, 20, 3, itemsD, nullptr};
        winE = {36, 8, 20, 2, itemsE, nullptr};
        fieldRuns = 0;
    }
    // Opens A on top of the main menu and drives it with the script.
    void runA() {
        runPart([] {
            openWindow(winA);
            // Reached only if A's loop returned: report it with a marker key read.
            throw RunEnded{false};
        });
    }
};

TEST_F(MenuLoopTest, EnterOpensNestedWindowAndEscReturnsToCaller) {
    console.script({key::enter, key::esc});
    runA();
    EXPECT_EQ(stackDepth(), 1);
    EXPECT_EQ(currentWindow, &winA);
    EXPECT_EQ(winA.current, &itemsA[0]);
    EXPECT_TRUE(itemsA[0].flags & itemFlag::highlighted);
    EXPECT_FALSE(itemsB[0].flags & itemFlag::highlighted);
}

TEST_F(MenuLoopTest, DialogButtonClosesItsOwnWindow) {
    console.script({key::enter, key::down, key::enter});
    runA();
    EXPECT_EQ(currentWindow, &winA);
    EXPECT_EQ(stackDepth(), 1);
    EXPECT_TRUE(itemsA[0].flags & itemFlag::highlighted);
}

TEST_F(MenuLoopTest, HandlerClosingTwoLevelsUnwindsToTheLoopBelow) {
    // A -> B -> C, then "close 2" pops C and B: B's loop returns without
    // popping, and A's loop goes on.
    console.script({key::enter, key::enter, key::enter, key::down});
    runA();
    EXPECT_EQ(stackDepth(), 1);
    EXPECT_EQ(currentWindow, &winA);
    EXPECT_EQ(winA.current, &itemsA[2]);  // the Down went to A
}

// Down skips the label and lands on "field D"; in the second half a second Down reaches "field E",
// whose handler pops its window itself. Either way A is left alone on the stack and the field ran
// once.
TEST_F(MenuLoopTest, AutoRunFieldRunsAtOnceAndItsWindowCloses) {
    console.script({key::down, key::enter});
    runA();
    EXPECT_EQ(fieldRuns, 1);
    EXPECT_EQ(stackDepth(), 1);
    EXPECT_EQ(currentWindow, &winA);

    // Starts over so the second script begins on A's first item with a fresh count.
    SetUp();
    console.script({key::down, key::down, key::enter});
    runA();
    EXPECT_EQ(fieldRuns, 1);
    EXPECT_EQ(stackDepth(), 1);
    EXPECT_EQ(currentWindow, &winA);
}

TEST_F(MenuLoopTest, InertItemAndUnknownKeysChangeNothing) {
    // Up from the first item wraps to "inert", Enter on it finds no handler, and the remaining
    // keys are ignored.
    console.script({key::up, key::enter, key::left, 'q', 0x0100});  // 0100h: Alt+Esc
    runA();
    EXPECT_EQ(currentWindow, &winA);
    EXPECT_EQ(winA.current, &itemsA[4]);
    EXPECT_EQ(stackDepth(), 1);
}

TEST_F(MenuLoopTest, ReopenedWindowStartsOnFirstSelectableItem) {
    // Down moves B to "No" before Esc; on reopening, B starts again on its first item.
    console.script({key::enter, key::down, key::esc, key::enter});
    runA();
    EXPECT_EQ(currentWindow, &winB);
    EXPECT_EQ(winB.current, &itemsB[0]);
    EXPECT_FALSE(itemsB[1].flags & itemFlag::highlighted);
}

TEST_F(MenuLoopTest, OneSelectableItemStaysCurrent) {
    ItemRec items[] = {{0, 1, 1, 5, "a", nullptr, 0}, {sel, 1, 2, 5, "b", nullptr, 0}, endItem};
    WindowRec w{40, 2, 10, 3, items, nullptr};
    // Up and Down find no other selectable item, so the second item stays current.
    console.script({key::up, key::down, key::down});
    runPart([&] { openWindow(w); });
    EXPECT_EQ(w.current, &items[1]);
    EXPECT_TRUE(items[1].flags & itemFlag::highlighted);
}

TEST_F(MenuLoopTest, FifthWindowIsRefused) {
    ItemRec items[] = {{sel, 1, 1, 5, "a", nullptr, 0}, endItem};
    WindowRec w[5];
    for (auto& x : w) {
        x = {40, 2, 10, 3, items, nullptr};
    }
    for (int i = 0; i < 4; ++i) {
        // The stack holds four windows; the fifth push is refused and leaves the top as it was.
        EXPECT_TRUE(pushWindow(w[i]));
    }
    EXPECT_FALSE(pushWindow(w[4]));
    EXPECT_EQ(stackDepth(), 4);
    EXPECT_EQ(currentWindow, &w[3]);
    // openWindow on a full stack returns at once without reading a key.
    openWindow(w[4]);
    EXPECT_EQ(console.keysRead, 0);
}

TEST_F(MenuLoopTest, ItemsWithoutTextAndShorterLabels) {
    ItemRec items[] = {{sel, 1, 1, 5, "a", nullptr, 0}, {0, 3, 2, 5, nullptr, nullptr, 0}, endItem};
    WindowRec w{40, 2, 10, 4, items, nullptr};
    pushWindow(w);
    // An item without text leaves the blank interior.
    EXPECT_EQ(rowText(4, 40, 12), "\xB3          \xB3");
    EXPECT_EQ(attrAt(4, 43), 0x70);

    items[1].text = "Long label";
    drawItems();
    // drawItems writes only the text's characters, so "Short" leaves the tail "lab" of the longer
    // label; redrawAll repaints the blank interior first.
    items[1].text = "Short";
    drawItems();
    EXPECT_EQ(rowText(4, 43, 8), "Shortlab");
    redrawAll();
    EXPECT_EQ(rowText(4, 43, 9), "Short   \xB3");
    EXPECT_EQ(attrAt(4, 43), 0x71);
}

TEST_F(MenuLoopTest, SeparatorReplacesBothBorders) {
    ItemRec items[] = {{sel, 1, 1, 5, "a", nullptr, 0}, {itemFlag::separator, 0, 2, 0, nullptr, nullptr, 0},
                       endItem};
    WindowRec w{40, 2, 6, 4, items, nullptr};
    pushWindow(w);
    // The separator row takes the border columns 40 and 47 as well as the six interior cells.
    EXPECT_EQ(rowText(4, 40, 8), "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xB4");
}

}  // namespace
}  // namespace kqv::test
