#pragma once
#include <array>
#include <cstdint>

#include "screen/ui/window.h"

namespace kqv {

// The answer buttons of the yes/no dialogs, each as wide as its item.
constexpr std::uint16_t answerWidth = 9;
inline constexpr char yesText[] = "   Yes   ";
inline constexpr char noText[] = "   No    ";
static_assert(sizeof yesText == answerWidth + 1 && sizeof noText == answerWidth + 1);

// The items of a yes/no dialog: a question on two lines of textWidth, then
// Yes and No under it, each closing the dialog through its handler.
constexpr std::array<ItemRec, 5> yesNoItems(const char* line1, const char* line2, std::uint16_t textWidth,
                                            ItemHandler yes, ItemHandler no) {
    return {{
        {0, 1, 1, textWidth, line1, nullptr, 0},
        {0, 1, 2, textWidth, line2, nullptr, 0},
        {itemFlag::selectable, 14, 3, answerWidth, yesText, yes, 0},
        {itemFlag::selectable, 14, 4, answerWidth, noText, no, 0},
        endItem,
    }};
}

}  // namespace kqv
