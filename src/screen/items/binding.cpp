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

void writeHexDigits(std::uint16_t value, int digits, char* place) {
    for (int i = digits - 1; i >= 0; --i) {
        place[i] = "0123456789ABCDEF"[value & 0xF];
        value = static_cast<std::uint16_t>(value >> 4);
    }
}

}  // namespace kqv
