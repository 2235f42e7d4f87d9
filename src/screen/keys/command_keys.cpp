/*
 * Edits the custom command keys, kept as 16-bit words from rec::customKeys in the workingRecord,
 * one word per command slot. customiseKeys seeds those words from the chosen built-in set when
 * slot 0 holds zero, names each key into its value item and opens CommandKeysWindow. Each label's
 * handler, assignCommandKey, then reads keys until one passes nameCommandKey or Esc is pressed. A
 * value item's extra holds its slot, so nameCommandKey lets a command keep its own key but rejects
 * one that another command holds.
 */
#include "screen/keys/command_keys.h"

#include <algorithm>
#include <iterator>

#include "screen/items/option_items.h"
#include "screen/items/setting_items.h"
#include "screen/keys/keys_window.h"

namespace kqv {

namespace {

constexpr std::uint16_t valueWidth = 10;
constexpr std::size_t rowsPerColumn = 13;

// Shown in a command's value field while its new key is awaited.
constexpr char awaitingKeyText[] = "          ";
static_assert(sizeof awaitingKeyText == valueWidth + 1);

// Two items per command, plus the end item.
constexpr std::size_t commandItemCount = 2 * commandCount + 1;

// Slots 0-12 down the left column, 13-25 down the right one; each label is
// followed by its value item, which starts without text.
const std::array<ItemRec, commandItemCount> initialCommandItems = [] {
    std::array<ItemRec, commandItemCount> items{};
    for (std::size_t slot = 0; slot < commandCount; ++slot) {
        // Example: slot 15 gives row 1 + 15 % 13 = 3 in the right column at column 35, and its
        // value item starts at 35 + commandLabelWidth.
        const auto row = static_cast<std::uint16_t>(1 + slot % rowsPerColumn);
        const std::uint16_t col = slot < rowsPerColumn ? 1 : 35;
        items[2 * slot] = {itemFlag::selectable, col, row, static_cast<std::uint16_t>(commandLabelWidth), CommandLabels[slot],
                           assignCommandKey, 0};
        items[2 * slot + 1] = {0, static_cast<std::uint16_t>(col + commandLabelWidth), row, valueWidth,
                               nullptr, nullptr, 0};
    }
    items[commandItemCount - 1] = endItem;
    return items;
}();

ItemRec commandItems[commandItemCount];

// Each slot holds a two-byte word, so slot 3 sits at rec::customKeys + 6.
std::size_t slotOffset(std::size_t slot) { return rec::customKeys + 2 * slot; }
KeyCode slotKey(std::size_t slot) { return workingRecord.word(slotOffset(slot)); }

}  // namespace

WindowRec CommandKeysWindow{4, 4, 71, 14, commandItems, nullptr};

ItemRec& commandValueItem(std::size_t slot) { return commandItems[2 * slot + 1]; }

void cycleKeyDefinitions() {
    ItemRec& value = keyDefinitionsValueItem();
    std::uint16_t chosen;
    do {
        chosen = cycleOption(value, keySetOptions);
    } while (chosen == keySetValue::custom && slotKey(0) == 0);
    storeSetting(setting::keySet, chosen);
}

void customiseKeys() {
    if (slotKey(0) == 0) {
        const CommandKeySet& builtIn = builtInKeySet(settingValue(setting::keySet));
        for (std::size_t slot = 0; slot < commandCount; ++slot) {
            workingRecord.setWord(slotOffset(slot), builtIn[slot]);
        }
    }
    for (std::size_t slot = 0; slot < commandCount; ++slot) {
        ItemRec& value = commandValueItem(slot);
        // The slot is set before naming, so that nameCommandKey passes over this slot's own word
        // when it looks for a clash.
        value.extra = static_cast<std::uint16_t>(slot);
        nameCommandKey(slotKey(slot), value);
    }
    openWindow(CommandKeysWindow);
    // Whatever happened in the window, the keys in use are now the custom ones.
    storeSetting(setting::keySet, keySetValue::custom);
    showOption(keySetValue::custom, keyDefinitionsValueItem(), keySetOptions);
}

void assignCommandKey() {
    ItemRec& value = currentWindow->current[1];
    const AttrText shownBefore = value.text;
    // The blank text shows the field emptied while the key is awaited; Esc puts back the text that
    // was shown before.
    value.text = awaitingKeyText;
    for (;;) {
        drawItems();
        const KeyCode code = readKey();
        if (code == key::esc) {
            value.text = shownBefore;
            return;
        }
        // A reserved, duplicate or unnamed key is ignored and the loop waits for another; the
        // field stays blank meanwhile.
        if (nameCommandKey(code, value)) {
            // The modulo keeps the offset inside the custom-key words for any extra value.
            workingRecord.setWord(slotOffset(value.extra % commandCount), code);
            return;
        }
    }
}

bool nameCommandKey(KeyCode code, ItemRec& valueItem) {
    if (isReserved(code)) {
        return false;
    }
    for (std::size_t slot = 0; slot < commandCount; ++slot) {
        // The slot's own current key is no clash, so pressing the key it already has is accepted.
        if (slot != valueItem.extra && slotKey(slot) == code) {
            return false;
        }
    }
    const char* name = commandKeyName(code);
    if (name == nullptr) {
        return false;
    }
    valueItem.text = name;
    return true;
}

void resetCommandKeys() {
    restoreItems(commandItems, initialCommandItems);
    CommandKeysWindow.current = nullptr;
}

}  // namespace kqv
