#pragma once
#include <cstddef>
#include <cstdint>

#include "core/keys/key_names.h"
#include "core/record/record.h"

namespace kqv {

// Name of the stored break key, shown in the Keys window.
extern char breakKeyText[keyNameMax + 1];

// "INTs xx-xx": the eight interrupts from picIrqBase on, shown on the
// Debugging page. Only the four digits are ever written.
constexpr std::size_t irqRangeLength = 10;
extern char irqRangeText[irqRangeLength + 1];

// Writes the name of the workingRecord's break key into breakKeyText; a
// key the names do not cover shows its stored bytes after its shift keys.
void showBreakKeyName();

// Writes the range text's two numbers from picIrqBase.
void showIrqRange();

// Puts the break-key and range texts back to their start-up contents.
void resetBinding();

}  // namespace kqv
