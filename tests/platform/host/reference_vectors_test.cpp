/*
 * Compares the built-in reference vector table with a captured binary file. The file's first 1024
 * bytes are 256 entries of four bytes, offset then segment, each low byte first. The next 256
 * bytes give one first byte per vector. useReferenceVectors is called before the table is read.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/host/vectors.h"

namespace kqv::test {
namespace {

TEST(ReferenceVectors, CarryTheCapturedTableByteForByte) {
    std::ifstream in(KQV_DATA_DIR "/dos-vector-table.bin", std::ios::binary);
    ASSERT_TRUE(in) << "cannot read the captured table";
    const std::vector<std::uint8_t> bin{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bin.size(), platform::referenceVectorDataSize);

    platform::useReferenceVectors();
    platform::VectorTable& table = platform::vectors();
    for (int n = 0; n < 256; ++n) {
        const auto v = table.vector(static_cast<std::uint8_t>(n));
        // The offset comes from bytes 4n and 4n+1, low byte first; vector 9, for example, reads
        // bytes 36 and 37.
        ASSERT_EQ(v.offset, bin[4 * n] | (bin[4 * n + 1] << 8)) << n;
        ASSERT_EQ(v.segment, bin[4 * n + 2] | (bin[4 * n + 3] << 8)) << n;
        ASSERT_EQ(table.firstByte(static_cast<std::uint8_t>(n)), bin[1024 + n]) << n;
    }
    // Two entries as the capture lists them.
    EXPECT_EQ(table.vector(0x09).segment, 0xF000);
    EXPECT_EQ(table.vector(0x09).offset, 0xE987);
    EXPECT_EQ(table.firstByte(0x09), 0x50);
}

}  // namespace
}  // namespace kqv::test
