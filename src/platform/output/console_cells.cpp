#include "platform/output/console_cells.h"

#include <cstring>

#include "platform/output/cp437.h"

namespace kqv::platform {

void consoleRow(const std::uint8_t* cells, int row, ConsoleCell out[screenCols]) {
    const std::uint8_t* p = cells + row * screenCols * 2;
    for (int col = 0; col < screenCols; ++col) {
        // Every glyph of the code page lies in the Basic Multilingual Plane.
        out[col].character = static_cast<char16_t>(cp437ToUnicode(p[col * 2]));
        out[col].attribute = p[col * 2 + 1];
    }
}

bool rowChanged(const std::uint8_t* shown, const std::uint8_t* cells, int row) {
    const int at = row * screenCols * 2;
    return std::memcmp(shown + at, cells + at, screenCols * 2) != 0;
}

ConsoleCursor consoleCursor(const CursorState& cursor) {
    constexpr int cellLines = 8;  // the scan lines of a colour text cell
    const int first = cursor.shape >> 8;
    const int last = cursor.shape & 0x1F;
    // Bit 5 of the first line, or a row off the screen, hides the cursor.
    if (cursor.row >= screenRows || (first & 0x20) != 0) {
        return {false, 25};
    }
    const int lines = last >= (first & 0x1F) ? last - (first & 0x1F) + 1 : cellLines;
    int percent = lines * 100 / cellLines;
    percent = percent < 1 ? 1 : percent > 100 ? 100 : percent;
    return {true, static_cast<std::uint8_t>(percent)};
}

}  // namespace kqv::platform
