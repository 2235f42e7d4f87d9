#pragma once
#include "platform/host/mouse_event.h"
#include "platform/input/keycodes.h"
#include "screen/ui/window.h"

namespace kqv {

// The mouse acts through the keys: each of these gives the key whose
// handling a mouse event stands for, or 0 where the event does nothing.

// A right click, anywhere, is Esc.
bool isEscClick(const platform::MouseEvent& m);

// The selectable item of the current window under the screen cell at row,
// col (the cells its text is drawn on, inside the frame), or nullptr.
ItemRec* selectableItemAt(unsigned row, unsigned col);

// Makes item, a selectable item of the current window, its current item,
// stepping there one item at a time as Down does.
void stepTo(const ItemRec* item);

// In the menu loop (and the interrupt-base selector): the wheel is Up and
// Down, a right click Esc, and a left click on a selectable item makes it
// current and gives Enter. Anything else, outside the window included,
// gives 0.
KeyCode menuKeyOf(const platform::MouseEvent& m);

}  // namespace kqv
