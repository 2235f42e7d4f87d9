#pragma once
#include <cstdint>

#include "platform/host/console.h"

namespace kqv::platform {

// A cell of the Windows console: the character in UTF-16 and the
// attribute, which is the PC's text attribute bit for bit (foreground in
// bits 0-3, background in bits 4-7; bit 7 the bright background, as on a PC
// with blinking off).
struct ConsoleCell {
    char16_t character = u' ';
    std::uint16_t attribute = 0x07;
};

// Row `row` of the 4000-byte cell buffer as console cells, each glyph of
// code page 437 as its Unicode character.
void consoleRow(const std::uint8_t* cells, int row, ConsoleCell out[screenCols]);

// Whether row `row` differs between two cell buffers.
bool rowChanged(const std::uint8_t* shown, const std::uint8_t* cells, int row);

// The console cursor for a cursor state: visible or not, and its height in
// percent of the cell (1-100) from the PC's first and last scan line.
struct ConsoleCursor {
    bool visible = true;
    std::uint8_t percent = 25;
};
ConsoleCursor consoleCursor(const CursorState& cursor);

}  // namespace kqv::platform
