#pragma once
#include "screen/ui/window.h"

namespace kqv {

// Keyboard keeper, interrupt base, PID switching and expression defaults.
extern WindowRec DebuggingWindow;

void resetDebuggingPage();

}  // namespace kqv
