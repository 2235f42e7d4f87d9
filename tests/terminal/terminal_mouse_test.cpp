/*
 * Tests the mouse side of the terminal backend on pipe-backed terminals: which terminal types get
 * mouse reporting, when the reporting modes are sent around the alternate screen, and how reports
 * in the input are told apart from keys. Each test opens a fresh PipeTerminal, feeds it input with
 * type and checks what drain returns.
 */
#include "terminal/terminal_mouse.h"

#include <gtest/gtest.h>

#include <string>

#include "support/pipe_terminal.h"

namespace kqv::test {
namespace {

using terminal::mouseOff;
using terminal::mouseOn;

TEST(TerminalMouseTest, ReportingOnlyWhereTheTerminalReportsTheMouse) {
    // Each case gives a terminal type and the second argument for reportsMouse, then the expected
    // answer; a null type stays off even with true.
    struct Case {
        const char* term;
        bool mouseKey;
        bool on;
    } cases[] = {
        {"xterm-256color", false, true}, {"xterm", false, true},        {"xterm-kitty", false, true},
        {"kitty", false, true},          {"tmux-256color", true, true}, {"vt100", false, false},
        {"screen", false, false},        {"vt220", true, true},         {"linux", true, false},
        {nullptr, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terminal::reportsMouse(c.term, c.mouseKey), c.on) << (c.term ? c.term : "(none)");
    }
}

// Reporting is turned on after the screen is taken and off before it is
// given back, and never on a terminal without a mouse or when refused.
TEST(TerminalMouseTest, ModesSentAtStartAndEnd) {
    struct Case {
        const char* term;
        bool allowed;
        bool on;
    } cases[] = {
        {"xterm-256color", true, true},
        {"xterm-256color", false, false},
        {"vt100", true, false},
        {"linux", true, false},
    };
    for (const Case& c : cases) {
        PipeTerminal t;
        // allowMouse comes before open, so a refusal already holds when open sends its start
        // sequences.
        t.console.allowMouse(c.allowed);
        ASSERT_TRUE(t.open(c.term)) << c.term;
        EXPECT_EQ(t.console.mouseReporting(), c.on) << c.term;
        const std::string start = t.drain();
        t.console.close();
        const std::string end = t.drain();
        // For the off cases the only check is that the text "1000" appears in neither stream.
        if (!c.on) {
            EXPECT_EQ(start.find("1000"), std::string::npos) << c.term;
            EXPECT_EQ(end.find("1000"), std::string::npos) << c.term;
            continue;
        }
        EXPECT_NE(start.find(mouseOn), std::string::npos) << start;
        EXPECT_EQ(start.find(mouseOff), std::string::npos) << start;
        // The mode must be turned off before the alternate screen is left.
        const auto off = end.find(mouseOff);
        ASSERT_NE(off, std::string::npos) << end;
        EXPECT_LT(off, end.find("\x1b[?1049l"));
    }
}

TEST(TerminalMouseTest, ReportsAreReadBesideTheKeys) {
    PipeTerminal t;
    ASSERT_TRUE(t.open("xterm-256color"));
    // The SGR report 0;3;2 is column 3, row 2, and readInput gives it zero-based as row 1, col 2.
    t.type("\x1b[<0;3;2Mx\x1b[<0;3;2m\x1b[<2;1;1M\x1b[M !!y");
    platform::InputEvent e = t.console.readInput();
    ASSERT_TRUE(e.isMouse());
    EXPECT_TRUE(e.mouse.pressed(platform::MouseEvent::Button::left));
    EXPECT_EQ(e.mouse.row, 1);
    EXPECT_EQ(e.mouse.col, 2);
    // The next event is the key typed between the press and its release.
    e = t.console.readInput();
    EXPECT_EQ(e.key, 'x');
    // A read of keys alone passes the reports over, the X10 one included.
    EXPECT_EQ(t.console.readKey(), 'y');
}

}  // namespace
}  // namespace kqv::test
