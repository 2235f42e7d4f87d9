#pragma once

namespace kqv {

// The answer buttons of the yes/no dialogs.
inline constexpr char yesText[] = "   Yes   ";
inline constexpr char noText[] = "   No    ";

}  // namespace kqv
