#pragma once
#include "core/keys/key_names.h"
#include "screen/ui/window.h"

namespace kqv {

// "Press break key combination, Enter to abort", with the shift keys held
// shown below it while the capture runs.
extern WindowRec BreakKeyWindow;

// The live line of shift keys held; its terminator is never overwritten.
extern char liveShiftText[keyNameMax + 1];

// Handler of "Break key": takes the next key pressed, with the shift keys
// held, as the debugger's break key. Enter alone cancels.
void captureBreakKey();

// Switch the keyboard's scan codes to the capture's decoder and back.
void installKeyCaptureIsr();
void restoreKeyboardVector();

void resetBreakKeyCapture();

}  // namespace kqv
