#pragma once
#include <cstdint>

namespace kqv {

// A key press as the BIOS keyboard service delivers it: the character, or
// the scan code times 256 when there is no character.
using KeyCode = std::uint16_t;

namespace key {
constexpr KeyCode backspace = 0x0008;
constexpr KeyCode tab = 0x0009;
constexpr KeyCode enter = 0x000D;
constexpr KeyCode esc = 0x001B;
constexpr KeyCode home = 0x4700;
constexpr KeyCode up = 0x4800;
constexpr KeyCode pgUp = 0x4900;
constexpr KeyCode left = 0x4B00;
constexpr KeyCode right = 0x4D00;
constexpr KeyCode end = 0x4F00;
constexpr KeyCode down = 0x5000;
constexpr KeyCode pgDn = 0x5100;
constexpr KeyCode ins = 0x5200;
constexpr KeyCode del = 0x5300;
constexpr KeyCode endOfList = 0xFFFF;
}  // namespace key

}  // namespace kqv
