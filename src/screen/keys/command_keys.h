#pragma once
#include <cstddef>

#include "core/keys/command_key_names.h"
#include "screen/ui/window.h"

namespace kqv {

// The 26 commands in two columns, each a label and the name of its key.
extern WindowRec CommandKeysWindow;

// The value item of command `slot` in CommandKeysWindow.
ItemRec& commandValueItem(std::size_t slot);

// Handler of "Key Definitions": the next key set, passing over "Custom"
// while there are no custom keys.
void cycleKeyDefinitions();

// Handler of "Customise Keys": fills the custom keys from the chosen
// built-in set the first time, shows them, and leaves the Custom set chosen.
void customiseKeys();

// Handler of each command label: waits for a key the command may take.
void assignCommandKey();

// Names `code` in valueItem when it may be the key of the value item's
// command; false, and nothing changed, when it may not.
bool nameCommandKey(KeyCode code, ItemRec& valueItem);

void resetCommandKeys();

}  // namespace kqv
