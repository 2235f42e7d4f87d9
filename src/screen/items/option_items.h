#pragma once
#include <cstdint>

#include "core/record/options.h"
#include "core/record/settings.h"
#include "screen/ui/window.h"

namespace kqv {

// Steps the value item to the next entry, wrapping to the first after the
// last, points its text at that entry's label and returns the entry's value.
// Touches neither the record nor the screen.
std::uint16_t cycleOption(ItemRec& valueItem, OptionTable table);

// Points the value item at the entry holding `value`. A value that no entry
// holds (a record from a file can carry one) shows blanks of the table's
// label length and leaves the item on no entry, so the next step goes to
// the first entry.
void showOption(std::uint16_t value, ItemRec& valueItem, OptionTable table);

// The same for a setting's item, which shows a value its table does not
// hold as the command line does ("0x5A", "0x001E"), padded with blanks to
// the labels' length; the step from it covers it with blanks too.
void showOption(std::uint16_t value, ItemRec& valueItem, const Setting& setting);

}  // namespace kqv
