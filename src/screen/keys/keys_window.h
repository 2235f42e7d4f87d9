#pragma once
#include "screen/ui/window.h"

namespace kqv {

// Key Definitions, Break key and Customise Keys.
extern WindowRec KeysWindow;

// The value item beside "Key Definitions": the label of the chosen key set.
ItemRec& keyDefinitionsValueItem();

void resetKeysWindow();

}  // namespace kqv
