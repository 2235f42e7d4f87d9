/*
 * Builds, at compile time, the tables that turn what a terminal sends for a key into the codes a
 * PC gives. Alt-typed ASCII characters become scan codes, named keys and keypad finals become BIOS
 * key codes chosen by modifier, and keypad finals become make codes. modsOf turns an xterm
 * modifier parameter into a Mods, and namedKey and keypadKey use it to pick one column of a table;
 * keypadKey falls back on namedKey for the digit keys with Ctrl. ctrlCharacter, altScan and
 * shiftedCharacter each answer a single-character question and share no state.
 */
#include "platform/input/key_tables.h"

#include <array>
#include <cstring>

namespace kqv::platform::keys {

namespace {

// Scan code of each ASCII character typed with Alt (US layout; a shifted
// character gives the scan code of its key, as the PC does).
constexpr std::array<std::uint8_t, 128> altScans = [] {
    // Entries that no row sets stay 0, which altScan returns to mean that the character has no
    // scan code.
    std::array<std::uint8_t, 128> t{};
    // Writes consecutive scan codes from first, one for each character of keys, and gives each
    // lowercase letter's uppercase form the same code: 'q' and 'Q' both get 0x10.
    auto row = [&t](const char* keys, int first) {
        for (int i = 0; keys[i] != 0; ++i) {
            const auto c = static_cast<unsigned char>(keys[i]);
            t[c] = static_cast<std::uint8_t>(first + i);
            if (c >= 'a' && c <= 'z') {
                t[c - 'a' + 'A'] = static_cast<std::uint8_t>(first + i);
            }
        }
    };
    row("qwertyuiop[]", 0x10);
    // Shifted symbols get their own rows, starting at their unshifted key's code: '{' lands on
    // 0x1A, as '[' did in the row before (0x10 + 10).
    row("{}", 0x1A);
    row("asdfghjkl;'`", 0x1E);
    row(":\"~", 0x27);
    row("\\zxcvbnm,./", 0x2B);
    row("|", 0x2B);
    row("<>?", 0x33);
    // Digits and their shifted symbols share codes counted from 0x78 rather than the key's make
    // code: '1' and '!' both give 0x78, and '=' and '+' both give 0x83.
    row("1234567890-=", 0x78);
    row("!@#$%^&*()_+", 0x78);
    return t;
}();

// Each named key plain, with Shift, with Ctrl and with Alt.
struct NamedCodes {
    KeyCode plain, shift, ctrl, alt;
};

// Indexed by Named. Every code passes through scan, so its low character byte is 0. begin has only
// a Ctrl code, so namedKey gives 0 for it plain, with Shift or with Alt.
constexpr std::array<NamedCodes, namedCount> namedCodes = [] {
    std::array<NamedCodes, namedCount> t{};
    // For the cursor keys the Shift column repeats the plain code, because the key code has no way
    // to show Shift.
    t[up] = {scan(0x48), scan(0x48), scan(0x8D), scan(0x98)};
    t[down] = {scan(0x50), scan(0x50), scan(0x91), scan(0xA0)};
    t[left] = {scan(0x4B), scan(0x4B), scan(0x73), scan(0x9B)};
    t[right] = {scan(0x4D), scan(0x4D), scan(0x74), scan(0x9D)};
    t[home] = {scan(0x47), scan(0x47), scan(0x77), scan(0x97)};
    t[end] = {scan(0x4F), scan(0x4F), scan(0x75), scan(0x9F)};
    t[pgUp] = {scan(0x49), scan(0x49), scan(0x84), scan(0x99)};
    t[pgDn] = {scan(0x51), scan(0x51), scan(0x76), scan(0xA1)};
    t[ins] = {scan(0x52), scan(0x52), scan(0x92), scan(0xA2)};
    t[del] = {scan(0x53), scan(0x53), scan(0x93), scan(0xA3)};
    t[begin] = {0, 0, scan(0x8F), 0};
    t[backTab] = {scan(0x0F), scan(0x0F), scan(0x94), scan(0xA5)};
    // F1-F10 use four runs of ten codes. For F3 (i = 2) these are 0x3D, 0x56, 0x60 and 0x6A, each
    // times 256.
    for (int i = 0; i < 10; ++i) {
        t[f1 + i] = {scan(0x3B + i), scan(0x54 + i), scan(0x5E + i), scan(0x68 + i)};
    }
    // F11 and F12 sit outside those runs and alternate by column: plain 0x85/0x86, Shift
    // 0x87/0x88, Ctrl 0x89/0x8A, Alt 0x8B/0x8C.
    t[f11] = {scan(0x85), scan(0x87), scan(0x89), scan(0x8B)};
    t[f12] = {scan(0x86), scan(0x88), scan(0x8A), scan(0x8C)};
    return t;
}();

}  // namespace

Mods modsOf(int param, bool altPrefix) {
    // A parameter of 0 or 1 means no modifier and gives no bits. Otherwise 1 is taken off, so 6
    // becomes 5: Shift and Ctrl.
    const int bits = param > 1 ? param - 1 : 0;
    Mods m;
    m.shift = (bits & 1) != 0;
    // Both bit 2 (Alt) and bit 8 (Meta) count as Alt, and so does an Esc before the sequence.
    m.alt = altPrefix || (bits & 0x0A) != 0;
    m.ctrl = (bits & 4) != 0;
    return m;
}

// Alt before Ctrl before Shift, as the PC keyboard handler decides.
KeyCode namedKey(Named k, const Mods& m) {
    // k must be below namedCount, because it indexes the table directly.
    const NamedCodes& c = namedCodes[k];
    if (m.alt) {
        return c.alt;
    }
    if (m.ctrl) {
        return c.ctrl;
    }
    // Ctrl+Alt+Up therefore gives the Alt code scan(0x98), and Shift counts only when neither Alt
    // nor Ctrl is set.
    return m.shift ? c.shift : c.plain;
}

KeyCode keypadKey(std::uint8_t final, const Mods& m) {
    struct Pad {
        std::uint8_t final;
        KeyCode plain, ctrl, alt;
    };
    // For Enter, the Ctrl entry is the character 0x0A, not a scan code; the other Ctrl and Alt
    // entries are scan codes times 256.
    constexpr Pad pads[] = {
        {'j', '*', scan(0x96), scan(0x37)}, {'k', '+', scan(0x90), scan(0x4E)},
        {'m', '-', scan(0x8E), scan(0x4A)}, {'o', '/', scan(0x95), scan(0xA4)},
        {'M', 0x0D, 0x0A, scan(0xA6)},
    };
    for (const Pad& p : pads) {
        if (p.final == final) {
            return m.alt ? p.alt : m.ctrl ? p.ctrl : p.plain;
        }
    }
    // The digits and the point share their keys with the cursor block: with
    // Ctrl they give its codes (Ctrl+K5 among them); with Alt the PC takes
    // the digits as a character code being entered, so no key.
    if ((final >= 'p' && final <= 'y') || final == 'n') {
        // Indexed by final - 'p', so 'p' (keypad 0) is ins and 'u' (keypad 5) is begin, whose only
        // nonzero column is Ctrl.
        constexpr Named under[] = {ins, end, down, pgDn, left, begin, right, home, up, pgUp};
        if (m.alt) {
            return 0;
        }
        if (m.ctrl) {
            // m.alt is already known to be false here, so namedKey picks the Ctrl column. The
            // point, 'n', takes del's code.
            return namedKey(final == 'n' ? del : under[final - 'p'], m);
        }
        // Without Ctrl or Alt, 'p'..'y' give '0'..'9', so 's' gives '3'. Shift makes no
        // difference.
        return final == 'n' ? KeyCode{'.'} : static_cast<KeyCode>('0' + (final - 'p'));
    }
    // The keys a PC keypad lacks: l ',', X '='.
    if (m.alt || m.ctrl) {
        // ',' and '=' have no code with Ctrl or Alt.
        return 0;
    }
    switch (final) {
        case 'l': return ',';
        case 'X': return '=';
        default: return 0;
    }
}

PadKey keypadScan(std::uint8_t final) {
    if (final >= 'p' && final <= 'y') {
        // Make codes in final order, 'p' to 'y'. None of these keys is grey.
        constexpr std::uint8_t digits[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
        return {digits[final - 'p'], false};
    }
    switch (final) {
        case 'j': return {0x37, false};
        case 'k': return {0x4E, false};
        case 'm': return {0x4A, false};
        case 'n': return {0x53, false};
        case 'E': return {0x4C, false};
        // Only '/' and Enter are grey. An unknown final falls to default and gives make 0.
        case 'o': return {0x35, true};
        case 'M': return {0x1C, true};
        default: return {};
    }
}

KeyCode ctrlCharacter(int c) {
    // Letters of either case give 1-26: 'c' and 'C' both give 3.
    if (c >= 'a' && c <= 'z') {
        return static_cast<KeyCode>(c - 'a' + 1);
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<KeyCode>(c - 'A' + 1);
    }
    switch (c) {
        case '[': case '{': return 0x1B;
        case '\\': case '|': return 0x1C;
        case ']': case '}': return 0x1D;
        case '6': case '^': return 0x1E;
        case '-': case '_': return 0x1F;
        // Ctrl+2 is returned as a scan code because 0, the NUL it would otherwise be, means no
        // control character here.
        case '2': case '@': return scan(0x03);
        default: return 0;
    }
}

// Characters from 128 up have no entry and give 0.
std::uint8_t altScan(std::uint8_t c) { return c < altScans.size() ? altScans[c] : 0; }

bool shiftedCharacter(std::uint8_t c) {
    // The c != 0 test is needed because strchr also finds the string's terminating null, which
    // would otherwise count 0 as shifted.
    return (c >= 'A' && c <= 'Z') || (c != 0 && std::strchr("~!@#$%^&*()_+{}|:\"<>?", c) != nullptr);
}

}  // namespace kqv::platform::keys
