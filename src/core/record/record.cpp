/*
 * Holds the compile-time default record and the zeroed working record, and computes and checks the
 * checksum that guards a stored record. validateRecord accepts a record only if its signature,
 * checksum and version all match. storeChecksum has to follow the last change to a record, because
 * any byte change alters the checksum.
 */
#include "core/record/record.h"

#include <algorithm>

namespace kqv {

namespace {

constexpr ConfigRecord makeDefaultRecord() {
    ConfigRecord r{};
    for (std::size_t i = 0; i < rec::signatureSize; ++i) {
        r.bytes[rec::signature + i] = static_cast<std::uint8_t>(rec::signatureText[i]);
    }
    r.setWord(rec::version, rec::currentVersion);
    r.setWord(rec::flagsA, 0x0040);
    r.setWord(rec::flagsB, 0x0051);
    r.bytes[rec::exprLanguage] = 0x41;
    r.bytes[rec::defaultRadix] = 0x10;
    r.bytes[rec::exprFormat] = 0x57;
    constexpr std::uint8_t colours[rec::colourCount] = {0x07, 0x02, 0x04, 0x0F, 0x17, 0x1F, 0x17,
                                                        0x40, 0x47, 0x04, 0x07, 0x04, 0x07, 0x07};
    for (std::size_t i = 0; i < rec::colourCount; ++i) {
        r.bytes[rec::colours + i] = colours[i];
    }
    r.bytes[rec::breakKeyShift] = 0x01;
    r.bytes[rec::breakKeyCode] = 0x46;
    r.bytes[rec::picIrqBase] = 0xD8;
    return r;
}

}  // namespace

constinit const ConfigRecord defaultRecord = makeDefaultRecord();
ConfigRecord workingRecord{};

void resetWorkingRecord() { workingRecord = ConfigRecord{}; }

std::uint16_t recordChecksum(const ConfigRecord& r) {
    std::uint16_t value = 0;
    // The sum starts at the version field, past the signature and the checksum itself, so storing
    // the checksum never changes it. Each byte is XORed in and the value is then rotated right by
    // 2: a single byte 0x01 gives 0x4000.
    for (std::size_t i = rec::version; i < recordSize; ++i) {
        value ^= r.bytes[i];
        value = static_cast<std::uint16_t>((value >> 2) | (value << 14));
    }
    return value;
}

void storeChecksum(ConfigRecord& r) { r.setWord(rec::checksum, recordChecksum(r)); }

bool validateRecord(const ConfigRecord& r) {
    if (!std::equal(r.bytes.begin(), r.bytes.begin() + rec::signatureSize, rec::signatureText)) {
        return false;
    }
    if (recordChecksum(r) != r.word(rec::checksum)) {
        return false;
    }
    return r.word(rec::version) == rec::currentVersion;
}

}  // namespace kqv
