/*
 * Chooses the base interrupt for the PIC keeper. selectIrqBase starts from the record's
 * picIrqBase, and Up, Down, PgUp and PgDn move pendingBase between lowestIrqBase and
 * highestIrqBase. Each move re-reads the eight vectors from the host's vector table, formats a
 * line for each and counts how many look in use. Enter stores the base at once when none are in
 * use; otherwise it opens a yes/no warning whose Yes stores it. Esc leaves the record alone.
 */
#include "screen/pages/irq_base_selector.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/record/record.h"
#include "core/text/hex_digits.h"
#include "platform/host/vectors.h"
#include "screen/items/binding.h"
#include "screen/pages/dialog_texts.h"
#include "screen/ui/mouse_clicks.h"

namespace kqv {

std::uint8_t pendingBase = 0;
std::uint8_t vectorsInUse = 0;

namespace {

constexpr std::size_t listedVectors = 8;
// The line's layout puts the interrupt number at offset 4, the segment at 8, the offset at 13 and
// an eight-character status at 18.
constexpr char initialVectorLine[vectorLineLength + 1] = "INT xx  xxxx:xxxx         ";
constexpr char unusedText[] = "(Unused)";
constexpr char inUseText[] = "        ";

// Two hex digits and a terminator.
char baseText[3] = {};
char vectorLines[listedVectors][vectorLineLength + 1] = {};

constexpr ItemRec line(std::uint16_t row, char* text) { return {0, 1, row, 25, text, nullptr, 0}; }

constexpr ItemRec initialIrqBaseItems[] = {
    {0, 1, 1, 20, "Current Base : INT ", nullptr, 0},
    {itemFlag::selectable, 20, 1, 20, baseText, nullptr, 0},
    {itemFlag::separator, 0, 2, 0, nullptr, nullptr, 0},
    line(3, vectorLines[0]),
    line(4, vectorLines[1]),
    line(5, vectorLines[2]),
    line(6, vectorLines[3]),
    line(7, vectorLines[4]),
    line(8, vectorLines[5]),
    line(9, vectorLines[6]),
    line(10, vectorLines[7]),
    endItem,
};

void acceptPendingBase() {
    workingRecord.setByte(rec::picIrqBase, pendingBase);
    showIrqRange();
}

void yesHandler() {
    acceptPendingBase();
    popWindow();
}

void noHandler() { popWindow(); }

constexpr auto initialWarningItems =
    yesNoItems("Some vectors maybe used elsewhere.", " Do you still want to use these?", 34, yesHandler, noHandler);

ItemRec irqBaseItems[std::size(initialIrqBaseItems)];
ItemRec warningItems[std::size(initialWarningItems)];

// Shows pendingBase and its eight vectors, read afresh from the table.
void displayPendingBase() {
    writeHexDigits(pendingBase, 2, baseText);
    // The count is reset here because formatVectorLine only increments it; without the reset it
    // would grow across moves.
    vectorsInUse = 0;
    for (std::size_t i = 0; i < listedVectors; ++i) {
        formatVectorLine(static_cast<std::uint8_t>(pendingBase + i), vectorLines[i]);
    }
    drawItems();
}

// The base after a step, kept within the bases the debugger can use. The sum
// is taken as an unsigned 16-bit number, so a step below zero lands high.
std::uint8_t steppedBase(std::uint8_t base, int step) {
    // Example: base 5 with step -8 gives 65533, which is above highestIrqBase, so the result is
    // highestIrqBase, not lowestIrqBase.
    const auto sum = static_cast<std::uint16_t>(base + step);
    if (sum < lowestIrqBase) {
        return lowestIrqBase;
    }
    if (sum > highestIrqBase) {
        return highestIrqBase;
    }
    return static_cast<std::uint8_t>(sum);
}

int stepOf(KeyCode k) {
    switch (k) {
        case key::up:
            return -1;
        case key::down:
            return +1;
        case key::pgUp:
            return -8;
        case key::pgDn:
            return +8;
        default:
            return 0;
    }
}

}  // namespace

WindowRec IrqBaseWindow{19, 3, 39, 11, irqBaseItems, nullptr};
WindowRec VectorWarningWindow{22, 7, 36, 5, warningItems, nullptr};

void formatVectorLine(std::uint8_t n, char* line) {
    platform::VectorTable& table = platform::vectors();
    writeHexDigits(n, 2, line + 4);
    const platform::InterruptVector v = table.vector(n);
    writeHexDigits(v.segment, 4, line + 8);
    writeHexDigits(v.offset, 4, line + 13);
    // A null vector or one whose handler begins with IRET does nothing.
    constexpr std::uint8_t iret = 0xCF;
    // Only vectors that are non-null and whose handler's first byte is not IRET are counted as in
    // use.
    const bool unused = (v.segment == 0 && v.offset == 0) || table.firstByte(n) == iret;
    // Eight characters are copied without a terminator, so the line's end stays as it was.
    std::memcpy(line + 18, unused ? unusedText : inUseText, 8);
    if (!unused) {
        ++vectorsInUse;
    }
}

void selectIrqBase() {
    pendingBase = workingRecord.byte(rec::picIrqBase);
    if (!pushWindow(IrqBaseWindow)) {
        return;
    }
    displayPendingBase();
    for (;;) {
        const platform::InputEvent in = readInput();
        // Mouse input is turned into a menu key, so clicks take the same path as keys.
        const KeyCode k = in.isMouse() ? menuKeyOf(in.mouse) : in.key;
        if (k == key::esc) {
            popWindow();
            return;
        }
        if (k == key::enter) {
            break;
        }
        // Keys with no step are ignored, and the loop reads again.
        if (const int step = stepOf(k); step != 0) {
            pendingBase = steppedBase(pendingBase, step);
            displayPendingBase();
        }
    }

    // vectorsInUse belongs to pendingBase, because every change of the base calls
    // displayPendingBase.
    if (vectorsInUse == 0) {
        acceptPendingBase();
    } else {
        // Yes stores the base; Yes, No and Esc all close the warning, and
        // the selector closes with it.
        openWindow(VectorWarningWindow);
    }
    // IrqBaseWindow is popped after the warning returns or after the base is stored directly.
    popWindow();
}

void resetIrqBaseSelector() {
    restoreItems(irqBaseItems, initialIrqBaseItems);
    restoreItems(warningItems, initialWarningItems);
    IrqBaseWindow.current = nullptr;
    VectorWarningWindow.current = nullptr;
    // sizeof baseText is 3, so the two placeholder characters and the terminator are copied.
    std::memcpy(baseText, "xx", sizeof baseText);
    for (auto& l : vectorLines) {
        // initialVectorLine has vectorLineLength + 1 bytes, like each line, so the terminator is
        // copied too.
        std::memcpy(l, initialVectorLine, sizeof l);
    }
    pendingBase = 0;
    vectorsInUse = 0;
}

}  // namespace kqv
