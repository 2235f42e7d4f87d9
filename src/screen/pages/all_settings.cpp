#include "screen/pages/all_settings.h"

#include "screen/items/binding.h"
#include "screen/items/setting_items.h"
#include "screen/keys/keys_window.h"
#include "screen/pages/debugging_page.h"
#include "screen/pages/screen_page.h"
#include "screen/ui/screen.h"

namespace kqv {

namespace {

// Shows the value of every label item of a window that steps a setting; its
// value item is the item right after it.
void showBoundItems(ItemRec* items) {
    for (ItemRec* item = items; item->flags != endOfItems; ++item) {
        if (const Setting* s = settingOf(item->handler)) {
            showOption(settingValue(*s), item[1], *s);
        }
    }
}

}  // namespace

void adoptRecord(const ConfigRecord& source) {
    workingRecord = source;
    showAllSettings();
}

void showAllSettings() {
    showBreakKeyName();
    showIrqRange();

    showBoundItems(ScreenWindow.items);
    showBoundItems(DebuggingWindow.items);
    showOption(settingValue(setting::keySet), keyDefinitionsValueItem(), setting::keySet);

    for (std::size_t i = 0; i < rec::colourCount; ++i) {
        Palette[i] = workingRecord.bytes[rec::colours + i];
    }
}

}  // namespace kqv
