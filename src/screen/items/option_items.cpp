#include "screen/items/option_items.h"

#include <cstring>

namespace kqv {

namespace {

constexpr char blankLabels[maxLabelLength + 1] = "          ";

const char* blankLabel(OptionTable table) {
    const std::size_t length = std::strlen(table[0].label);
    return blankLabels + (maxLabelLength - (length < maxLabelLength ? length : maxLabelLength));
}

}  // namespace

std::uint16_t cycleOption(ItemRec& valueItem, OptionTable table) {
    // The index comes from an item word; one that lies on or past the end
    // marker (no entry shown) starts the table again.
    const std::size_t count = optionCount(table);
    std::size_t position = static_cast<std::size_t>(valueItem.extra) + 1;
    if (position >= count) {
        position = 0;
    }
    valueItem.extra = static_cast<std::uint16_t>(position);
    valueItem.text = table[position].label;
    return table[position].value;
}

void showOption(std::uint16_t value, ItemRec& valueItem, OptionTable table) {
    const OptionEntry& entry = findOption(table, value);
    valueItem.extra = static_cast<std::uint16_t>(&entry - table);
    valueItem.text = entry.value == optionEnd ? blankLabel(table) : entry.label;
}

}  // namespace kqv
