#pragma once
// The labels of the core's setting table as the pages' items show them:
// padded with blanks to the item's width, in static storage, so that a page
// names a setting by what it stands for and the command line by the same
// entry.
#include <array>
#include <cstddef>

#include "core/record/setting_table.h"

namespace kqv {

// The label of entry Entry of settingTable, padded to Width characters and
// terminated. An entry past the table, or a label longer than Width, does
// not compile.
template <std::size_t Width, std::size_t Entry>
inline constexpr std::array<char, Width + 1> settingLabelText = [] {
    const char* label = settingTable[Entry].label;
    std::size_t length = 0;
    while (label[length] != 0) {
        ++length;
    }
    if (length > Width) {
        throw "a label longer than its item";
    }
    std::array<char, Width + 1> text{};
    for (std::size_t i = 0; i < Width; ++i) {
        text[i] = i < length ? label[i] : ' ';
    }
    return text;
}();

// The label of an option setting, and of the setting of a kind (and colour
// class), as an item's text of Width characters.
template <const Setting& S, std::size_t Width = 27>
inline constexpr const char* optionLabel = settingLabelText<Width, settingEntry(S)>.data();
template <SettingKind K, std::uint8_t Index = 0, std::size_t Width = 27>
inline constexpr const char* kindLabel = settingLabelText<Width, settingEntry(K, Index)>.data();

}  // namespace kqv
