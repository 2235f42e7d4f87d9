#include "screen/ui/mouse_clicks.h"

namespace kqv {

using platform::MouseEvent;

namespace {

// The cells an item's text covers as drawItems draws it: its width, or
// more where the text runs on past it.
unsigned drawnWidth(const ItemRec& item) {
    unsigned cells = 0;
    if (item.text != nullptr && (item.flags & itemFlag::plainText) == 0) {
        for (const char* t = item.text; *t != 0; ++t) {
            if (static_cast<std::uint8_t>(*t) == attrSwitch) {
                if (*++t == 0) {
                    break;
                }
            } else if (static_cast<std::uint8_t>(*t) != fillCode) {
                ++cells;
            }
        }
    }
    return cells > item.width ? cells : item.width;
}

}  // namespace

bool isEscClick(const MouseEvent& m) { return m.pressed(MouseEvent::Button::right); }

ItemRec* selectableItemAt(unsigned row, unsigned col) {
    WindowRec* w = currentWindow;
    if (stackDepth() == 0 || w == nullptr || w->current == nullptr) {
        return nullptr;
    }
    // The frame and what lies beyond it hold no item, whatever an item's
    // width says.
    if (row <= w->row || row >= w->row + w->height || col <= w->col || col > w->col + w->width) {
        return nullptr;
    }
    for (ItemRec* item = w->items; item->flags != endOfItems; ++item) {
        const unsigned left = w->col + item->col;
        const bool selectable =
            (item->flags & itemFlag::selectable) != 0 && (item->flags & itemFlag::separator) == 0;
        if (selectable && row == w->row + item->row && col >= left && col < left + drawnWidth(*item)) {
            return item;
        }
    }
    return nullptr;
}

void stepTo(const ItemRec* item) {
    const WindowRec* w = currentWindow;
    // Bounded by the length of the list, should the item not be one of it.
    for (const ItemRec* i = w->items; w->current != item && i->flags != endOfItems; ++i) {
        nextItem();
    }
}

KeyCode menuKeyOf(const MouseEvent& m) {
    switch (m.action) {
        case MouseEvent::Action::wheelUp:
            return key::up;
        case MouseEvent::Action::wheelDown:
            return key::down;
        case MouseEvent::Action::release:
            return 0;
        case MouseEvent::Action::press:
            break;
    }
    if (isEscClick(m)) {
        return key::esc;
    }
    if (m.button != MouseEvent::Button::left) {
        return 0;
    }
    ItemRec* item = selectableItemAt(m.row, m.col);
    if (item == nullptr) {
        return 0;
    }
    stepTo(item);
    return key::enter;
}

}  // namespace kqv
