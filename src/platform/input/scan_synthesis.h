#pragma once
#include <cstdint>

#include "platform/input/key_tables.h"
#include "platform/input/keycodes.h"

namespace kqv::platform {

// Set-1 scan-code bytes as a PC keyboard sends them.
namespace set1 {
constexpr std::uint8_t extended = 0xE0;
constexpr std::uint8_t pausePrefix = 0xE1;
constexpr std::uint8_t released = 0x80;  // added to a make code for its break code
constexpr std::uint8_t ctrl = 0x1D;
constexpr std::uint8_t alt = 0x38;
constexpr std::uint8_t leftShift = 0x2A;
constexpr std::uint8_t rightShift = 0x36;
}  // namespace set1

// The bytes of one synthesised key stroke.
struct ScanScript {
    static constexpr int capacity = 16;
    std::uint8_t bytes[capacity] = {};
    std::uint8_t count = 0;

    void add(std::uint8_t b) {
        if (count < capacity) {
            bytes[count++] = b;
        }
    }
};

// A key of the PC keyboard with the modifier keys held for it.
struct PcStroke {
    static constexpr std::uint8_t shift = 1, ctrl = 2, alt = 4;
    std::uint8_t make = 0;  // 0: no PC key gives this key code
    bool grey = false;      // sent with the E0h prefix
    std::uint8_t mods = 0;
};

// The PC key and modifiers that give this BIOS key code (US layout; a
// shifted character is Shift with its key).
PcStroke pcStrokeOf(KeyCode key);

// The bytes a PC keyboard sends when the key of this key code is pressed
// and released with its modifiers, and with the modifiers in held (PcStroke
// bits) that the key code cannot show, such as Shift with a cursor key:
// modifier makes (Ctrl, Alt, Shift), the key's make, its break, the
// modifier breaks in reverse order. Grey keys carry the E0h prefix. A key
// known to come from the keypad (pad) is that keypad key, whatever its
// character. False, and no bytes, when no PC key gives the code.
bool synthesiseKey(KeyCode key, ScanScript& out, std::uint8_t held = 0, keys::PadKey pad = {});

}  // namespace kqv::platform
