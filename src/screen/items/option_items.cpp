#include "screen/items/option_items.h"

#include <cstring>

#include "core/record/raw_value.h"
#include "core/record/setting_table.h"

namespace kqv {

namespace {

constexpr char blankLabels[maxLabelLength + 1] = "          ";

std::size_t labelLength(OptionTable table) { return std::strlen(table[0].label); }

const char* blankLabel(OptionTable table) {
    const std::size_t length = labelLength(table);
    return blankLabels + (maxLabelLength - (length < maxLabelLength ? length : maxLabelLength));
}

// One text per setting for a value its table does not hold, shown in the
// form the command line gives it, at least as long as the table's labels.
constexpr std::size_t rawTextSize = (maxLabelLength > rawValueMax ? maxLabelLength : rawValueMax) + 1;
char rawTexts[settingCount][rawTextSize] = {};

// Fills text from `from` up to width with blanks and terminates it.
void padTo(char* text, char* from, std::size_t width) {
    char* end = text + width;
    while (from < end) {
        *from++ = ' ';
    }
    *from = 0;
}

char* rawTextAt(AttrText text) {
    for (char* raw : rawTexts) {
        if (text == raw) {
            return raw;
        }
    }
    return nullptr;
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
    // A raw value longer than the labels ("0x07" over "2 ") would show its
    // tail beside the label drawn over it: the label takes its place,
    // padded to its length.
    char* raw = valueItem.extra >= count ? rawTextAt(valueItem.text) : nullptr;
    const char* label = table[position].label;
    valueItem.extra = static_cast<std::uint16_t>(position);
    valueItem.text = label;
    if (raw != nullptr && std::strlen(raw) > std::strlen(label)) {
        const std::size_t width = std::strlen(raw);
        const std::size_t length = std::strlen(label);
        std::memcpy(raw, label, length);
        padTo(raw, raw + length, width);
        valueItem.text = raw;
    }
    return table[position].value;
}

void showOption(std::uint16_t value, ItemRec& valueItem, OptionTable table) {
    const OptionEntry& entry = findOption(table, value);
    valueItem.extra = static_cast<std::uint16_t>(&entry - table);
    valueItem.text = entry.value == optionEnd ? blankLabel(table) : entry.label;
}

void showOption(std::uint16_t value, ItemRec& valueItem, const Setting& setting) {
    showOption(value, valueItem, setting.table);
    const std::size_t slot = settingEntry(setting);
    if (findOption(setting.table, value).value != optionEnd || slot >= settingCount) {
        return;
    }
    char* raw = rawTexts[slot];
    padTo(raw, writeRawValue(value, rawValueDigits(setting.kind), raw), labelLength(setting.table));
    valueItem.text = raw;
}

}  // namespace kqv
