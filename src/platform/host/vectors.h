#pragma once
#include <cstddef>
#include <cstdint>

namespace kqv::platform {

struct InterruptVector {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

// The real-mode interrupt vector table, read only: the vector of each
// interrupt and the first byte of the handler it points at.
class VectorTable {
public:
    virtual ~VectorTable() = default;
    virtual InterruptVector vector(std::uint8_t n) = 0;
    // The byte at segment:offset of vector n.
    virtual std::uint8_t firstByte(std::uint8_t n) = 0;
};

// The table in use: the reference table the program carries, unless another
// one has been set.
VectorTable& vectors();
void setVectors(VectorTable& v);
void useReferenceVectors();

// The reference table: 256 vectors of four bytes (offset word, then segment
// word, both little-endian), then the 256 first bytes of their handlers.
constexpr std::size_t referenceVectorDataSize = 256 * 4 + 256;
extern const std::uint8_t referenceVectorData[referenceVectorDataSize];

}  // namespace kqv::platform
