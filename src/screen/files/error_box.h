#pragma once
#include "screen/ui/window.h"

namespace kqv {

extern WindowRec ErrorWindow;

// Shows message in the error box until Enter on "  Ok  " or Esc closes it.
void showErrorBox(AttrText message);

// Puts the error box back to its start-up state and makes it the place
// where the file routines' messages are shown.
void resetErrorBox();

}  // namespace kqv
