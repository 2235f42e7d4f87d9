/*
 * Builds the Keys window's items: three selectable labels for the key set, the break key and the
 * custom keys, with value items beside the first two. resetKeysWindow copies the constant items
 * back and clears the current selection.
 */
#include "screen/keys/keys_window.h"

#include <algorithm>
#include <iterator>

#include "core/text/fixed_text.h"
#include "screen/items/binding.h"
#include "screen/items/setting_labels.h"
#include "screen/keys/break_key_capture.h"
#include "screen/keys/command_keys.h"

namespace kqv {

namespace {

constexpr std::uint16_t sel = itemFlag::selectable;

constexpr ItemRec initialKeysItems[] = {
    {sel, 1, 1, 20, optionLabel<setting::keySet>, cycleKeyDefinitions, 0},
    {0, 29, 1, 27, nullptr, nullptr, 0},
    {sel, 1, 2, 20, kindLabel<SettingKind::breakKey>, captureBreakKey, 0},
    {0, 29, 2, 27, breakKeyText, nullptr, 0},
    {sel, 1, 3, 20, kindLabel<SettingKind::commandKeys>, customiseKeys, 0},
    endItem,
};

constexpr std::size_t keysItemCount = std::size(initialKeysItems);
ItemRec keysItems[keysItemCount];

}  // namespace

WindowRec KeysWindow{14, 4, 56, 4, keysItems, nullptr};

// Index 1 is the value item right after the Key Definitions label in initialKeysItems.
ItemRec& keyDefinitionsValueItem() { return keysItems[1]; }

void resetKeysWindow() {
    restoreItems(keysItems, initialKeysItems);
    KeysWindow.current = nullptr;
}

}  // namespace kqv
