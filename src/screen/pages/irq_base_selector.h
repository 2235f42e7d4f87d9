#pragma once
#include <cstddef>
#include <cstdint>

#include "screen/ui/window.h"

namespace kqv {

// Lists the eight interrupts of a candidate base with their vectors.
extern WindowRec IrqBaseWindow;
// Asks before a base is taken whose interrupts seem to be in use.
extern WindowRec VectorWarningWindow;

// The base being shown and moved while the selector is open.
extern std::uint8_t pendingBase;
// How many of the listed vectors counted as in use at the last display.
extern std::uint8_t vectorsInUse;

// "INT nn  ssss:oooo (Unused)": 26 characters.
constexpr std::size_t vectorLineLength = 26;

// Handler of "PIC Keeper IRQ Base": runs the selector and stores
// picIrqBase when a base is accepted.
void selectIrqBase();

// Fills a vector line for interrupt n from the vector table and counts the
// vector in vectorsInUse when it is in use.
void formatVectorLine(std::uint8_t n, char* line);

void resetIrqBaseSelector();

}  // namespace kqv
