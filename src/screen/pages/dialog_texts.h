#pragma once
#include <cstdint>

namespace kqv {

// The answer buttons of the yes/no dialogs, each as wide as its item.
constexpr std::uint16_t answerWidth = 9;
inline constexpr char yesText[] = "   Yes   ";
inline constexpr char noText[] = "   No    ";
static_assert(sizeof yesText == answerWidth + 1 && sizeof noText == answerWidth + 1);

}  // namespace kqv
