/*
 * Keeps a stack of up to maxWindows framed menu windows and runs the menu loop on the top one.
 * pushWindow and popWindow change the stack, move the highlight and repaint every window from the
 * bottom up through redrawAll. runMenu turns keys and mouse events into highlight moves, handler
 * calls or a close. currentWindow is shared state: redrawAll reassigns it while drawing, and a
 * handler that opens or closes windows changes it, which is how invokeItem tells that the menu
 * must stop.
 */
#include "screen/ui/window.h"

#include <array>
#include <cstring>

#include "screen/ui/mouse_clicks.h"

namespace kqv {

WindowRec* currentWindow = nullptr;

namespace {

std::uint16_t depth = 0;
// One slot more than maxWindows, so slots[depth] is always a nullptr that redrawAll stops at, even
// with four windows open.
std::array<WindowRec*, maxWindows + 1> slots{};

constexpr std::uint8_t cornerTL = 0xDA, cornerTR = 0xBF, cornerBL = 0xC0, cornerBR = 0xD9;
constexpr std::uint8_t lineH = 0xC4, lineV = 0xB3, teeLeft = 0xC3, teeRight = 0xB4;

// One frame line: left char, w times the middle char, right char.
struct FrameLine {
    char text[80];
    void build(std::uint8_t leftCh, std::uint8_t midCh, std::uint8_t rightCh, unsigned w) {
        // Capped so the text fits: with w = 77 the right char lands at index 78 and the terminator
        // at 79.
        if (w > 77) {
            w = 77;
        }
        text[0] = static_cast<char>(leftCh);
        for (unsigned i = 1; i <= w; ++i) {
            text[i] = static_cast<char>(midCh);
        }
        text[w + 1] = static_cast<char>(rightCh);
        text[w + 2] = 0;
    }
};

FrameLine frameTop, frameMiddle, frameBottom, frameSeparator;

bool isEnd(const ItemRec* item) { return item->flags == endOfItems; }

void drawItem(const ItemRec& item) {
    if (item.flags & itemFlag::separator) {
        frameSeparator.build(teeLeft, lineH, teeRight, currentWindow->width);
        drawText(frameEntry, frameSeparator.text);
        return;
    }
    if (item.text == nullptr) {
        return;
    }
    // Highlighted wins over selectable, so the current item keeps its highlight colour.
    const int entry = (item.flags & itemFlag::highlighted)  ? highlightEntry
                      : (item.flags & itemFlag::selectable) ? selectableEntry
                                                            : staticEntry;
    if (item.flags & itemFlag::plainText) {
        // The length is the text cut to the item width; the width of 0 adds no blanks after it.
        drawPlain(entry, item.text, std::strlen(item.text) < item.width ? std::strlen(item.text) : item.width, 0);
    } else {
        drawText(entry, item.text);
    }
}

// Moves the current item of the current window one selectable item on, in
// the direction step (+1 or -1), wrapping around the list.
void stepItem(int step) {
    WindowRec* w = currentWindow;
    if (w == nullptr || w->current == nullptr) {
        return;
    }
    ItemRec* first = w->items;
    ItemRec* last = first;
    // Scans to the last real item. A non-null current item means the list has at least one.
    while (!isEnd(last + 1)) {
        ++last;
    }
    ItemRec* item = w->current;
    item->flags &= static_cast<std::uint16_t>(~itemFlag::highlighted);
    // Walks with wraparound until it reaches a selectable item. With items A (selectable), B, C
    // (selectable), a step of +1 from C wraps to A. With only one selectable item, the highlight
    // comes back to it.
    do {
        if (step > 0) {
            item = item == last ? first : item + 1;
        } else {
            item = item == first ? last : item - 1;
        }
    } while (!(item->flags & itemFlag::selectable));
    item->flags |= itemFlag::highlighted;
    w->current = item;
}

}  // namespace

int stackDepth() { return depth; }

void resetWindows() {
    for (auto*& slot : slots) {
        slot = nullptr;
    }
    depth = 0;
    currentWindow = nullptr;
}

bool pushWindow(WindowRec& w) {
    if (depth >= maxWindows) {
        return false;
    }
    slots[depth++] = &w;
    slots[depth] = nullptr;
    currentWindow = &w;
    // Stays nullptr when no item is selectable, so stepItem and invokeItem do nothing.
    w.current = nullptr;
    for (ItemRec* item = w.items; !isEnd(item); ++item) {
        if (item->flags & itemFlag::selectable) {
            w.current = item;
            item->flags |= itemFlag::highlighted;
            break;
        }
    }
    // Leaves currentWindow at the new top slot, since redrawAll draws that one last.
    redrawAll();
    return true;
}

void popWindow() {
    if (depth == 0) {
        return;
    }
    WindowRec* top = slots[depth - 1];
    slots[depth - 1] = nullptr;
    // The highlight is cleared so that a later push marks only the first selectable item.
    if (top->current != nullptr) {
        top->current->flags &= static_cast<std::uint16_t>(~itemFlag::highlighted);
    }
    --depth;
    if (depth > 0) {
        currentWindow = slots[depth - 1];
    }
    // The screen is cleared first, or the closed window's cells would stay visible under the
    // repaint.
    clearScreen();
    redrawAll();
}

void redrawAll() {
    for (int i = 0; slots[i] != nullptr; ++i) {
        currentWindow = slots[i];
        waitRetrace();
        drawFrame();
        drawItems();
    }
}

void drawFrame() {
    const WindowRec& w = *currentWindow;
    setOrigin(w.row, w.col);
    frameTop.build(cornerTL, lineH, cornerTR, w.width);
    frameMiddle.build(lineV, ' ', lineV, w.width);
    frameBottom.build(cornerBL, lineH, cornerBR, w.width);
    drawText(frameEntry, frameTop.text);
    // Middle rows run from 1 to height-1, and the bottom border is drawn at height. With height 3,
    // rows 1 and 2 are middle rows. The r < w.height test stops the unsigned wrap past 0, and the
    // loop draws nothing when height is 0.
    for (unsigned r = w.height - 1u; r >= 1 && r < w.height; --r) {
        moveTo(r, 0);
        drawText(frameEntry, frameMiddle.text);
    }
    moveTo(w.height, 0);
    drawText(frameEntry, frameBottom.text);
}

void drawItems() {
    const WindowRec& w = *currentWindow;
    setOrigin(w.row, w.col);
    for (const ItemRec* item = w.items; !isEnd(item); ++item) {
        // Item positions are relative to the window origin set above.
        moveTo(item->row, item->col);
        drawItem(*item);
    }
}

void nextItem() { stepItem(+1); }
void prevItem() { stepItem(-1); }

bool invokeItem() {
    WindowRec* before = currentWindow;
    const ItemRec* item = before->current;
    if (item == nullptr || item->handler == nullptr) {
        return false;
    }
    item->handler();
    // True when the handler left another window current, for example by closing this one. A nested
    // openWindow that has already closed again gives false.
    return currentWindow != before;
}

void runMenu() {
    WindowRec* w = currentWindow;
    for (;;) {
        // Top of the loop: an autoRun field runs at once and its window
        // closes when the handler is done.
        if (w->current != nullptr && (w->current->flags & itemFlag::autoRun)) {
            if (!invokeItem()) {
                popWindow();
            }
            return;
        }
        drawItems();
        bool redraw = false;
        while (!redraw) {
            const platform::InputEvent in = readInput();
            switch (in.isMouse() ? menuKeyOf(in.mouse) : in.key) {
                case key::up:
                    prevItem();
                    // The outer loop comes round again, so moving onto an autoRun item runs it at
                    // once.
                    redraw = true;
                    break;
                case key::down:
                    nextItem();
                    redraw = true;
                    break;
                case key::esc:
                    popWindow();
                    return;
                case key::enter:
                    if (invokeItem()) {
                        return;
                    }
                    redraw = true;
                    break;
                default:
                    break;
            }
        }
    }
}

void openWindow(WindowRec& w) {
    // A refused push, when four windows are already open, runs no menu.
    if (pushWindow(w)) {
        runMenu();
    }
}

}  // namespace kqv
