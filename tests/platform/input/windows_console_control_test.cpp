/*
 * Checks how each console control event becomes synthetic key events. seen expands an event
 * through controlKeyEvents and passes each result through the same scan-byte and key-code readers
 * that real key events use, so the test sees what the break-key capture and the menus would see.
 * Only Ctrl+Break and Ctrl+C give key events; close, logoff and shutdown give none.
 */
#include "winconsole/console_control.h"

#include <gtest/gtest.h>

#include <vector>

namespace kqv::winconsole {
namespace {

// What the program reads from the key events a control event stands for:
// the scan-code bytes the break-key capture sees, and the key codes the
// menus and the line editor get.
struct Seen {
    std::vector<std::uint8_t> scanBytes;
    std::vector<KeyCode> keys;
};

// Joins every event's scan bytes but keeps only nonzero key codes, so an event that carries bytes
// without a key adds nothing to keys.
Seen seen(std::uint32_t event) {
    platform::ConsoleKeyEvent events[maxControlKeyEvents];
    const int n = controlKeyEvents(event, events);
    Seen s;
    // The count n, not the array size, bounds the loop, since unused slots of events are never
    // filled.
    for (int i = 0; i < n; ++i) {
        std::uint8_t bytes[6];
        const int b = platform::consoleScanBytes(events[i], bytes);
        s.scanBytes.insert(s.scanBytes.end(), bytes, bytes + b);
        if (const KeyCode k = platform::consoleKeyCode(events[i]); k != 0) {
            s.keys.push_back(k);
        }
    }
    return s;
}

TEST(WindowsConsoleControlTest, BreakAndCtrlCAreKeysAndTheRestEndTheProgram) {
    struct Case {
        const char* what;
        std::uint32_t event;
        std::vector<std::uint8_t> scanBytes;
        std::vector<KeyCode> keys;
    };
    const Case cases[] = {
        {"Ctrl+Break: Ctrl, then the keyboard's Break bytes; Ctrl+C's code elsewhere", controlEvent::ctrlBreak,
         {0x1D, 0xE0, 0x46, 0xE0, 0xC6}, {0x0003}},
        {"Ctrl+C: Ctrl, C pressed and released", controlEvent::ctrlC, {0x1D, 0x2E, 0xAE}, {0x0003}},
        {"the window closed", controlEvent::close, {}, {}},
        {"logging off", controlEvent::logoff, {}, {}},
        {"shutting down", controlEvent::shutdown, {}, {}},
    };
    for (const Case& c : cases) {
        const Seen s = seen(c.event);
        EXPECT_EQ(s.scanBytes, c.scanBytes) << c.what;
        EXPECT_EQ(s.keys, c.keys) << c.what;
    }
    // A count of zero is what a caller takes as the signal to end, so it is checked directly as
    // well as through seen.
    platform::ConsoleKeyEvent events[maxControlKeyEvents];
    EXPECT_EQ(controlKeyEvents(controlEvent::close, events), 0) << "0: the program ends";
}

}  // namespace
}  // namespace kqv::winconsole
