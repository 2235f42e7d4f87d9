/*
 * Builds at compile time a CRC-16 table holding, for each possible high byte, the result of eight
 * shift-and-XOR rounds, so crc16Update handles a whole byte with one lookup. The static_assert
 * checks the table against the algorithm's standard check value.
 */
#pragma once
#include <array>
#include <cstdint>

namespace kqv {

// CRC-16/XMODEM: polynomial 0x1021, most significant bit first, initial
// value 0, no final XOR.
constexpr std::array<std::uint16_t, 256> makeCrc16Table() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 0x8000) ? (value << 1) ^ 0x1021 : value << 1;
        }
        table[i] = static_cast<std::uint16_t>(value);
    }
    return table;
}

inline constexpr std::array<std::uint16_t, 256> crc16Table = makeCrc16Table();

constexpr std::uint16_t crc16Update(std::uint16_t crc, std::uint8_t byte) {
    // The index is the register's high byte XORed with the new byte; the low byte moves up into
    // the high position.
    return static_cast<std::uint16_t>((crc << 8) ^ crc16Table[((crc >> 8) ^ byte) & 0xFF]);
}

namespace detail {
constexpr std::uint16_t crc16Of(const char* text) {
    std::uint16_t crc = 0;
    while (*text != 0) {
        crc = crc16Update(crc, static_cast<std::uint8_t>(*text++));
    }
    return crc;
}
}  // namespace detail

static_assert(detail::crc16Of("123456789") == 0x31C3);

}  // namespace kqv
