/*
 * Defines the Screen settings page as a constant template of label and value rows split by
 * separators, a mutable copy that the window works on, and the window record that points at that
 * copy. resetScreenPage copies the template back over the copy and clears the window's current
 * item, which discards any values filled in while running.
 */
#include "screen/pages/screen_page.h"

#include <algorithm>
#include <iterator>

#include "screen/items/setting_labels.h"
#include "screen/pages/page_items.h"

namespace kqv {

namespace {

using page::label, page::value, page::separator;

// Each label shares its row with a value record filled in later. The separators at rows 3 and 9
// split the settings into three groups, and endItem ends the list.
constexpr ItemRec initialScreenItems[] = {
    label(1, optionLabel<setting::screenHeight>, settingHandler<setting::screenHeight>),
    value(1),
    label(2, optionLabel<setting::restrictHeight>, settingHandler<setting::restrictHeight>),
    value(2),
    separator(3),
    label(4, optionLabel<setting::outputMode>, settingHandler<setting::outputMode>),
    value(4),
    label(5, optionLabel<setting::swapMode>, settingHandler<setting::swapMode>),
    value(5),
    label(6, optionLabel<setting::swapType>, settingHandler<setting::swapType>),
    value(6),
    label(7, optionLabel<setting::paletteSaving>, settingHandler<setting::paletteSaving>),
    value(7),
    label(8, optionLabel<setting::completeSave>, settingHandler<setting::completeSave>),
    value(8),
    separator(9),
    label(10, optionLabel<setting::byteDecoding>, settingHandler<setting::byteDecoding>),
    value(10),
    label(11, optionLabel<setting::unassemblyCase>, settingHandler<setting::unassemblyCase>),
    value(11),
    label(12, optionLabel<setting::horizRegs>, settingHandler<setting::horizRegs>),
    value(12),
    label(13, optionLabel<setting::vertRegs>, settingHandler<setting::vertRegs>),
    value(13),
    label(14, optionLabel<setting::onlineHelp>, settingHandler<setting::onlineHelp>),
    value(14),
    endItem,
};

// Sized from the template, endItem included, so restoreItems can copy all of it.
ItemRec screenItems[std::size(initialScreenItems)];

}  // namespace

WindowRec ScreenWindow{14, 2, 37, 15, screenItems, nullptr};

void resetScreenPage() {
    restoreItems(screenItems, initialScreenItems);
    // Cleared after the restore, so the window keeps no pointer to an item chosen before the
    // reset.
    ScreenWindow.current = nullptr;
}

}  // namespace kqv
