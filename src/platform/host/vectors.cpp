/*
 * Serves the real-mode interrupt vector table from the data the program carries, unless setVectors
 * has put another table in use; useReferenceVectors goes back to the carried one.
 */
#include "platform/host/vectors.h"

namespace kqv::platform {

namespace {

class ReferenceVectorTable : public VectorTable {
public:
    InterruptVector vector(std::uint8_t n) override {
        const std::uint8_t* v = referenceVectorData + 4 * n;
        // The segment comes from bytes 2-3 and the offset from bytes 0-1, so bytes 34 12 00 F0
        // give F000:1234.
        return {static_cast<std::uint16_t>(v[2] | (v[3] << 8)),
                static_cast<std::uint16_t>(v[0] | (v[1] << 8))};
    }
    std::uint8_t firstByte(std::uint8_t n) override { return referenceVectorData[4 * 256 + n]; }
};

ReferenceVectorTable referenceTable;
VectorTable* currentVectors = &referenceTable;

}  // namespace

VectorTable& vectors() { return *currentVectors; }
void setVectors(VectorTable& v) { currentVectors = &v; }
void useReferenceVectors() { currentVectors = &referenceTable; }

}  // namespace kqv::platform
