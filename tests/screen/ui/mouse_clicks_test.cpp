/*
 * Checks how mouse events drive the menu loop, mostly through one table of cases. Each case starts
 * over with SetUp, queues its events, opens page P and then checks the current window, its current
 * item and highlight, and how often the counting handlers ran. A left press runs a selectable item
 * only when it falls inside both the item's width and the window's interior, and only in the top
 * window. A right press acts like Esc and the wheel steps like Up and Down.
 */
#include <gtest/gtest.h>

#include <functional>

#include "screen/ui/window.h"
#include "support/program_fixture.h"

namespace kqv::test {
namespace {

using Button = platform::MouseEvent::Button;

constexpr std::uint16_t sel = itemFlag::selectable;
constexpr std::uint16_t field = itemFlag::selectable | itemFlag::autoRun;

// A page P (screen rows 2-8, columns 30-51) whose first item opens a
// dialog Q (rows 4-7, columns 32-53) over it, and an autoRun field.
WindowRec winP, winQ, winF;
// Counts runs of runField and countInert; SetUp sets both back to zero.
int fieldRuns = 0;
int inertRuns = 0;

void openQ() { openWindow(winQ); }
void closeOwn() { popWindow(); }
// Pops F itself, so the click returns straight to P.
void runField() {
    ++fieldRuns;
    popWindow();
}
void openField() { openWindow(winF); }
void countInert() { ++inertRuns; }

ItemRec itemsP[] = {
    {sel, 1, 1, 8, "open Q", openQ, 0},        // row 3, columns 31-38
    {0, 1, 2, 8, "label", nullptr, 0},         // row 4
    {sel, 1, 3, 8, "field", openField, 0},     // row 5
    {itemFlag::separator, 0, 4, 0, nullptr, nullptr, 0},
    {sel, 1, 5, 30, "wide", countInert, 0},    // row 7, wider than the window
    endItem,
};
// Q's two answers sit at screen rows 5 and 6, and both close Q.
ItemRec itemsQ[] = {{sel, 1, 1, 8, "Yes", closeOwn, 0}, {sel, 1, 2, 8, "No", closeOwn, 0}, endItem};
ItemRec itemsF[] = {{field, 1, 1, 8, "f", runField, 0}, endItem};

class MouseClicksTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        winP = {30, 2, 20, 6, itemsP, nullptr};
        winQ = {32, 4, 20, 3, itemsQ, nullptr};
        winF = {36, 8, 20, 2, itemsF, nullptr};
        fieldRuns = 0;
        inertRuns = 0;
    }
    void runP() {
        runPart([] { openWindow(winP); });
    }
};

TEST_F(MouseClicksTest, ClicksInTheMenuLoop) {
    struct Case {
        const char* what;
        std::function<void(ScriptedConsole&)> script;
        WindowRec* window;  // the current window afterwards
        ItemRec* current;   // its current item
        int fieldRuns;
        int inertRuns;
    } cases[] = {
        {"item opens its dialog", [](auto& c) { c.click(3, 31); }, &winQ, &itemsQ[0], 0, 0},
        {"item's last cell", [](auto& c) { c.click(3, 38); }, &winQ, &itemsQ[0], 0, 0},
        {"past the item's width", [](auto& c) { c.click(3, 39); }, &winP, &itemsP[0], 0, 0},
        {"static item", [](auto& c) { c.click(4, 31); }, &winP, &itemsP[0], 0, 0},
        {"separator", [](auto& c) { c.click(6, 31); }, &winP, &itemsP[0], 0, 0},
        {"top frame", [](auto& c) { c.click(2, 31); }, &winP, &itemsP[0], 0, 0},
        {"left frame", [](auto& c) { c.click(3, 30); }, &winP, &itemsP[0], 0, 0},
        {"outside", [](auto& c) { c.click(20, 5); }, &winP, &itemsP[0], 0, 0},
        {"wide item inside the frame", [](auto& c) { c.click(7, 50); }, &winP, &itemsP[4], 0, 1},
        {"wide item past the frame", [](auto& c) { c.click(7, 51); }, &winP, &itemsP[0], 0, 0},
        {"middle button", [](auto& c) { c.click(3, 31, Button::middle); }, &winP, &itemsP[0], 0, 0},
        {"release alone", [](auto& c) { c.mouse(platform::MouseEvent::Action::release, Button::left, 3, 31); },
         &winP, &itemsP[0], 0, 0},
        {"autoRun field runs and closes", [](auto& c) { c.click(5, 35); }, &winP, &itemsP[2], 1, 0},
        {"dialog is modal: the page's item below it", [](auto& c) {
             c.click(3, 31);
             // Q now covers P; row 5, column 31 is P's field item but outside Q, so nothing runs.
             c.click(5, 31);
         }, &winQ, &itemsQ[0], 0, 0},
        {"dialog's second answer", [](auto& c) {
             c.click(3, 31);
             // Row 6, column 33 is Q's "No", which closes Q.
             c.click(6, 33);
         }, &winP, &itemsP[0], 0, 0},
        {"right click is Esc", [](auto& c) {
             c.click(3, 31);
             // The right press closes Q wherever it lands on the screen.
             c.rightClick(20, 70);
         }, &winP, &itemsP[0], 0, 0},
        {"wheel steps and wraps", [](auto& c) {
             // Each step down goes from item 0 to 2 to 4 and back to 0, skipping the label and
             // separator; the pointer position plays no part.
             c.wheel(false, 0, 0);
             c.wheel(false, 0, 0);
             c.wheel(false, 0, 0);
         }, &winP, &itemsP[0], 0, 0},
        {"wheel up wraps to the last", [](auto& c) { c.wheel(true, 3, 31); }, &winP, &itemsP[4], 0, 0},
    };
    // Column 50 is P's last interior cell and 51 its right frame, so the 30-wide item reacts only
    // at column 50.
    for (const Case& c : cases) {
        SetUp();
        c.script(console);
        runP();
        EXPECT_EQ(currentWindow, c.window) << c.what;
        EXPECT_EQ(currentWindow->current, c.current) << c.what;
        EXPECT_TRUE(currentWindow->current->flags & itemFlag::highlighted) << c.what;
        EXPECT_EQ(fieldRuns, c.fieldRuns) << c.what;
        EXPECT_EQ(inertRuns, c.inertRuns) << c.what;
    }
}

TEST_F(MouseClicksTest, ClickedItemIsReachedByStepping) {
    // The highlight leaves the item that was current, as Down would move it.
    console.click(7, 31);
    runP();
    EXPECT_EQ(winP.current, &itemsP[4]);
    EXPECT_FALSE(itemsP[0].flags & itemFlag::highlighted);
    EXPECT_FALSE(itemsP[2].flags & itemFlag::highlighted);
    EXPECT_EQ(inertRuns, 1);
}

TEST_F(MouseClicksTest, RightClickClosesThePage) {
    console.mouse(platform::MouseEvent::Action::press, Button::right, 3, 31);
    // The right press pops P, emptying the stack, so this queued key is never read.
    console.script({'x'});  // read only if the page's loop goes on
    runP();
    EXPECT_EQ(stackDepth(), 0);
    EXPECT_EQ(console.keys.size(), 1u);
}

}  // namespace
}  // namespace kqv::test
