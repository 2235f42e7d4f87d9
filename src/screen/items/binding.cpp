#include "screen/items/binding.h"

#include <cstring>

#include "core/record/raw_value.h"
#include "core/text/hex_digits.h"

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

namespace {

char* appendText(char* d, const char* s) {
    while (*s != 0) {
        *d++ = *s++;
    }
    return d;
}

// Whether formatKeyName has a name for the key, not only its shift keys.
bool hasKeyName(ShiftFlags shift, const std::uint8_t* code) {
    if (shift & shiftFlag::extended) {
        return findPrefixSeq(code).name != nullptr;
    }
    const std::uint8_t scan = code[0];
    return (scan == 0x46 && (shift & shiftFlag::ctrl)) || scan >= scanNameCount || ScanNameTable[scan] != nullptr;
}

// The stored bytes of a key without a name, as "0x" and two digits each
// ("0xE0 0x5B"), up to the sequence's terminator; what does not fit the
// text ends in "...".
char* writeKeyBytes(ShiftFlags shift, const std::uint8_t* code, char* d, const char* limit) {
    // A plain code is one byte, and so is a sequence that is its
    // terminator alone.
    std::size_t count = 1;
    while ((shift & shiftFlag::extended) && count < breakKeyCodeSize && code[count] != 0) {
        ++count;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t separator = i == 0 ? 0 : 1;
        const bool last = i + 1 == count;
        // Room for this byte and, when more follow, for the cut mark.
        if (static_cast<std::size_t>(limit - d) < separator + 4 + (last ? 0 : 4)) {
            return appendText(d, i == 0 ? "..." : " ...");
        }
        if (separator != 0) {
            *d++ = ' ';
        }
        d = writeRawValue(code[i], 2, d);
    }
    return d;
}

}  // namespace

void showBreakKeyName() {
    const ShiftFlags shift = workingRecord.byte(rec::breakKeyShift);
    const std::uint8_t* code = &workingRecord.bytes[rec::breakKeyCode];
    char* end = formatKeyName(shift, code[0], code, breakKeyText);
    if (!hasKeyName(shift, code)) {
        end = writeKeyBytes(shift, code, end, breakKeyText + keyNameMax);
    }
    *end = 0;
}

void showIrqRange() {
    const std::uint8_t base = workingRecord.byte(rec::picIrqBase);
    writeHexDigits(base, 2, irqRangeText + 5);
    writeHexDigits(static_cast<std::uint8_t>(base + 7), 2, irqRangeText + 8);
}

}  // namespace kqv
