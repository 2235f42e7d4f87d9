/*
 * Builds two fixed screen images at compile time and exports each as one attribute text.
 * makePreview paints a Canvas (a character and a Palette entry per cell) with a mock debugger
 * layout that uses the colour classes, and makeColourGrid starts from that canvas and overlays a
 * framed grid of the 128 direct attributes. encode walks a canvas row by row, writes an attribute
 * switch and the entry index wherever the entry differs from the cell before, then writes the
 * character, and ends with a terminator; encodedLength counts the same steps to size the array. A
 * static_assert on plainGlyphs ensures no cell byte is read back as a terminator, switch or fill
 * code.
 */
#include "screen/pages/preview_screens.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kqv {

namespace {

using namespace colourClass;

// The text has no row breaks: cells follow in row-major order, so drawn from row 0, column 0 it
// fills the linear video buffer row after row.
constexpr int rows = platform::screenRows;
constexpr int cols = platform::screenCols;

// Code page 437 glyphs of the mock-up.
constexpr char doubleLine = '\xCD';
constexpr char singleLine = '\xC4';
constexpr char vertical = '\xB3';
constexpr char joinFromLeft = '\xB5';
constexpr char joinFromRight = '\xC6';
constexpr char teeDown = '\xD1';
constexpr char pointRight = '\x10';
constexpr char pointLeft = '\x11';

// The defaults give a blank in normalText, so any cell left untouched encodes as plain background.
struct Cell {
    char ch = ' ';
    std::uint8_t entry = normalText;
};

// The screen as characters and the Palette entry of each, before it is
// turned into one attribute text.
struct Canvas {
    // The empty braces value-initialise the array, so every Cell takes its default members.
    Cell cells[rows][cols]{};

