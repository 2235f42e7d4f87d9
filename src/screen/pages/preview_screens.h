#pragma once
#include "core/record/colour_classes.h"
#include "screen/ui/screen.h"

namespace kqv {

// A mock-up of the debugger's screen in which every colour class is used,
// and the same screen with the grid of all 128 attributes in its top-left
// corner. Both are 25 rows of 80 characters drawn as one run from row 0,
// column 0, and begin with an attribute switch.
extern const AttrText PreviewScreen;
extern const AttrText ColourGridScreen;

}  // namespace kqv
