#pragma once
#include <array>
#include <cstdint>

#include "platform/host/vectors.h"

namespace kqv::test {

// A vector table set up by the test. It counts its reads, so a test can see
// that the vectors are read afresh and that a null vector's target is never
// read.
class TestVectorTable : public platform::VectorTable {
public:
    std::array<platform::InterruptVector, 256> entries{};
    std::array<std::uint8_t, 256> firstBytes{};
    std::array<int, 256> vectorReads{};
    std::array<int, 256> firstByteReads{};

    // Points interrupt n at a handler that starts with `first`.
    void set(std::uint8_t n, std::uint16_t segment, std::uint16_t offset, std::uint8_t first) {
        entries[n] = {segment, offset};
        firstBytes[n] = first;
    }
    // A handler that does something: counts as in use.
    void occupy(std::uint8_t n) { set(n, 0xF000, static_cast<std::uint16_t>(0x1000 + n), 0x50); }

    platform::InterruptVector vector(std::uint8_t n) override {
        ++vectorReads[n];
        return entries[n];
    }
    std::uint8_t firstByte(std::uint8_t n) override {
        ++firstByteReads[n];
        return firstBytes[n];
    }
};

}  // namespace kqv::test