    // Columns from to to are inclusive and unchecked; in constant evaluation a write past the
    // array is an error, so an out-of-range call stops the build.
    constexpr void fill(int row, int from, int to, char ch, std::uint8_t entry) {
        for (int c = from; c <= to; ++c) {
            cells[row][c] = {ch, entry};
        }
    }
    constexpr void paint(int row, int from, int to, std::uint8_t entry) { fill(row, from, to, ' ', entry); }
    // Writes consecutive columns with no wrap, so the string must end by the last column of the
    // row.
    constexpr void text(int row, int col, std::string_view s, std::uint8_t entry) {
        for (char ch : s) {
            cells[row][col++] = {ch, entry};
        }
    }
    // Columns 0 to 68 are painted first, so the whole code-window row takes the line's colour up
    // to the border at column 69. The fields then start at columns 0, 10, 25, 33 and 61; an empty
    // comment writes nothing.
    constexpr void codeLine(int row, std::uint8_t entry, std::string_view address, std::string_view code,
                            std::string_view mnemonic, std::string_view operands,
                            std::string_view comment = {}) {
        paint(row, 0, 68, entry);
        text(row, 0, address, entry);
        text(row, 10, code, entry);
        text(row, 25, mnemonic, entry);
        text(row, 33, operands, entry);
        text(row, 61, comment, entry);
    }
};

// The border column is drawn on every row first, so the later junction glyphs on rows 0, 7, 9 and
// 20 overwrite it in column 69.
constexpr Canvas makePreview() {
    Canvas s;
    for (int r = 0; r < rows; ++r) {
        s.fill(r, 69, 69, vertical, border);
    }

    // The title " C:\\COMMAND.COM " is 16 characters long, so it fills columns 27 to 42, between
    // the joins at columns 26 and 43.
    s.fill(0, 0, 25, doubleLine, border);
    s.fill(0, 26, 26, joinFromLeft, border);
    s.text(0, 27, " C:\\COMMAND.COM ", border);
    s.fill(0, 43, 43, joinFromRight, border);
    s.fill(0, 44, 68, doubleLine, border);
    s.fill(0, 69, 69, teeDown, border);
    s.fill(0, 70, 79, doubleLine, border);

    // The help window.
    constexpr std::string_view topics[] = {"Index", "About KQV", "Command Summary", "Key Summary"};
    // Each topic is pointLeft at c, the name from c+1, then pointRight right after the name.
    // "Command Summary" (15 characters) at 22 takes column 22, columns 23 to 37, and column 38.
    constexpr int topicCols[] = {0, 9, 22, 41};
    for (std::size_t i = 0; i < std::size(topics); ++i) {
        const int c = topicCols[i];
        s.fill(1, c, c, pointLeft, normalText);
        s.text(1, c + 1, topics[i], normalText);
        s.fill(1, c + 1 + static_cast<int>(topics[i].size()), c + 1 + static_cast<int>(topics[i].size()),
               pointRight, normalText);
    }
    s.fill(2, 0, 68, singleLine, normalText);
    s.text(4, 16, "KQV Version 1.00", normalText);
    s.text(6, 8, "This is the first version of ", normalText);
    s.text(6, 37, "KQV", helpTopicLink);
    s.text(6, 40, ".", normalText);

    // These rows divide the windows: a double line across the left area and a join replacing the
    // vertical border at column 69.
    for (int r : {7, 9, 20}) {
        s.fill(r, 0, 68, doubleLine, border);
        s.fill(r, 69, 69, joinFromLeft, border);
    }
    s.text(8, 0, "0) 1+1 : 0002", normalText);

    // The code window.
    s.codeLine(10, csIpBar, "1CED:0000", "E8850C", "CALL", "0C88");
    s.codeLine(11, activeBreakpoint, "1CED:0003", "DC0EB07C", "FMUL", "Qword Ptr [7CB0]", ";BRK0");
    s.codeLine(12, disabledBreakpoint, "1CED:0007", "C00B80", "ROR", "Byte Ptr [BP+DI],80", ";BRK1");
    s.codeLine(13, csIpAtActive, "1CED:000A", "1400", "ADC", "AL,00", ";BRK2");
    s.codeLine(14, csIpAtDisabled, "1CED:000C", "0000", "ADD", "Byte Ptr [BX+SI],AL", ";BRK3");
    s.codeLine(15, normalText, "1CED:000E", "0000", "ADD", "Byte Ptr [BX+SI],AL");
    s.codeLine(16, normalText, "1CED:0010", "0000", "ADD", "Byte Ptr [BX+SI],AL");
    s.codeLine(17, normalText, "1CED:0012", "0000", "ADD", "Byte Ptr [BX+SI],AL");
    s.codeLine(18, normalText, "1CED:0014", "0000", "ADD", "Byte Ptr [BX+SI],AL");
    s.codeLine(19, normalText, "1CED:0016", "0000", "ADD", "Byte Ptr [BX+SI],AL");
    // This runs after codeLine, which repaints the whole row, and changes only the first cell's
    // entry on rows 18 and 19 to show the two assembly-cursor classes.
    s.cells[18][0].entry = asmCursorInactive;
    s.cells[19][0].entry = asmCursorActive;

    // The register and flag column.
    constexpr struct {
        int row;
        std::string_view text;
        std::uint8_t entry;
    } registers[] = {
        {1, " AX = 0000", registerGroup2},  {2, " BX = 0000", registerGroup2},
        {3, " CX = 0000", registerGroup2},  {4, " DX = 0000", registerGroup2},
        {5, " SP = 0000", registerGroup1},  {6, " BP = 0000", registerGroup1},
        {7, " SI = 0000", registerGroup2},  {8, " DI = 0000", registerGroup2},
        {9, " DS = 1CDD", registerGroup1},  {10, " ES = 1CDD", registerGroup1},
        {11, " SS = 1CED", registerGroup1}, {12, " CS = 1CED", registerGroup1},
        {13, " IP = 0000", registerGroup2},
    };
    // The registers go at column 70, right of the border in column 69, and use one of two
    // register-group entries.
    for (const auto& r : registers) {
        s.text(r.row, 70, r.text, r.entry);
    }
    // There are two flags per row on rows 15 to 18, at columns 73 and 76; only EI uses flagSet.
    s.text(15, 73, "NV", flagClear);
    s.text(15, 76, "UP", flagClear);
    s.text(16, 73, "EI", flagSet);
    s.text(16, 76, "PL", flagClear);
    s.text(17, 73, "NZ", flagClear);
    s.text(17, 76, "NA", flagClear);
    s.text(18, 73, "PO", flagClear);
    s.text(18, 76, "NC", flagClear);

    // The bottom area.
    s.text(21, 0, "Kestrelscope.  Version 1.00", normalText);
    s.text(23, 0, "CPU:80286", normalText);
    s.text(24, 0, "-", normalText);
    return s;
}

// Maps an attribute value to its Palette index past directEntries. resetScreen sets each of those
// entries to its own number, so the grid shows the raw attributes.
constexpr std::uint8_t fixedAttribute(int attr) { return static_cast<std::uint8_t>(directEntries + attr); }

// The preview with the grid of backgrounds 0-7 across and foregrounds 0-15
// down in its top-left corner, framed in attribute 07h.
constexpr Canvas makeColourGrid() {
    Canvas s = makePreview();
    // The frame spans columns 0 to 25 and rows 0 to 17, drawn in attribute 07h around the grid
    // cells.
    constexpr std::uint8_t frame = fixedAttribute(0x07);
    s.fill(0, 0, 0, '\xDA', frame);
    s.fill(0, 1, 24, singleLine, frame);
    s.fill(0, 25, 25, '\xBF', frame);
    for (int r = 1; r <= 16; ++r) {
        s.fill(r, 0, 0, vertical, frame);
        s.fill(r, 25, 25, vertical, frame);
    }
    s.fill(17, 0, 0, '\xC0', frame);
    s.fill(17, 1, 24, singleLine, frame);
    s.fill(17, 25, 25, '\xD9', frame);
    // Each attribute takes three cells with an 'x' in the middle. For b=2 and f=5, attribute 37
    // fills columns 7 to 9 of row 6 with 'x' at column 8. For b=7 the cells run to column 24, just
    // inside the frame at column 25.
    for (int b = 0; b < 8; ++b) {
        for (int f = 0; f < 16; ++f) {
            const std::uint8_t entry = fixedAttribute(16 * b + f);
            s.paint(f + 1, 3 * b + 1, 3 * b + 3, entry);
            s.cells[f + 1][3 * b + 2].ch = 'x';
        }
    }
    s.cells[6][26].ch = 'V';
    return s;
}

// encode takes a canvas as a reference template argument, which needs objects with static storage
// duration such as these.
constexpr Canvas previewCanvas = makePreview();
constexpr Canvas gridCanvas = makeColourGrid();

// Length of the attribute text of a canvas: an attribute switch wherever the
// entry changes (and at the start), the characters, the terminator.
constexpr std::size_t encodedLength(const Canvas& s) {
    // n starts at 1 for the terminator. entry starts at -1, which no uint8_t entry equals, so the
    // first cell always emits a switch. A 25 by 80 canvas of one entry gives 1 + 2 + 2000 = 2003
    // bytes.
    std::size_t n = 1;
    int entry = -1;
    for (const auto& row : s.cells) {
        for (const Cell& c : row) {
            if (c.entry != entry) {
                n += 2;
                entry = c.entry;
            }
            ++n;
        }
    }
    return n;
}

// This must make the same decisions as encodedLength, so the final text[n] = 0 lands on the
// array's last index.
template <const Canvas& S>
constexpr auto encode() {
    std::array<char, encodedLength(S)> text{};
    std::size_t n = 0;
    int entry = -1;
    for (const auto& row : S.cells) {
        for (const Cell& c : row) {
            if (c.entry != entry) {
                text[n++] = static_cast<char>(attrSwitch);
                text[n++] = static_cast<char>(c.entry);
                entry = c.entry;
            }
            text[n++] = c.ch;
        }
    }
    text[n] = 0;
    return text;
}

// Every cell is a glyph that drawText shows as itself.
constexpr bool plainGlyphs(const Canvas& s) {
    for (const auto& row : s.cells) {
        for (const Cell& c : row) {
            const auto ch = static_cast<std::uint8_t>(c.ch);
            // The entry byte follows a switch and drawText always takes it as an index, so only
            // its range matters. A glyph equal to 0 would end the text, attrSwitch would consume
            // the next byte, and fillCode would pad with blanks.
            if (ch == 0 || ch == attrSwitch || ch == fillCode || c.entry >= paletteSize) {
                return false;
            }
        }
    }
    return true;
}
// A canvas holding a special byte fails the build rather than drawing wrongly.
static_assert(plainGlyphs(previewCanvas) && plainGlyphs(gridCanvas));

constexpr auto previewText = encode<previewCanvas>();
constexpr auto gridText = encode<gridCanvas>();

}  // namespace

// These point into arrays with static storage duration, so they stay valid for the whole run.
const AttrText PreviewScreen = previewText.data();
const AttrText ColourGridScreen = gridText.data();

}  // namespace kqv
