/*
 * Checks how a console key event becomes a PC key code (consoleKeyCode) and the keyboard's scan
 * bytes (consoleScanBytes). Each event carries down, virtual key, scan code, UTF-16 character and
 * control state, in that order. The tables pin down how modifiers, lock keys, grey keys and Alt
 * with keypad digits change the result, and which events give nothing.
 */
#include "platform/input/console_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace kqv::platform {
namespace {

namespace cs = consoleState;

// State defaults to 0: no modifier, no lock and no grey-key flag.
ConsoleKeyEvent press(std::uint16_t vk, std::uint16_t scan, char16_t ch, std::uint32_t state = 0) {
    return ConsoleKeyEvent{true, vk, scan, ch, state};
}
// Keeps every other field of the press, so each release matches its press exactly.
ConsoleKeyEvent release(ConsoleKeyEvent e) {
    e.down = false;
    return e;
}

TEST(ConsoleEventsTest, KeyEventsGiveThePcKeyCodes) {
    struct Case {
        const char* what;
        ConsoleKeyEvent event;
        KeyCode code;
    };
    // A key with a character gives that character, even when Caps Lock is on. A key without one
    // gives its scan code in the high byte: F1, scan 0x3B, gives 0x3B00. Alt with a letter gives
    // its scan code the same way, and Shift is ignored. Ctrl+A gives 0x0001 even with no
    // character. Right Alt with left Ctrl, or left Alt with right Ctrl, gives the typed character.
    // Alt with keypad digits gives 0 while a character is being built, and the Alt release then
    // gives it as the code page byte 0x82, the same byte a plain é gives.
    const std::vector<Case> cases = {
        {"a", press('A', 0x1E, u'a'), 'a'},
        {"Shift+A", press('A', 0x1E, u'A', cs::shift), 'A'},
        {"Caps Lock does not change the character", press('A', 0x1E, u'A', cs::capsLock), 'A'},
        {"Enter", press(0x0D, 0x1C, u'\r'), 0x000D},
        {"Esc", press(0x1B, 0x01, 0x1B), 0x001B},
        {"Backspace", press(0x08, 0x0E, 0x08), 0x0008},
        {"Tab", press(0x09, 0x0F, u'\t'), 0x0009},
        {"Shift+Tab", press(0x09, 0x0F, u'\t', cs::shift), 0x0F00},
        {"grey Up", press(0x26, 0x48, 0, cs::enhanced), 0x4800},
        {"keypad Up, Num Lock off", press(0x26, 0x48, 0), 0x4800},
        {"Ctrl+grey Left", press(0x25, 0x4B, 0, cs::enhanced | cs::rightCtrl), 0x7300},
        {"Alt+grey Up", press(0x26, 0x48, 0, cs::enhanced | cs::leftAlt), 0x9800},
        {"Ctrl+PgDn", press(0x22, 0x51, 0, cs::leftCtrl), 0x7600},
        {"Del", press(0x2E, 0x53, 0, cs::enhanced), 0x5300},
        {"F1", press(0x70, 0x3B, 0), 0x3B00},
        {"Shift+F1", press(0x70, 0x3B, 0, cs::shift), 0x5400},
        {"Ctrl+F10", press(0x79, 0x44, 0, cs::leftCtrl), 0x6700},
        {"Alt+F2", press(0x71, 0x3C, 0, cs::leftAlt), 0x6900},
        {"F12", press(0x7B, 0x58, 0), 0x8600},
        {"Alt+X", press('X', 0x2D, u'x', cs::leftAlt), 0x2D00},
        {"Alt+Shift+X is Alt+X", press('X', 0x2D, u'X', cs::leftAlt | cs::shift), 0x2D00},
        {"Alt+1", press('1', 0x02, u'1', cs::leftAlt), 0x7800},
        {"Alt+Esc", press(0x1B, 0x01, 0x1B, cs::leftAlt), 0x0100},
        {"Ctrl+A", press('A', 0x1E, 0x01, cs::leftCtrl), 0x0001},
        {"Ctrl+A without a character", press('A', 0x1E, 0, cs::rightCtrl), 0x0001},
        {"keypad 5, Num Lock on", press(0x65, 0x4C, u'5', cs::numLock), '5'},
        {"keypad *", press(0x6A, 0x37, u'*'), '*'},
        {"Alt+keypad *", press(0x6A, 0x37, u'*', cs::leftAlt), 0x3700},
        {"grey Enter", press(0x0D, 0x1C, u'\r', cs::enhanced), 0x000D},
        {"Ctrl+grey Enter", press(0x0D, 0x1C, u'\n', cs::enhanced | cs::leftCtrl), 0x000A},
        {"AltGr+Q typing @", press('Q', 0x10, u'@', cs::rightAlt | cs::leftCtrl), '@'},
        {"AltGr+\u00DF typing \\ (German)", press(0xDB, 0x0C, u'\\', cs::rightAlt | cs::leftCtrl), '\\'},
        {"Ctrl+Alt standing for AltGr", press('Q', 0x10, u'@', cs::leftAlt | cs::rightCtrl), '@'},
        {"Alt+keypad 1, Num Lock on: part of a character", press(0x61, 0x4F, 0, cs::leftAlt | cs::numLock), 0},
        {"Alt+keypad 3, Num Lock off", press(0x22, 0x51, 0, cs::leftAlt), 0},
        {"Alt+keypad 0", press(0x60, 0x52, 0, cs::leftAlt | cs::numLock), 0},
        {"Alt+grey End is no digit", press(0x23, 0x4F, 0, cs::leftAlt | cs::enhanced), 0x9F00},
        {"Alt released with the character made", release(press(0x12, 0x38, u'\u00E9')), 0x82},
        {"Alt released alone", release(press(0x12, 0x38, 0)), 0},
        {"e acute as its code page byte", press(0xDE, 0x28, u'\u00E9'), 0x82},
        {"a character the code page lacks", press('E', 0x12, u'\u20AC', cs::rightAlt | cs::leftCtrl), 0},
        {"Shift alone", press(0x10, 0x2A, 0, cs::shift), 0},
        {"right Ctrl alone", press(0x11, 0x1D, 0, cs::enhanced | cs::rightCtrl), 0},
        {"Ctrl+Alt+A", press('A', 0x1E, 0, cs::leftCtrl | cs::leftAlt), 0},
        {"a release", release(press('A', 0x1E, u'a')), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(consoleKeyCode(c.event), c.code) << c.what;
    }
}

TEST(ConsoleEventsTest, PressesAndReleasesGiveTheKeyboardsBytes) {
    struct Case {
        const char* what;
        ConsoleKeyEvent event;
        std::vector<std::uint8_t> bytes;
    };
    // A release sets bit 0x80 on the scan code: A goes from 0x1E to 0x9E. Grey keys are prefixed
    // with 0xE0, but Num Lock gives one byte even though the system marks it grey. Pause gives all
    // six bytes on the press and nothing on release. Ctrl+Break gives its press and release pair
    // at once (E0 46 E0 C6). An event without a scan code gives nothing.
    const std::vector<Case> cases = {
        {"A pressed", press('A', 0x1E, u'a'), {0x1E}},
        {"A released", release(press('A', 0x1E, u'a')), {0x9E}},
        {"left Shift pressed", press(0x10, 0x2A, 0, cs::shift), {0x2A}},
        {"left Shift released", release(press(0x10, 0x2A, 0)), {0xAA}},
        {"right Ctrl pressed", press(0x11, 0x1D, 0, cs::enhanced | cs::rightCtrl), {0xE0, 0x1D}},
        {"right Alt released", release(press(0x12, 0x38, 0, cs::enhanced)), {0xE0, 0xB8}},
        {"grey Up pressed", press(0x26, 0x48, 0, cs::enhanced), {0xE0, 0x48}},
        {"keypad 8 pressed", press(0x68, 0x48, u'8', cs::numLock), {0x48}},
        {"grey / released", release(press(0x6F, 0x35, u'/', cs::enhanced)), {0xE0, 0xB5}},
        {"Pause pressed", press(0x13, 0x45, 0), {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {"Pause released", release(press(0x13, 0x45, 0)), {}},
        {"Ctrl+Break pressed", press(0x03, 0x46, 0, cs::enhanced | cs::leftCtrl), {0xE0, 0x46, 0xE0, 0xC6}},
        {"Ctrl+Break released", release(press(0x03, 0x46, 0, cs::enhanced)), {}},
        {"Num Lock pressed, marked grey by the system", press(0x90, 0x45, 0, cs::enhanced), {0x45}},
        {"an event without a scan code", press(0, 0, u'x'), {}},
    };
    for (const Case& c : cases) {
        // Six bytes fit the Pause sequence, the longest here. Only the first n bytes are compared,
        // so an empty expectation means n is 0.
        std::uint8_t out[6] = {};
        const int n = consoleScanBytes(c.event, out);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + n), c.bytes) << c.what;
    }
}

}  // namespace
}  // namespace kqv::platform
