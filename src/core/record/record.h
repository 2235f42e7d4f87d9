#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace kqv {

constexpr std::size_t recordSize = 158;

// The debugger's configuration record, byte for byte as it is stored in a
// configuration file and inside KQV.EXE. Multi-byte fields are little-endian.
struct ConfigRecord {
    std::array<std::uint8_t, recordSize> bytes{};

    constexpr std::uint8_t byte(std::size_t offset) const { return bytes[offset]; }
    constexpr void setByte(std::size_t offset, std::uint8_t v) { bytes[offset] = v; }
    constexpr std::uint16_t word(std::size_t offset) const {
        return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    }
    constexpr void setWord(std::size_t offset, std::uint16_t v) {
        bytes[offset] = static_cast<std::uint8_t>(v & 0xFF);
        bytes[offset + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    bool operator==(const ConfigRecord&) const = default;
};

static_assert(sizeof(ConfigRecord) == recordSize, "the record is exactly its 158 bytes");

// Field offsets.
namespace rec {
constexpr std::size_t signature = 0;       // 6 bytes "KQVCFG"
constexpr std::size_t checksum = 6;        // word
constexpr std::size_t version = 8;         // word, 0x0100
constexpr std::size_t flagsA = 10;         // word
constexpr std::size_t flagsB = 12;         // word
constexpr std::size_t exprLanguage = 14;   // byte
constexpr std::size_t defaultRadix = 15;   // byte
constexpr std::size_t exprFormat = 16;     // byte
constexpr std::size_t colours = 17;        // 14 bytes
constexpr std::size_t breakKeyShift = 31;  // byte
constexpr std::size_t breakKeyCode = 32;   // 7 bytes
constexpr std::size_t picIrqBase = 39;     // byte
constexpr std::size_t screenHeight = 40;   // word
constexpr std::size_t installDir = 42;     // 64 bytes
constexpr std::size_t customKeys = 106;    // 26 words

constexpr std::size_t colourCount = 14;
constexpr std::size_t breakKeyCodeSize = 7;
constexpr std::size_t installDirSize = 64;
constexpr std::size_t customKeyCount = 26;
constexpr std::uint16_t currentVersion = 0x0100;
constexpr char signatureText[] = "KQVCFG";
constexpr std::size_t signatureSize = 6;

// Bits of flagsA and flagsB that belong to no setting; they are carried
// along unchanged through every edit.
constexpr std::uint16_t flagsAFree = 0xC028;
constexpr std::uint16_t flagsBFree = 0xFE04;
}  // namespace rec

// The bases the PIC keeper may move the eight hardware interrupts to.
constexpr std::uint8_t lowestIrqBase = 0x78;
constexpr std::uint8_t highestIrqBase = 0xE8;

// The longest directory the user enters. With the backslash appended and
// the terminator it still fits the installDir field.
constexpr std::size_t longestInstallDir = 60;
static_assert(longestInstallDir + 2 <= rec::installDirSize);

extern const ConfigRecord defaultRecord;
extern ConfigRecord workingRecord;
// Puts the workingRecord back to all zeroes, as before start-up.
void resetWorkingRecord();

std::uint16_t recordChecksum(const ConfigRecord& r);
bool validateRecord(const ConfigRecord& r);

// Stores the record's checksum in its own checksum field: done before the
// record is written out, and kept even when the write fails.
void storeChecksum(ConfigRecord& r);

}  // namespace kqv
