/*
 * Tests the configuration record: the exact bytes of the default record, little-endian word
 * access, the checksum's known values and which bytes it covers, and what validateRecord accepts.
 * The checksum skips every byte before rec::version, which holds the checksum field itself. So the
 * helper sealed can store the checksum in a copy without changing its own input. Each validation
 * case then differs from a sealed default in one respect only.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/record/record.h"

namespace kqv::test {
namespace {

// The defaults byte for byte up to installDir; everything after is zero.
constexpr std::uint8_t expectedDefaultHead[42] = {
    'K',  'Q',  'V',  'C',  'F',  'G',               // signature
    0x00, 0x00,                                      // checksum
    0x00, 0x01,                                      // version 0x0100
    0x40, 0x00,                                      // flagsA
    0x51, 0x00,                                      // flagsB
    0x41, 0x10, 0x57,                                // language, radix, format
    0x07, 0x02, 0x04, 0x0F, 0x17, 0x1F, 0x17,        // colours 0-6
    0x40, 0x47, 0x04, 0x07, 0x04, 0x07, 0x07,        // colours 7-13
    0x01, 0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // break key
    0xD8,                                            // picIrqBase
    0x00, 0x00,                                      // screenHeight
};

TEST(ConfigRecord, DefaultsAreLaidOutByteForByte) {
    for (std::size_t i = 0; i < recordSize; ++i) {
        // Past the 42-byte head, every byte of the default record up to recordSize must be zero.
        const std::uint8_t expected = i < sizeof expectedDefaultHead ? expectedDefaultHead[i] : 0;
        ASSERT_EQ(defaultRecord.bytes[i], expected) << "offset " << i;
    }
}

TEST(ConfigRecord, WordsAreLittleEndian) {
    ConfigRecord r{};
    // Low byte first: 0x1234 at offset 40 puts 0x34 at 40 and 0x12 at 41.
    r.setWord(rec::screenHeight, 0x1234);
    EXPECT_EQ(r.bytes[40], 0x34);
    EXPECT_EQ(r.bytes[41], 0x12);
    r.bytes[rec::flagsB] = 0xCD;
    r.bytes[rec::flagsB + 1] = 0xAB;
    EXPECT_EQ(r.word(rec::flagsB), 0xABCD);
}

TEST(RecordChecksum, KnownValues) {
    ConfigRecord zero{};
    EXPECT_EQ(recordChecksum(zero), 0x0000);

    ConfigRecord versionOnly{};
    versionOnly.setWord(rec::version, 0x0100);
    // Fixed results pin down the checksum algorithm itself, so any change to how it sums shows
    // here.
    EXPECT_EQ(recordChecksum(versionOnly), 0x0040);

    EXPECT_EQ(recordChecksum(defaultRecord), 0xFC70);
}

TEST(RecordChecksum, CoversBytes8To157Only) {
    const std::uint16_t base = recordChecksum(defaultRecord);
    for (std::size_t i = 0; i < recordSize; ++i) {
        ConfigRecord r = defaultRecord;
        // Bits are flipped in one byte at a time. Bytes before rec::version (the signature and the
        // checksum field) must leave the sum as it is, and every later byte must change it.
        r.bytes[i] ^= 0x5A;
        if (i < rec::version) {
            EXPECT_EQ(recordChecksum(r), base) << "offset " << i;
        } else {
            EXPECT_NE(recordChecksum(r), base) << "offset " << i;
        }
    }
}

// Takes the record by value and writes its checksum into the copy, leaving the caller's record as
// it was.
ConfigRecord sealed(ConfigRecord r) {
    r.setWord(rec::checksum, recordChecksum(r));
    return r;
}

TEST(ValidateRecord, AcceptsOnlyRightSignatureChecksumAndVersion) {
    struct Case {
        const char* what;
        ConfigRecord record;
        bool accepted;
    };
    ConfigRecord lowerCase = defaultRecord;
    lowerCase.bytes[5] = 'g';
    ConfigRecord badChecksum = sealed(defaultRecord);
    // This byte is changed after the checksum was stored, so the stored value no longer matches.
    badChecksum.bytes[rec::picIrqBase] = 0x80;
    ConfigRecord newerVersion = defaultRecord;
    newerVersion.setWord(rec::version, 0x0101);
    ConfigRecord oddValues = defaultRecord;
    oddValues.setWord(rec::flagsA, 0xFFFF);
    // The record is sealed despite its odd flags and radix, because acceptance looks only at the
    // signature, the checksum and the version.
    oddValues.bytes[rec::defaultRadix] = 3;

    // defaultRecord keeps 0 in its checksum field, which doesn't match its computed 0xFC70, so it
    // is refused until sealed.
    const Case cases[] = {
        {"defaults with their checksum", sealed(defaultRecord), true},
        {"defaults as stored (checksum 0)", defaultRecord, false},
        {"signature differs in case only", sealed(lowerCase), false},
        {"byte changed after sealing", badChecksum, false},
        {"version 0x0101", sealed(newerVersion), false},
        {"field values are not examined", sealed(oddValues), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(validateRecord(c.record), c.accepted) << c.what;
    }
}

}  // namespace
}  // namespace kqv::test
