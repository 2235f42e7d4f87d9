/*
 * Keeps an off-screen copy of text-mode video memory, two bytes per cell (character, then
 * attribute), and the Palette that maps entry indices to attributes. Drawing positions are byte
 * offsets, 160 per row, set through setOrigin and moveTo, and every cell write passes storeCell's
 * bounds check. Nothing reaches the console until readInput or readScanCode presents the buffer
 * along with the hardware cursor state, so everything drawn between two reads appears at once.
 */
#include "screen/ui/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/host/scan_codes.h"
#include "screen/ui/mouse_clicks.h"
#include "screen/ui/window.h"

namespace kqv {

std::array<std::uint8_t, platform::videoBytes> video{};
std::array<std::uint8_t, paletteSize> Palette{};
// Both are byte offsets into video, not cell numbers.
std::uint16_t drawOrigin = 0;
std::uint16_t drawCursor = 0;
std::uint8_t insertMode = 0;
// Indexed by insertMode & 1.
const std::uint16_t CursorShapes[2] = {0x0607, 0x0307};
platform::CursorState hardwareCursor{};

namespace {

constexpr char titleText[] = " KQV  Kestrelscope 1.00 Configuration.";
constexpr std::uint8_t backgroundChar = 0xB0;
constexpr std::uint8_t backgroundAttr = 0x07;
constexpr std::uint8_t titleAttr = 0x70;

// Every cell write goes through here; cells past the buffer are dropped.
void storeCell(unsigned offset, std::uint8_t ch, std::uint8_t attr) {
    // Checking offset + 1 keeps both bytes inside; a cell past the buffer is dropped without
    // notice.
    if (offset + 1 < video.size()) {
        video[offset] = ch;
        video[offset + 1] = attr;
    }
}

// The current item's width gives the cells a fill code may pad; with no current item it is 0 and a
// fill writes nothing.
int fillWidth() {
    if (stackDepth() == 0 || currentWindow == nullptr || currentWindow->current == nullptr) {
        return 0;
    }
    return currentWindow->current->width;
}

}  // namespace

void resetScreen() {
    video.fill(0);
    // Entries 0 to 13 are zeroed, then the four interface entries are set. Each direct entry holds
    // its own number, so Palette[directEntries + 0x1F] is 0x1F.
    std::fill(Palette.begin(), Palette.begin() + 14, 0);
    Palette[highlightEntry] = 0x40;
    Palette[staticEntry] = 0x71;
    Palette[selectableEntry] = 0x70;
    Palette[frameEntry] = 0x70;
    for (int n = 0; n < 128; ++n) {
        Palette[directEntries + n] = static_cast<std::uint8_t>(n);
    }
    drawOrigin = 0;
    drawCursor = 0;
    insertMode = 0;
    hardwareCursor = platform::CursorState{};
}

void setOrigin(unsigned row, unsigned col) {
    // Row 3, column 5 gives offset 3*160 + 5*2 = 490.
    drawOrigin = static_cast<std::uint16_t>(row * 160 + col * 2);
    drawCursor = drawOrigin;
}

void moveTo(unsigned row, unsigned col) {
    drawCursor = static_cast<std::uint16_t>(drawOrigin + row * 160 + col * 2);
}

void waitRetrace() { platform::console().retrace(); }

void drawText(int entry, AttrText text) {
    const auto* t = reinterpret_cast<const std::uint8_t*>(text);
    // Taking the entry modulo the palette size keeps any index in range.
    std::uint8_t attr = Palette[static_cast<std::size_t>(entry) % Palette.size()];
    // remaining drops by one per glyph. With width 10, "abc" and then a fill code gives 7 blanks,
    // and a text already past the width gives none.
    int remaining = fillWidth();
    unsigned pos = drawCursor;
    for (;;) {
        const std::uint8_t c = *t++;
        if (c == 0) {
            return;
        }
        if (c == attrSwitch) {
            // The argument is always an index, even 00h; it never ends the text.
            const std::uint8_t n = *t++;
            attr = Palette[n % Palette.size()];
        } else if (c == fillCode) {
            for (; remaining > 0; --remaining, pos += 2) {
                storeCell(pos, ' ', attr);
            }
        } else {
            storeCell(pos, c, attr);
            pos += 2;
            --remaining;
        }
    }
}

void drawPlain(int entry, const char* text, std::size_t length, std::size_t width) {
    const std::uint8_t attr = Palette[static_cast<std::size_t>(entry) % Palette.size()];
    unsigned pos = drawCursor;
    // Writes max(length, width) cells and takes every text byte as a glyph; past the text it
    // writes blanks.
    for (std::size_t i = 0; i < length || i < width; ++i, pos += 2) {
        storeCell(pos, i < length ? static_cast<std::uint8_t>(text[i]) : ' ', attr);
    }
}

void putCell(unsigned row, unsigned col, std::uint8_t ch, std::uint8_t attr) {
    // Coordinates off the screen are ignored.
    if (row < platform::screenRows && col < platform::screenCols) {
        storeCell(row * 160 + col * 2, ch, attr);
    }
}

void clearScreen() {
    // Rows 0 to 23 get the background pattern; row 24 holds the title, padded with blanks to 80
    // columns.
    for (unsigned offset = 0; offset < 24 * 160; offset += 2) {
        storeCell(offset, backgroundChar, backgroundAttr);
    }
    const std::size_t titleLen = std::strlen(titleText);
    for (unsigned col = 0; col < 80; ++col) {
        const char ch = col < titleLen ? titleText[col] : ' ';
        storeCell(24 * 160 + col * 2, static_cast<std::uint8_t>(ch), titleAttr);
    }
}

platform::InputEvent readInput() {
    // The buffer is presented before each read, so the user sees what was drawn before waiting.
    platform::console().present(video.data(), hardwareCursor);
    return platform::console().readInput();
}

KeyCode readKey() {
    for (;;) {
        const platform::InputEvent e = readInput();
        // Mouse events are skipped except a right click, which counts as Esc.
        if (!e.isMouse()) {
            return e.key;
        }
        if (isEscClick(e.mouse)) {
            return key::esc;
        }
    }
}

std::uint8_t readScanCode() {
    platform::console().present(video.data(), hardwareCursor);
    return platform::scanCodes().nextByte();
}

void setCursorPos(std::uint8_t row, std::uint8_t col) {
    hardwareCursor.row = row;
    hardwareCursor.col = col;
}

// Only the low bit of mode is used, so any value picks one of the two shapes.
void setCursorShape(std::uint8_t mode) { hardwareCursor.shape = CursorShapes[mode & 1]; }

}  // namespace kqv
