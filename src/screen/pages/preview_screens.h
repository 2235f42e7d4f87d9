#pragma once
#include "screen/ui/screen.h"

namespace kqv {

// Colour classes: the Palette entries of the debugger's 14 screen colours,
// in record order (entry i is colours byte i).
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

// A mock-up of the debugger's screen in which every colour class is used,
// and the same screen with the grid of all 128 attributes in its top-left
// corner. Both are 25 rows of 80 characters drawn as one run from row 0,
// column 0, and begin with an attribute switch.
extern const AttrText PreviewScreen;
extern const AttrText ColourGridScreen;

}  // namespace kqv
