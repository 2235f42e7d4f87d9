#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/input/keycodes.h"

namespace kqv {

constexpr std::size_t commandCount = 26;

// The key of each command, in slot order.
using CommandKeySet = std::array<KeyCode, commandCount>;

// keySet values: the two built-in sets and the user's own keys.
namespace keySetValue {
constexpr std::uint16_t setA = 0x0000;
constexpr std::uint16_t setB = 0x0100;
constexpr std::uint16_t custom = 0x0080;
}  // namespace keySetValue

inline constexpr CommandKeySet keySetA = {
    0x1F00, 0x3D00, 0x3E00, 0x3F00, 0x4200, 0x4400, 0x0007, 0x0014, 0x000F,
    0x000E, 0x0010, 0x7700, 0x7500, 0x7300, 0x7400, 0x5F00, 0x3C00, 0x4300,
    0x4000, 0x4100, 0x3B00, 0x0009, 0x5E00, 0x6800, 0x3000, 0x2100,
};

inline constexpr CommandKeySet keySetB = {
    0x1F00, 0x3D00, 0x6C00, 0x4300, 0x4100, 0x4200, 0x0007, 0x0014, 0x000F,
    0x000E, 0x0010, 0x7700, 0x7500, 0x7300, 0x7400, 0x5F00, 0x6900, 0x3C00,
    0x4000, 0x3E00, 0x3B00, 0x0009, 0x5E00, 0x6800, 0x3000, 0x2100,
};

// The keys of the menu loop and the line editor, never command keys; ends
// with key::endOfList.
inline constexpr KeyCode ReservedKeys[] = {
    key::esc, key::left, key::right, key::del,  key::ins,  key::backspace,
    key::enter, key::home, key::end, key::up, key::down, key::endOfList,
};

// Names of the keys without a character, by scan code; nullptr for a key
// that cannot be a command key.
constexpr std::size_t extendedKeyCount = 0xA7;
constexpr std::size_t commandKeyNameMax = 10;
extern const std::array<const char*, extendedKeyCount> ExtendedKeyNames;

// The character keys that can be command keys; ends with key::endOfList.
struct ControlKeyName {
    KeyCode code;
    const char* name;
};
constexpr std::size_t controlKeyCount = 28;
extern const std::array<ControlKeyName, controlKeyCount + 1> ControlKeyNames;

// The command of each slot, as the command-keys window labels it: padded
// with blanks to the label width.
constexpr std::size_t commandLabelWidth = 20;
extern const std::array<const char*, commandCount> CommandLabels;

constexpr bool isReserved(KeyCode code) {
    for (const KeyCode* r = ReservedKeys; *r != key::endOfList; ++r) {
        if (*r == code) {
            return true;
        }
    }
    return false;
}

// The name a key has as a command key, whoever holds it; nullptr for a key
// that has none.
const char* commandKeyName(KeyCode code);

// The built-in set the keySet value chooses when the custom keys are filled.
inline const CommandKeySet& builtInKeySet(std::uint16_t keySet) {
    return (keySet & keySetValue::setB) != 0 ? keySetB : keySetA;
}

}  // namespace kqv
