#pragma once
#include <cstdint>

namespace kqv {

// Colour classes: the debugger's 14 screen colours, each the index of its
// colours byte in the record and of its Palette entry on the screen.
namespace colourClass {
constexpr std::uint8_t normalText = 0;
constexpr std::uint8_t border = 1;
constexpr std::uint8_t registerGroup1 = 2;
constexpr std::uint8_t activeBreakpoint = 3;
constexpr std::uint8_t csIpBar = 4;
constexpr std::uint8_t csIpAtActive = 5;
constexpr std::uint8_t csIpAtDisabled = 6;
constexpr std::uint8_t asmCursorInactive = 7;
constexpr std::uint8_t asmCursorActive = 8;
constexpr std::uint8_t flagSet = 9;
constexpr std::uint8_t flagClear = 10;
constexpr std::uint8_t helpTopicLink = 11;
constexpr std::uint8_t disabledBreakpoint = 12;
constexpr std::uint8_t registerGroup2 = 13;
}  // namespace colourClass

}  // namespace kqv
