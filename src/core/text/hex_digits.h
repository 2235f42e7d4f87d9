#pragma once
#include <cstdint>

namespace kqv {

// The upper-case hexadecimal digit of the low four bits of v.
constexpr char hexDigit(unsigned v) { return "0123456789ABCDEF"[v & 0xF]; }

// Writes `digits` upper-case hexadecimal digits of value at place, most
// significant first, without prefix or terminator.
constexpr void writeHexDigits(std::uint16_t value, int digits, char* place) {
    for (int i = digits - 1; i >= 0; --i) {
        place[i] = hexDigit(value);
        value = static_cast<std::uint16_t>(value >> 4);
    }
}

}  // namespace kqv
