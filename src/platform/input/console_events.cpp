/*
 * Translates Windows console key events into the PC's key codes and into set-1 scan bytes, two
 * independent paths over the same event. consoleKeyCode tries its cases in a fixed order:
 * releases, lone modifiers and Alt-typed keypad digits first, then AltGr characters, named keys,
 * application-mode keypad keys, back-tab, Alt and Ctrl combinations, and plain keys last.
 * consoleScanBytes looks only at the scan code, the enhanced flag and two special keys. Characters
 * outside ASCII control range reach key codes through code page 437.
 */
#include "platform/input/console_events.h"

#include <initializer_list>

#include "platform/input/key_tables.h"
#include "platform/input/scan_synthesis.h"
#include "platform/output/cp437.h"

namespace kqv::platform {

namespace {

// Virtual-key codes of the system.
namespace vk {
constexpr std::uint16_t cancel = 0x03, back = 0x08, tab = 0x09, clear = 0x0C, enter = 0x0D;
constexpr std::uint16_t shift = 0x10, control = 0x11, menu = 0x12, pause = 0x13, capital = 0x14;
constexpr std::uint16_t escape = 0x1B, prior = 0x21, next = 0x22, end = 0x23, home = 0x24;
constexpr std::uint16_t left = 0x25, up = 0x26, right = 0x27, down = 0x28;
constexpr std::uint16_t insert = 0x2D, del = 0x2E, lwin = 0x5B, rwin = 0x5C, apps = 0x5D;
constexpr std::uint16_t numpad0 = 0x60, numpad9 = 0x69, multiply = 0x6A, add = 0x6B;
constexpr std::uint16_t subtract = 0x6D, decimal = 0x6E, divide = 0x6F, f1 = 0x70, f12 = 0x7B;
constexpr std::uint16_t numlock = 0x90, scroll = 0x91, lshift = 0xA0, rmenu = 0xA5;
}  // namespace vk

// Keys that only change state, including the left and right variants from lshift to rmenu, produce
// no key code by themselves.
bool modifierOnly(std::uint16_t v) {
    return v == vk::shift || v == vk::control || v == vk::menu || v == vk::capital || v == vk::numlock ||
           v == vk::scroll || v == vk::lwin || v == vk::rwin || v == vk::apps || (v >= vk::lshift && v <= vk::rmenu);
}

// The named key of a cursor-block or function key, or namedCount.
keys::Named namedOf(std::uint16_t v) {
    switch (v) {
        case vk::up: return keys::up;
        case vk::down: return keys::down;
        case vk::left: return keys::left;
        case vk::right: return keys::right;
        case vk::home: return keys::home;
        case vk::end: return keys::end;
        case vk::prior: return keys::pgUp;
        case vk::next: return keys::pgDn;
        case vk::insert: return keys::ins;
        case vk::del: return keys::del;
        // Clear is the keypad's centre key with Num Lock off, given as begin.
        case vk::clear: return keys::begin;
        default: break;
    }
    if (v >= vk::f1 && v <= vk::f12) {
        // Relies on F1 to F12 being consecutive in both sets: F3 (0x72) gives keys::f1 + 2.
        return static_cast<keys::Named>(keys::f1 + (v - vk::f1));
    }
    return keys::namedCount;
}

// The application-mode final of a keypad key with a character, or 0.
std::uint8_t padFinal(const ConsoleKeyEvent& e) {
    if (e.virtualKey >= vk::numpad0 && e.virtualKey <= vk::numpad9) {
        // Keypad digits take finals in order from 'p': numpad 3 (0x63) gives 'p' + 3, which is
        // 's'.
        return static_cast<std::uint8_t>('p' + (e.virtualKey - vk::numpad0));
    }
    switch (e.virtualKey) {
        case vk::multiply: return 'j';
        case vk::add: return 'k';
        case vk::subtract: return 'm';
        case vk::decimal: return 'n';
        case vk::divide: return 'o';
        // Only the grey Enter, marked enhanced, counts as a keypad key; the main Enter gives 0
        // here and is handled later.
        case vk::enter: return (e.controlState & consoleState::enhanced) != 0 ? 'M' : 0;
        default: return 0;
    }
}

// A digit key of the keypad, Num Lock on or off: not a grey key.
bool keypadDigit(const ConsoleKeyEvent& e) {
    // A grey key carries the enhanced flag even when its scan code is one of those listed below,
    // so it is ruled out first.
    if ((e.controlState & consoleState::enhanced) != 0) {
        return false;
    }
    switch (e.scanCode) {
        case 0x47: case 0x48: case 0x49: case 0x4B: case 0x4C: case 0x4D: case 0x4F: case 0x50: case 0x51:
        case 0x52: return true;
        default: return false;
    }
}

KeyCode characterCode(char16_t c) {
    // Control characters pass unchanged; any other character without a code page 437 byte (result
    // 0 or less) gives 0.
    if (c < 0x20) {
        return c;
    }
    const int pc = unicodeToCp437(c);
    return pc > 0 ? static_cast<KeyCode>(pc) : 0;
}

}  // namespace

KeyCode consoleKeyCode(const ConsoleKeyEvent& e) {
    using namespace consoleState;
    // Digits typed on the keypad with Alt held make one character, which
    // comes with Alt's release.
    if (!e.down) {
        // Only Alt's release can carry a character, the one built from keypad digits; every other
        // release gives 0.
        return e.virtualKey == vk::menu && e.character != 0 ? characterCode(e.character) : 0;
    }
    if (modifierOnly(e.virtualKey)) {
        return 0;
    }
    keys::Mods m;
    m.shift = (e.controlState & shift) != 0;
    m.alt = (e.controlState & (leftAlt | rightAlt)) != 0;
    m.ctrl = (e.controlState & (leftCtrl | rightCtrl)) != 0;
    // Alt with a keypad digit is part of an Alt+number character, so nothing comes until the
    // release branch above delivers it.
    if (m.alt && !m.ctrl && keypadDigit(e)) {
        return 0;
    }
    // AltGr arrives as right Alt with left Ctrl, and Ctrl+Alt stands for it:
    // a character typed with them is that character.
    if (m.alt && m.ctrl && e.character >= 0x20) {
        m.alt = false;
        m.ctrl = false;
    }
    // Named keys keep their modifiers, so Ctrl+Up and Up give different codes.
    if (const keys::Named n = namedOf(e.virtualKey); n != keys::namedCount) {
        return keys::namedKey(n, m);
    }
    if (const std::uint8_t final = padFinal(e); final != 0) {
        return keys::keypadKey(final, m);
    }
    // Shift+Tab alone is back-tab; with Alt or Ctrl it falls through to the branches below.
    if (e.virtualKey == vk::tab && m.shift && !m.alt && !m.ctrl) {
        return keys::namedKey(keys::backTab, m);
    }
    if (m.alt && !m.ctrl) {
        if (e.virtualKey == vk::escape) {
            return keys::altEsc;
        }
        // The key's unshifted character: Alt+Shift+A is Alt+A.
        char16_t c = e.character;
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char16_t>(c - 'A' + 'a');
        }
        // altScan takes only ASCII; any other character, or none, gives scan code 0.
        const std::uint8_t s = c != 0 && c < 0x80 ? keys::altScan(static_cast<std::uint8_t>(c)) : 0;
        return keys::scan(s);
    }
    if (m.ctrl && !m.alt) {
        // A control character the console already made, such as Ctrl+A's 0x01, is returned as it
        // is.
        if (e.character != 0 && e.character < 0x20) {
            return e.character;
        }
        // Letter keys' virtual keys equal their capitals: 'C' gives ctrlCharacter('c').
        if (e.virtualKey >= 'A' && e.virtualKey <= 'Z') {
            return keys::ctrlCharacter(e.virtualKey + 'a' - 'A');
        }
        return e.character != 0 && e.character < 0x80 ? keys::ctrlCharacter(e.character) : 0;
    }
    // Ctrl+Alt reaching here has no character of 0x20 or more, since those were cleared to plain
    // above, so it has no code.
    if (m.ctrl && m.alt) {
        return 0;
    }
    // These keys give fixed codes whatever character the console sent with them.
    switch (e.virtualKey) {
        case vk::back: return key::backspace;
        case vk::enter: return key::enter;
        case vk::escape: return key::esc;
        case vk::tab: return key::tab;
        default: break;
    }
    return e.character >= 0x20 ? characterCode(e.character) : 0;
}

