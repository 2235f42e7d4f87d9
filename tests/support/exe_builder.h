#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "support/temp_dir.h"

namespace kqv::test {

// Executables made up for the tests: filler bytes, a record block found by
// its signature, and the CRC word after it.

// Bit by bit, as a check on the table-driven CRC.
inline std::uint16_t referenceCrc(const Bytes& bytes, std::size_t skipFrom, std::size_t skipTo) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i >= skipFrom && i < skipTo) {
            continue;
        }
        crc = static_cast<std::uint16_t>(crc ^ (bytes[i] << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

// Bytes that never contain a K, so never a signature.
inline Bytes filler(std::size_t n, unsigned seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::uint8_t>((i * 31 + seed * 17 + i / 251) & 0xFF);
        b[i] = v == 'K' ? 0 : v;
    }
    return b;
}

// The block as a shipped executable holds it: the signature and the
// version word (0100h), the checksum word never computed.
inline void putBlock(Bytes& b, std::size_t at) {
    const char sig[] = "KQVCFG";
    std::copy(sig, sig + 6, b.begin() + static_cast<std::ptrdiff_t>(at));
    b[at + 8] = 0x00;
    b[at + 9] = 0x01;
}

// An executable with the record block after prefix bytes, suffix bytes after
// its CRC word, and a correct CRC.
inline Bytes makeExe(std::size_t prefix, std::size_t suffix) {
    Bytes b = filler(prefix, 1);
    b.resize(prefix + 160, 0);
    putBlock(b, prefix);
    const Bytes tail = filler(suffix, 2);
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

inline void sealCrc(Bytes& b, std::size_t block) {
    const std::uint16_t crc = referenceCrc(b, block + 6, block + 160);
    b[block + 158] = static_cast<std::uint8_t>(crc & 0xFF);
    b[block + 159] = static_cast<std::uint8_t>(crc >> 8);
}

inline Bytes sealedExe(std::size_t prefix, std::size_t suffix) {
    Bytes b = makeExe(prefix, suffix);
    sealCrc(b, prefix);
    return b;
}

}  // namespace kqv::test
