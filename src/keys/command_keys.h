#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "ui/keycodes.h"
#include "ui/window.h"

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

// The 26 commands in two columns, each a label and the name of its key.
extern WindowRec CommandKeysWindow;

// The value item of command `slot` in CommandKeysWindow.
ItemRec& commandValueItem(std::size_t slot);

// Handler of "Key Definitions": the next key set, passing over "Custom"
// while there are no custom keys.
void cycleKeyDefinitions();

// Handler of "Customise Keys": fills the custom keys from the chosen
// built-in set the first time, shows them, and leaves the Custom set chosen.
void customiseKeys();

// Handler of each command label: waits for a key the command may take.
void assignCommandKey();

// Names `code` in valueItem when it may be the key of the value item's
// command; false, and nothing changed, when it may not.
bool nameCommandKey(KeyCode code, ItemRec& valueItem);

void resetCommandKeys();

}  // namespace kqv
