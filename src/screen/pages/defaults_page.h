#pragma once
#include "screen/ui/window.h"

namespace kqv {

// Asks before the whole record goes back to the factory defaults.
extern WindowRec DefaultsWindow;

void resetDefaultsPage();

}  // namespace kqv
