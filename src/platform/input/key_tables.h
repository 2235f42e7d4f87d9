#pragma once
#include <cstdint>

#include "platform/input/keycodes.h"

// The PC key codes of keys that terminals send as characters with Alt, as
// sequences, or as characters with modifiers.
namespace kqv::platform::keys {

constexpr std::uint8_t escByte = 0x1B;

constexpr KeyCode scan(int s) { return static_cast<KeyCode>(s << 8); }

constexpr KeyCode altEsc = scan(0x01);

// Keys sent as sequences.
enum Named : std::uint8_t {
    up, down, left, right, home, end, pgUp, pgDn, ins, del, begin, backTab,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, namedCount
};

struct Mods {
    bool shift = false, alt = false, ctrl = false;
};

// Modifier parameters of the xterm forms: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
constexpr int modShift = 2;
constexpr int modCtrl = 5;
constexpr int modCtrlShift = 6;

// The modifiers of an xterm modifier parameter, with Alt also set by an
// Esc before the sequence. Higher bits (Caps Lock, Num Lock) do not change
// the key.
Mods modsOf(int param, bool altPrefix);

// The key code of a named key with these modifiers; 0 when the PC has none.
KeyCode namedKey(Named k, const Mods& m);

// Keypad keys in application mode (SS3 j-y, M, X, and E for the centre),
// as the PC gives them with NumLock on: the characters, Enter, and with
// Ctrl or Alt the codes of those keys; 0 when the PC has none.
KeyCode keypadKey(std::uint8_t final, const Mods& m);

// The key of the PC's numeric keypad that a keypad final stands for: its
// make code, and whether the keyboard sends it with the E0h prefix (the
// keypad's / and Enter). A make of 0 for a key the PC keypad lacks (',', '=').
struct PadKey {
    std::uint8_t make = 0;
    bool grey = false;
};
PadKey keypadScan(std::uint8_t final);

// The control character of Ctrl with a printable key, as the PC gives it;
// 0 when there is none.
KeyCode ctrlCharacter(int c);

// The scan code of an ASCII character typed with Alt; 0 when there is none.
std::uint8_t altScan(std::uint8_t c);

// Whether the US layout types this ASCII character with Shift.
bool shiftedCharacter(std::uint8_t c);

}  // namespace kqv::platform::keys
