#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/keys/key_names.h"

namespace kqv::test {
namespace {

using Seq = std::array<std::uint8_t, breakKeyCodeSize>;

// Runs formatKeyName into a buffer of markers and checks that it wrote no
// terminator and returned the end of what it wrote.
std::string keyNameOf(std::uint8_t shiftByte, std::uint8_t scan, const Seq& sequence) {
    char buffer[keyNameMax + 8];
    std::memset(buffer, '#', sizeof buffer);
    const char* end = formatKeyName(shiftByte, scan, sequence.data(), buffer);
    EXPECT_LE(end - buffer, static_cast<std::ptrdiff_t>(keyNameMax));
    EXPECT_EQ(*end, '#');
    return std::string(static_cast<const char*>(buffer), end);
}

struct NameCase {
    std::uint8_t shiftByte;
    std::uint8_t scan;
    Seq sequence;
    const char* expected;
};

TEST(FormatKeyName, NamesPlainAndPrefixedKeys) {
    const NameCase cases[] = {
        {0x00, 0x00, {}, ""},
        {0x01, 0x46, {}, "Ctrl+Break"},
        {0x00, 0x46, {}, "ScrollLock"},
        {0x03, 0x46, {}, "Ctrl+Alt+Break"},
        {0x21, 0x46, {}, "Ctrl+Shift+Break"},
        {0x24, 0x3B, {}, "Shift+F1"},
        {0x04, 0x3B, {}, "F1"},  // the side flags alone do not say "Shift+"
        {0x08, 0x3B, {}, "F1"},
        {0x00, 0x57, {}, "0x57"},
        {0x00, 0x5A, {}, "0x5A"},
        {0x00, 0x7F, {}, "0x7F"},
        {0x01, 0x1D, {}, "Ctrl+"},
        {0x22, 0x38, {}, "Alt+Shift+"},
        {0x00, 0x29, {}, "`"},
        {0x00, 0x2B, {}, "\\"},
        {0x00, 0x53, {}, "KeyPad ."},
        {0x00, 0x54, {}, "SysRq"},
        {0x12, 0x00, {0xE0, 0x47}, "Alt+Home"},
        {0x33, 0x00, {0xE0, 0x1C}, "Ctrl+Alt+Shift+Keypad Enter"},
        {0x10, 0x00, {0xE0, 0x2A}, ""},
        {0x10, 0x00, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, "Pause"},
        {0x11, 0x00, {0xE0, 0x46, 0xE0, 0xC6}, "Ctrl+Break"},
        {0x10, 0x00, {0xE0, 0x53}, "Delete"},
        {0x10, 0x46, {0xE0, 0x47}, "Home"},  // the scan code is not looked at
        {0x10, 0x00, {}, ""},                // terminating entry
        {0x01, 0x00, {0xE0, 0x47}, "Ctrl+"}, // the sequence is not looked at
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(keyNameOf(c.shiftByte, c.scan, c.sequence), c.expected)
            << "shift " << int(c.shiftByte) << " scan " << int(c.scan);
    }
}

TEST(FormatKeyName, ForeignRecordsNameNothingUnknownAndNumberHighCodes) {
    const NameCase cases[] = {
        // Sequences no entry holds: nothing after the prefixes.
        {0x10, 0x00, {0xE0}, ""},
        {0x11, 0x00, {0xE0, 0x47, 0x01}, "Ctrl+"},
        {0x10, 0x00, {0xE0, 0x46, 0xE0}, ""},
        {0x10, 0x00, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x01}, ""},  // no terminator at all
        {0x10, 0x00, {0xE0, 0x47, 0xE0, 0x47, 0xE0, 0x47, 0xE0}, ""},
        // Plain codes beyond the table are shown by number.
        {0x00, 0x80, {}, "0x80"},
        {0x00, 0xC6, {}, "0xC6"},
        {0x23, 0xFF, {}, "Ctrl+Alt+Shift+0xFF"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(keyNameOf(c.shiftByte, c.scan, c.sequence), c.expected)
            << "shift " << int(c.shiftByte) << " scan " << int(c.scan);
    }
}

TEST(KeyNameTables, NamesAreCountedTextsOfAtMostTwelveCharacters) {
    const std::uint8_t escape[] = {6, 'E', 's', 'c', 'a', 'p', 'e'};
    EXPECT_EQ(std::memcmp(ScanNameTable[0x01], escape, sizeof escape), 0);

    // Only 00h, Ctrl, both Shifts and Alt write nothing; 55h up are numbers.
    for (std::size_t code = 0; code < scanNameCount; ++code) {
        const CountedText name = ScanNameTable[code];
        const bool silent = code == 0x00 || code == 0x1D || code == 0x2A || code == 0x36 ||
                            code == 0x38;
        EXPECT_EQ(name == nullptr, silent) << code;
        EXPECT_EQ(name == unnamedKey, code >= 0x55) << code;
        if (name == nullptr || name == unnamedKey) {
            continue;
        }
        EXPECT_GE(name[0], 1) << code;
        EXPECT_LE(name[0], 12) << code;
        EXPECT_EQ(std::memchr(name + 1, 0, name[0]), nullptr) << code;
    }
    for (const PrefixSeqEntry& e : PrefixSeqTable) {
        if (e.name != nullptr) {
            EXPECT_LE(e.name[0], 12);
        }
    }
}

TEST(KeyNameTables, FindPrefixSeqMatchesWholeSequences) {
    const Seq pause = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
    EXPECT_EQ(findPrefixSeq(pause.data()).action, SeqAction::setExtended);
    const Seq rightCtrl = {0xE0, 0x1D};
    EXPECT_EQ(findPrefixSeq(rightCtrl.data()).action, SeqAction::passOn);
    const Seq homeRelease = {0xE0, 0xC7};
    EXPECT_EQ(findPrefixSeq(homeRelease.data()).action, SeqAction::clearExtended);
    // A prefix of a longer sequence is not that sequence.
    const Seq breakStart = {0xE0, 0x46};
    EXPECT_EQ(&findPrefixSeq(breakStart.data()), &PrefixSeqTable[prefixSeqCount]);
}

}  // namespace
}  // namespace kqv::test
