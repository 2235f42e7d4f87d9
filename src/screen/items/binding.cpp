#include "core/text/hex_digits.h"
#include "screen/items/binding.h"

#include <cstring>


namespace kqv {

char breakKeyText[keyNameMax + 1] = {};
char irqRangeText[irqRangeLength + 1] = {};

namespace {

constexpr char initialIrqRange[irqRangeLength + 1] = "INTs xx-xx";

}  // namespace

void resetBinding() {
    std::memset(breakKeyText, 0, sizeof breakKeyText);
    std::memcpy(irqRangeText, initialIrqRange, sizeof irqRangeText);
}

void showIrqRange() {
    const std::uint8_t base = workingRecord.byte(rec::picIrqBase);
    writeHexDigits(base, 2, irqRangeText + 5);
    writeHexDigits(static_cast<std::uint8_t>(base + 7), 2, irqRangeText + 8);
}

}  // namespace kqv