// Depends only on the event, not on consoleKeyCode; out must have room for six bytes, as Pause
// needs.
int consoleScanBytes(const ConsoleKeyEvent& e, std::uint8_t out[6]) {
    int n = 0;
    // Pause sends its whole sequence on the press; its release adds nothing.
    if (e.virtualKey == vk::pause) {
        if (!e.down) {
            return 0;
        }
        for (std::uint8_t b : {set1::pausePrefix, set1::ctrl, std::uint8_t{0x45}, set1::pausePrefix,
                               std::uint8_t{set1::ctrl | set1::released}, std::uint8_t{0x45 | set1::released}}) {
            out[n++] = b;
        }
        return n;
    }
    if (e.virtualKey == vk::cancel) {  // Ctrl+Break
        if (!e.down) {
            return 0;
        }
        for (std::uint8_t b : {set1::extended, std::uint8_t{0x46}, set1::extended, std::uint8_t{0x46 | set1::released}}) {
            out[n++] = b;
        }
        return n;
    }
    // Only the low seven bits form the make code; bit 7 is set here only for a release.
    const auto make = static_cast<std::uint8_t>(e.scanCode & 0x7F);
    if (make == 0) {
        return 0;
    }
    // Num Lock is no grey key on the PC, though the system marks it so.
    if ((e.controlState & consoleState::enhanced) != 0 && e.virtualKey != vk::numlock) {
        out[n++] = set1::extended;
    }
    // A release keeps the make code with the released bit: make 0x1E gives 0x9E.
    out[n++] = e.down ? make : static_cast<std::uint8_t>(make | set1::released);
    return n;
}

}  // namespace kqv::platform
