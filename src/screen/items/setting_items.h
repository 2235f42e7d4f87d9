#pragma once
#include "core/record/settings.h"
#include "screen/items/option_items.h"
#include "screen/ui/window.h"

namespace kqv {

// The handler of a setting's label item: steps the value item right after
// the label to the next choice and stores it at once.
template <const Setting& S>
void settingHandler() {
    ItemRec* label = currentWindow->current;
    storeSetting(S, cycleOption(label[1], S.table));
}

// The setting whose handler is h, or nullptr when h is no setting handler.
const Setting* settingOf(ItemHandler h);

}  // namespace kqv
