/*
 * Checks that ConsoleMouse turns console mouse records into press, release and wheel events. Each
 * case feeds its records in order through one ConsoleMouse, so the buttons an earlier record held
 * decide what a later record gives. The events are then compared as text.
 */
#include "platform/input/console_mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kqv::platform {
namespace {

using namespace consoleMouse;

// The events a run of console records gives, as "press left 4,9" and so on.
std::vector<std::string> translateAll(const std::vector<ConsoleMouseEvent>& records) {
    // These arrays are indexed by the action and button enum values, so each must keep the order
    // of its enum.
    static const char* const actions[] = {"press", "release", "up", "down"};
    static const char* const buttons[] = {"left", "middle", "right", "none"};
    // One translator serves the whole run, because a release is found only by comparing a record
    // with the buttons an earlier record held.
    ConsoleMouse mouse;
    std::vector<std::string> out;
    for (const ConsoleMouseEvent& r : records) {
        // translate fills at most maxEvents entries per record and returns how many it filled; a
        // record holding two buttons gives two.
        MouseEvent events[ConsoleMouse::maxEvents];
        const int n = mouse.translate(r, events);
        for (int i = 0; i < n; ++i) {
            out.push_back(std::string(actions[static_cast<int>(events[i].action)]) + " " +
                          buttons[static_cast<int>(events[i].button)] + " " + std::to_string(events[i].row) + "," +
                          std::to_string(events[i].col));
        }
    }
    return out;
}

using Out = std::vector<std::string>;

// Records read as button word, flags, column, row, while events print row then column:
// {leftButton, 0, 9, 4} gives "press left 4,9". Column 300 and row -1 both become 255.
TEST(ConsoleMouseTest, ButtonsHeldBecomePressesAndReleases) {
    struct Case {
        const char* what;
        std::vector<ConsoleMouseEvent> records;
        Out events;
    } cases[] = {
        {"click", {{leftButton, 0, 9, 4}, {0, 0, 9, 4}}, {"press left 4,9", "release left 4,9"}},
        {"right click", {{rightButton, 0, 0, 0}, {0, 0, 0, 0}}, {"press right 0,0", "release right 0,0"}},
        {"middle", {{middleButton, 0, 79, 24}}, {"press middle 24,79"}},
        {"double click: the second press", {{leftButton, 0, 1, 1}, {0, 0, 1, 1}, {leftButton, doubleClick, 1, 1}},
         {"press left 1,1", "release left 1,1", "press left 1,1"}},
        {"motion with the button held", {{leftButton, 0, 1, 1}, {leftButton, moved, 2, 1}, {0, 0, 3, 1}},
         {"press left 1,1", "release left 1,3"}},
        {"motion alone", {{0, moved, 5, 5}}, {}},
        {"two buttons in one record", {{leftButton | rightButton, 0, 2, 2}}, {"press left 2,2", "press right 2,2"}},
        {"wheel forward", {{0x00780000u, wheeled, 3, 4}}, {"up none 4,3"}},
        {"wheel back", {{0xFF880000u, wheeled, 3, 4}}, {"down none 4,3"}},
        {"sideways", {{0x00780000u, sidewaysWheeled, 3, 4}}, {}},
        {"off the buffer", {{leftButton, 0, 300, -1}}, {"press left 255,255"}},
        {"other buttons", {{0x18, 0, 3, 4}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(translateAll(c.records), c.events) << c.what;
    }
}

}  // namespace
}  // namespace kqv::platform
