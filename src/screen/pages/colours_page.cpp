#include "screen/pages/colours_page.h"

#include <algorithm>
#include <iterator>

#include "core/record/record.h"
#include "core/text/fixed_text.h"
#include "screen/pages/preview_screens.h"

namespace kqv {

namespace {

using namespace colourClass;

template <Literal Label>
constexpr ItemRec classItem(std::uint16_t row, std::uint8_t entry) {
    return {itemFlag::selectable, 1, row, 28, paddedText<Label, 28>.data(), editColourClass, entry};
}

constexpr ItemRec initialColoursItems[] = {
    classItem<"Normal Text">(1, normalText),
    classItem<"Border">(2, border),
    classItem<"Register Group 1">(3, registerGroup1),
    classItem<"Register Group 2">(4, registerGroup2),
    classItem<"Active Breakpoint">(5, activeBreakpoint),
    classItem<"Disabled Breakpoint">(6, disabledBreakpoint),
    classItem<"CS:IP Bar">(7, csIpBar),
    classItem<"CS:IP at Active Breakpoint">(8, csIpAtActive),
    classItem<"CS:IP at Disabled Breakpoint">(9, csIpAtDisabled),
    classItem<"AsmCursor Inactive">(10, asmCursorInactive),
    classItem<"AsmCursor Active">(11, asmCursorActive),
    classItem<"FL set">(12, flagSet),
    classItem<"FL clear">(13, flagClear),
    classItem<"Help Topic Link">(14, helpTopicLink),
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
    std::uint8_t& attr = Palette[entry % rec::colourCount];
    const std::uint8_t kept = attr;
    // A loaded record may hold a background of 8-15; it stays until the
    // first Left or Right.
    unsigned background = kept >> 4;
    unsigned foreground = kept & 0x0F;
    for (;;) {
        attr = static_cast<std::uint8_t>(background * 16 + foreground);
        setOrigin(0, 0);
        waitRetrace();
        drawText(normalText, ColourGridScreen);
        waitRetrace();
        drawBox(background, foreground);

        bool moved = false;
        while (!moved) {
            moved = true;
            switch (readKey()) {
                case key::enter:
                    return;
                case key::esc:
                    attr = kept;
                    return;
                case key::left:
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
