#pragma once
#include <cstdint>

#include "platform/input/keycodes.h"

namespace kqv::platform {

// A key event of the Windows console, as plain values: the virtual key,
// the keyboard's own scan code, the character (UTF-16) and the control
// state bits, which have the system's values.
struct ConsoleKeyEvent {
    bool down = true;
    std::uint16_t virtualKey = 0;
    std::uint16_t scanCode = 0;
    char16_t character = 0;
    std::uint32_t controlState = 0;
};

namespace consoleState {
constexpr std::uint32_t rightAlt = 0x0001;
constexpr std::uint32_t leftAlt = 0x0002;
constexpr std::uint32_t rightCtrl = 0x0004;
constexpr std::uint32_t leftCtrl = 0x0008;
constexpr std::uint32_t shift = 0x0010;
constexpr std::uint32_t numLock = 0x0020;
constexpr std::uint32_t scrollLock = 0x0040;
constexpr std::uint32_t capsLock = 0x0080;
constexpr std::uint32_t enhanced = 0x0100;  // a grey key: the keyboard sends E0h before it
}  // namespace consoleState

// The key code the PC's keyboard service gives for this event; 0 for a
// release, a modifier key alone, or a key the PC has no code for. As on the
// PC, keypad digits typed with Alt held give nothing, and the character
// they make comes with Alt's release.
KeyCode consoleKeyCode(const ConsoleKeyEvent& e);

// The set-1 bytes the PC keyboard sends for this press or release: E0h
// before grey keys, break codes with bit 7 set, Pause as its six bytes on
// the press and nothing on the release, Ctrl+Break as E0h 46h E0h C6h.
// The number of bytes (at most 6), 0 for an event without a scan code.
int consoleScanBytes(const ConsoleKeyEvent& e, std::uint8_t out[6]);

}  // namespace kqv::platform
