#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/host/console.h"
#include "platform/input/keycodes.h"

namespace kqv {

// Text with attribute switches: 18h n selects Palette entry n, 0Ah fills the
// rest of the current item's width with blanks, 00h ends the text.
using AttrText = const char*;

constexpr std::uint8_t attrSwitch = 0x18;
constexpr std::uint8_t fillCode = 0x0A;

constexpr int paletteSize = 146;
constexpr int highlightEntry = 14;
constexpr int staticEntry = 15;
constexpr int selectableEntry = 16;
constexpr int frameEntry = 17;
constexpr int directEntries = 18;

// The 80x25 text-mode video buffer: character then attribute for each cell,
// row by row.
extern std::array<std::uint8_t, platform::videoBytes> video;
extern std::array<std::uint8_t, paletteSize> Palette;

extern std::uint16_t drawOrigin;
extern std::uint16_t drawCursor;

// 0 overwrite, 1 insert; picks the cursor shape.
extern std::uint8_t insertMode;
extern const std::uint16_t CursorShapes[2];

// The hardware cursor as last placed and shaped.
extern platform::CursorState hardwareCursor;

void setOrigin(unsigned row, unsigned col);
void moveTo(unsigned row, unsigned col);
void waitRetrace();
void drawText(int entry, AttrText text);
void clearScreen();
// Draws length bytes of text as they are, attribute codes shown as their
// glyphs, then blanks up to width; from drawCursor, in one Palette entry.
void drawPlain(int entry, const char* text, std::size_t length, std::size_t width);
// Writes one character and attribute straight into the buffer, not through
// the Palette; a cell outside the screen is dropped.
void putCell(unsigned row, unsigned col, std::uint8_t ch, std::uint8_t attr);
// Shows the screen, then waits for a key or a mouse event.
platform::InputEvent readInput();
// Shows the screen, then waits for a key. A right click is read as Esc;
// other mouse events are dropped.
KeyCode readKey();
// Shows the screen, then waits for the next byte of the keyboard's scan-code
// source (switched on only while the break key is captured).
std::uint8_t readScanCode();
void setCursorPos(std::uint8_t row, std::uint8_t col);
void setCursorShape(std::uint8_t mode);

// Puts the palette, the buffer, the drawing positions and the cursor back to
// their state at program start.
void resetScreen();

}  // namespace kqv
