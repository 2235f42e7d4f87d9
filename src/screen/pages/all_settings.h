#pragma once
#include "core/record/record.h"

namespace kqv {

// Copies a whole record over the workingRecord and re-shows every setting.
void adoptRecord(const ConfigRecord& source);

// Brings every shown value, the break-key name, the interrupt range text and
// the colours in the Palette into line with the workingRecord. Draws nothing.
void showAllSettings();

}  // namespace kqv
