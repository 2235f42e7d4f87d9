#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/record/settings.h"

namespace kqv::cli {

// What a named setting of the command line stands for in the record.
enum class Kind : std::uint8_t {
    option,         // a setting with an option table
    irqBase,        // picIrqBase, a hex byte
    colour,         // one of the 14 colours; index is its record byte
    keySet,         // Key Definitions
    breakKey,       // the break key by name
    breakKeyBytes,  // the break key as its 8 stored bytes
    commandKey,     // one of the 26 command slots; index is the slot
    directory,      // installDir
};

struct NamedSetting {
    std::string name;
    Kind kind;
    const Setting* setting;  // option and keySet only
    std::uint8_t index;
};

// Every setting, in the order of the pages: Debugging, Screen, Colours,
// Keys, Directory. Made from the core's settingTable: a colour is named
// "colour." and its label, the break key also given as its bytes
// (break-key-bytes), each command slot "key." and its label.
std::span<const NamedSetting> namedSettings();

// The setting called name, or nullptr.
const NamedSetting* findSetting(std::string_view name);

// A page label as a setting name: lower case, every run of characters other
// than letters and digits one hyphen, none at either end.
std::string settingName(std::string_view label);

}  // namespace kqv::cli
