#pragma once
// What a change of the screen may cost the terminal: each changed cell's
// glyph, and for each run of changed cells in a row a cursor move and
// colours, plus the attribute reset ncurses sends at the end of an update.
#include <array>
#include <cstdint>

#include "platform/host/console.h"

namespace kqv::bench {

using Frame = std::array<std::uint8_t, platform::videoBytes>;

struct Change {
    int cells = 0;
    int runs = 0;
    long bound = 0;
};

inline Change changeBetween(const Frame& before, const Frame& after) {
    constexpr long cursorMove = 8;  // ESC [ rr ; cc H
    constexpr long colours = 20;    // foreground and background
    constexpr long resetAtEnd = 16;
    Change c;
    bool inRun = false;
    for (int i = 0; i < platform::screenCols * platform::screenRows; ++i) {
        const bool changed = before[i * 2] != after[i * 2] || before[i * 2 + 1] != after[i * 2 + 1];
        if (i % platform::screenCols == 0) {
            inRun = false;
        }
        if (changed) {
            ++c.cells;
            c.bound += after[i * 2] < 0x80 ? 1 : 3;
            if (!inRun) {
                ++c.runs;
                c.bound += cursorMove + colours;
            }
        }
        inRun = changed;
    }
    c.bound += resetAtEnd;
    return c;
}

}  // namespace kqv::bench
