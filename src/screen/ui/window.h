#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "screen/ui/screen.h"

namespace kqv {

using ItemHandler = void (*)();

namespace itemFlag {
constexpr std::uint16_t autoRun = 0x0001;
constexpr std::uint16_t selectable = 0x0002;
constexpr std::uint16_t highlighted = 0x0004;
constexpr std::uint16_t separator = 0x0008;
// The text is a name the user gave: every byte is drawn as its glyph
// (attribute switches and fill codes too), cut to the item's width.
constexpr std::uint16_t plainText = 0x0010;
}  // namespace itemFlag

constexpr std::uint16_t endOfItems = 0xFFFF;

struct ItemRec {
    std::uint16_t flags = 0;
    std::uint16_t col = 0;
    std::uint16_t row = 0;
    std::uint16_t width = 0;
    AttrText text = nullptr;
    ItemHandler handler = nullptr;
    // A colour class item: its Palette index. An option's value item: the
    // position in its table of the option shown. A command key's value
    // item: its slot. Unused (0) on every other item.
    std::uint16_t extra = 0;
};

// The list end: an item whose flags word is endOfItems.
constexpr ItemRec endItem{endOfItems, 0, 0, 0, nullptr, nullptr, 0};

// Puts a window's items back to their start-up contents: every window that
// changes its items at run time keeps the initial ones to reset from.
template <std::size_t N>
constexpr void restoreItems(ItemRec (&items)[N], const ItemRec (&initial)[N]) {
    std::copy(std::begin(initial), std::end(initial), items);
}
template <std::size_t N>
constexpr void restoreItems(ItemRec (&items)[N], const std::array<ItemRec, N>& initial) {
    std::copy(initial.begin(), initial.end(), items);
}

struct WindowRec {
    std::uint16_t col = 0;
    std::uint16_t row = 0;
    std::uint16_t width = 0;   // inner width, at most 77
    std::uint16_t height = 0;  // row of the bottom border, at least 2
    ItemRec* items = nullptr;
    ItemRec* current = nullptr;
};

constexpr int maxWindows = 4;

// The window that runMenu, drawFrame, drawItems, drawText's fill width and
// every handler work on.
extern WindowRec* currentWindow;

int stackDepth();
// Opens w on top of the stack. A fifth window is refused: nothing changes
// and the result is false.
bool pushWindow(WindowRec& w);
void popWindow();
void redrawAll();
void drawFrame();
void drawItems();
void runMenu();
void nextItem();
void prevItem();
bool invokeItem();

// Pushes w and runs the menu loop on it: the way a page is opened.
void openWindow(WindowRec& w);

// Closes every window and forgets the current one.
void resetWindows();

}  // namespace kqv
