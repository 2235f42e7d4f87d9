/*
 * Keeps the break-key name, the interrupt-range text and the windows' shown values in step with
 * workingRecord. adoptRecord replaces the record and then has showAllSettings rebuild every
 * display. That covers the key name, the "INTs xx-xx" range, the value item after each setting
 * label in the screen and debugging windows, the key-set item, and the palette. resetBinding
 * clears the key name and puts back the range template.
 */
#include "config/binding.h"

#include <cstring>

#include "config/setting_items.h"
#include "keys/keys_window.h"
#include "pages/debugging_page.h"
#include "pages/screen_page.h"
#include "ui/screen.h"

namespace kqv {

char breakKeyText[keyNameMax + 1] = {};
char irqRangeText[irqRangeLength + 1] = {};

namespace {

constexpr char initialIrqRange[irqRangeLength + 1] = "INTs xx-xx";

// Shows the value of every label item of a window that steps a setting; its
// value item is the item right after it.
void showBoundItems(ItemRec* items) {
    for (ItemRec* item = items; item->flags != endOfItems; ++item) {
        if (const Setting* s = settingOf(item->handler)) {
            showOption(settingValue(*s), item[1], s->table);
        }
    }
}

}  // namespace

void resetBinding() {
    std::memset(breakKeyText, 0, sizeof breakKeyText);
    std::memcpy(irqRangeText, initialIrqRange, sizeof irqRangeText);
}

void adoptRecord(const ConfigRecord& source) {
    workingRecord = source;
    showAllSettings();
}

void showAllSettings() {
    const std::uint8_t* code = &workingRecord.bytes[rec::breakKeyCode];
    char* end = formatKeyName(workingRecord.byte(rec::breakKeyShift), code[0], code, breakKeyText);
    *end = 0;

    showIrqRange();

    showBoundItems(ScreenWindow.items);
    showBoundItems(DebuggingWindow.items);
    showOption(settingValue(setting::keySet), keyDefinitionsValueItem(), keySetOptions);

    for (std::size_t i = 0; i < rec::colourCount; ++i) {
        Palette[i] = workingRecord.bytes[rec::colours + i];
    }
}

void showIrqRange() {
    const std::uint8_t base = workingRecord.byte(rec::picIrqBase);
    // Offsets 5 and 8 are the two "xx" fields of "INTs xx-xx". A base of 0x08 shows "INTs 08-0F",
    // the eight vectors from base to base+7, with the sum wrapping within a byte.
    writeHexDigits(base, 2, irqRangeText + 5);
    writeHexDigits(static_cast<std::uint8_t>(base + 7), 2, irqRangeText + 8);
}

void writeHexDigits(std::uint16_t value, int digits, char* place) {
    for (int i = digits - 1; i >= 0; --i) {
        place[i] = "0123456789ABCDEF"[value & 0xF];
        value = static_cast<std::uint16_t>(value >> 4);
    }
}

}  // namespace kqv
