#pragma once
// A setting's value that its option table does not hold (a record from a
// newer or foreign debugger), as the pages and the command line both show
// it: "0x" and hex digits, two for a byte field, four for a word or bits.
#include <cstddef>
#include <cstdint>

#include "core/record/settings.h"
#include "core/text/hex_digits.h"

namespace kqv {

constexpr int rawValueDigits(FieldKind kind) { return kind == FieldKind::byte ? 2 : 4; }

// The longest such text: "0x" and four digits.
constexpr std::size_t rawValueMax = 6;

// Writes "0x" and `digits` (at most 4) digits of value at place, without a
// terminator, and returns the position after the last digit.
constexpr char* writeRawValue(std::uint16_t value, int digits, char* place) {
    place[0] = '0';
    place[1] = 'x';
    writeHexDigits(value, digits, place + 2);
    return place + 2 + digits;
}

}  // namespace kqv
