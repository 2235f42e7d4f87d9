/*
 * Edits the palette of colour classes over a full-screen preview. openColoursPage draws the
 * preview, runs the menu on ColoursWindow and copies Palette into the workingRecord's colour bytes
 * when the menu returns. Each class label's extra holds its class number, which editColourClass
 * hands to pickColour. The picker draws the colour grid, moves a box by arrow keys or clicks, and
 * writes each step straight into the Palette entry. Reset Default Colours copies the default
 * colours into Palette only; the workingRecord takes them when the page closes.
 */
#include "screen/pages/colours_page.h"

#include <algorithm>
#include <iterator>

#include "core/record/record.h"
#include "core/text/fixed_text.h"
#include "screen/items/setting_labels.h"
#include "screen/pages/preview_screens.h"
#include "screen/ui/mouse_clicks.h"

namespace kqv {

namespace {

using namespace colourClass;

template <std::uint8_t Class>
constexpr ItemRec classItem(std::uint16_t row) {
    // The class number goes in extra, so one handler serves every row.
    return {itemFlag::selectable, 1, row, 28, kindLabel<SettingKind::colour, Class, 28>, editColourClass, Class};
}

constexpr ItemRec initialColoursItems[] = {
    classItem<normalText>(1),
    classItem<border>(2),
    classItem<registerGroup1>(3),
    classItem<registerGroup2>(4),
    classItem<activeBreakpoint>(5),
    classItem<disabledBreakpoint>(6),
    classItem<csIpBar>(7),
    classItem<csIpAtActive>(8),
    classItem<csIpAtDisabled>(9),
    classItem<asmCursorInactive>(10),
    classItem<asmCursorActive>(11),
    classItem<flagSet>(12),
    classItem<flagClear>(13),
    classItem<helpTopicLink>(14),
    {itemFlag::separator, 0, 15, 28, nullptr, nullptr, 0},
    {itemFlag::selectable, 1, 16, 28, paddedText<"Reset Default Colours", 28>.data(), resetDefaultColours, 0},
    endItem,
};

ItemRec coloursItems[std::size(initialColoursItems)];

constexpr std::uint8_t boxAttr = 0x07;

// The box around the grid cell of background b and foreground f, written
// straight into the screen: it covers the neighbours' characters and, at the
// edges, the grid's frame.
void drawBox(unsigned b, unsigned f) {
    // Each background column is three characters wide, and the box spans five columns and three
    // rows. For b = 2, f = 5 it covers columns 6 to 10 and rows 5 to 7.
    const unsigned left = 3 * b;
    const unsigned right = left + 4;
    putCell(f, left, 0xDA, boxAttr);
    putCell(f + 2, left, 0xC0, boxAttr);
    for (unsigned c = left + 1; c < right; ++c) {
        putCell(f, c, 0xC4, boxAttr);
        putCell(f + 2, c, 0xC4, boxAttr);
    }
    putCell(f, right, 0xBF, boxAttr);
    putCell(f + 2, right, 0xD9, boxAttr);
    putCell(f + 1, left, 0xB3, boxAttr);
    putCell(f + 1, right, 0xB3, boxAttr);
}

// The grid cell under a click: background b, foreground f.
bool gridCellAt(const platform::MouseEvent& m, unsigned& b, unsigned& f) {
    // The grid takes rows 1 to 16 and columns 1 to 24: sixteen foregrounds down and eight
    // backgrounds of three columns across. Example: row 4, column 10 gives b = 3, f = 3.
    if (m.row < 1 || m.row > 16 || m.col < 1 || m.col > 24) {
        return false;
    }
    b = (m.col - 1u) / 3;
    f = m.row - 1u;
    return true;
}

// The preview over the whole screen and the ColoursWindow's empty frame on
// it; the menu loop draws the items.
void redrawPreview() {
    setOrigin(0, 0);
    waitRetrace();
    drawText(normalText, PreviewScreen);
    drawFrame();
}

}  // namespace

WindowRec ColoursWindow{0, 0, 28, 17, coloursItems, nullptr};

void openColoursPage() {
    setOrigin(0, 0);
    drawText(normalText, PreviewScreen);
    if (!pushWindow(ColoursWindow)) {
        return;
    }
    runMenu();
    // Palette is copied back on every return from the menu, whether or not a colour was changed.
    std::copy_n(Palette.begin(), rec::colourCount, workingRecord.bytes.begin() + rec::colours);
}

void editColourClass() {
    pickColour(static_cast<std::uint8_t>(currentWindow->current->extra));
    redrawPreview();
}

void resetDefaultColours() {
    std::copy_n(defaultRecord.bytes.begin() + rec::colours, rec::colourCount, Palette.begin());
    redrawPreview();
}

void pickColour(std::uint8_t entry) {
    // The modulo keeps any extra value inside the Palette.
    std::uint8_t& attr = Palette[entry % rec::colourCount];
    const std::uint8_t kept = attr;
    // A loaded record may hold a background of 8-15; it stays until the
    // first Left or Right.
    unsigned background = kept >> 4;
    unsigned foreground = kept & 0x0F;
    for (;;) {
        // The attribute is written on every pass, so the grid and the preview show the candidate
        // colour before Enter.
        attr = static_cast<std::uint8_t>(background * 16 + foreground);
        setOrigin(0, 0);
        waitRetrace();
        drawText(normalText, ColourGridScreen);
        waitRetrace();
        // The box is drawn after the grid, so it overwrites the neighbouring cells' characters.
        drawBox(background, foreground);

        bool moved = false;
        while (!moved) {
            moved = true;
            const platform::InputEvent in = readInput();
            KeyCode k = in.key;
            if (in.isMouse()) {
                unsigned b = 0;
                unsigned f = 0;
                // A click on the escape spot acts as Esc. Any other click counts as no key unless
                // it lands on the grid.
                k = isEscClick(in.mouse) ? key::esc : 0;
                if (in.mouse.pressed(platform::MouseEvent::Button::left) && gridCellAt(in.mouse, b, f)) {
                    // Clicking the cell that is already chosen confirms it, like Enter.
                    if (b == background && f == foreground) {
                        k = key::enter;
                    } else {
                        background = b;
                        foreground = f;
                        // This goes back to the inner loop's test with moved already true, so the
                        // outer loop redraws with the new cell.
                        continue;
                    }
                }
            }
            switch (k) {
                case key::enter:
                    return;
                case key::esc:
                    attr = kept;
                    return;
                case key::left:
                    // Backgrounds wrap within 0 to 7 and foregrounds within 0 to 15: Left from 0
                    // gives 7, and Up from 0 gives 15.
                    background = (background - 1) & 7;
                    break;
                case key::right:
                    background = (background + 1) & 7;
                    break;
                case key::up:
                    foreground = (foreground - 1) & 15;
                    break;
                case key::down:
                    foreground = (foreground + 1) & 15;
                    break;
                default:
                    // Other keys leave moved false, so input is read again without a redraw.
                    moved = false;
                    break;
            }
        }
    }
}

void resetColoursPage() {
    restoreItems(coloursItems, initialColoursItems);
    ColoursWindow.current = nullptr;
}

}  // namespace kqv
