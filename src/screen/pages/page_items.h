#pragma once
#include <cstdint>

#include "screen/items/setting_items.h"
#include "screen/ui/window.h"

namespace kqv::page {

// A setting's label, its text from the core's setting table (optionLabel
// or kindLabel of screen/items/setting_labels.h): 27 characters, so that
// the highlight covers the row up to its value.
constexpr ItemRec label(std::uint16_t row, AttrText text, ItemHandler handler) {
    return {itemFlag::selectable, 1, row, 20, text, handler, 0};
}

// The shown value beside a label; its text and option index are filled in
// when the record is adopted.
constexpr ItemRec value(std::uint16_t row, AttrText text = nullptr) {
    return {0, 29, row, 10, text, nullptr, 0};
}

constexpr ItemRec separator(std::uint16_t row) {
    return {itemFlag::separator, 0, row, 0, nullptr, nullptr, 0};
}

}  // namespace kqv::page
