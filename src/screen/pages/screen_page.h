#pragma once
#include "screen/ui/window.h"

namespace kqv {

// Screen height, swapping, register windows and the other display settings.
extern WindowRec ScreenWindow;

void resetScreenPage();

}  // namespace kqv
