#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/record/record.h"
#include "core/text/fixed_text.h"

namespace kqv {

// Shift state held with a key, as the keyboard controller reports it.
using ShiftFlags = std::uint8_t;

namespace shiftFlag {
constexpr ShiftFlags ctrl = 0x01;
constexpr ShiftFlags alt = 0x02;
constexpr ShiftFlags leftShift = 0x04;
constexpr ShiftFlags rightShift = 0x08;
constexpr ShiftFlags extended = 0x10;  // a prefixed (E0h/E1h) key is held
constexpr ShiftFlags shift = 0x20;     // either Shift key is held
}  // namespace shiftFlag

using rec::breakKeyCodeSize;

// The break key as stored in the record: shift flags, then either a plain
// make code followed by zeros or a zero-terminated prefixed sequence.
struct BreakKeyState {
    ShiftFlags breakKeyShift = 0;
    std::array<std::uint8_t, breakKeyCodeSize> breakKeyCode{};
};

// A name text: one length byte, then the characters, no terminator.
using CountedText = const std::uint8_t*;

template <Literal L>
inline constexpr std::array<std::uint8_t, decltype(L)::length + 1> countedText = [] {
    std::array<std::uint8_t, decltype(L)::length + 1> a{};
    a[0] = static_cast<std::uint8_t>(decltype(L)::length);
    for (std::size_t i = 0; i < decltype(L)::length; ++i) {
        a[i + 1] = static_cast<std::uint8_t>(L.chars[i]);
    }
    return a;
}();

template <Literal L>
inline constexpr CountedText keyName = countedText<L>.data();

// ScanNameTable entries that have no name of their own but are written as
// "0x" and two hex digits. Entries that write nothing at all are nullptr.
inline constexpr std::uint8_t unnamedKeyMarker[1] = {0};
inline constexpr CountedText unnamedKey = unnamedKeyMarker;

constexpr std::size_t scanNameCount = 128;
extern const std::array<CountedText, scanNameCount> ScanNameTable;

// What the capture does when a prefixed sequence is complete; `none` only
// on the terminating entry.
enum class SeqAction : std::uint8_t { none, setExtended, clearExtended, passOn, ignore };

struct PrefixSeqEntry {
    std::array<std::uint8_t, breakKeyCodeSize> sequence{};  // zero-filled
    SeqAction action = SeqAction::none;
    CountedText name = nullptr;
};

// In ascending byte order, followed by one all-zero terminating entry.
constexpr std::size_t prefixSeqCount = 36;
extern const std::array<PrefixSeqEntry, prefixSeqCount + 1> PrefixSeqTable;

// The first entry whose sequence equals `sequence` up to and including its
// zero terminator; the terminating entry when none does. Reads no further
// than breakKeyCodeSize bytes of `sequence`.
const PrefixSeqEntry& findPrefixSeq(const std::uint8_t* sequence);

// The longest name: "Ctrl+Alt+Shift+" and a 12-character key name.
constexpr std::size_t keyNameMax = 27;

// Appends the name of a break key at destination (no terminator) and returns
// the position after its last character. `scan` is read only when
// shiftByte lacks the extended flag, `sequence` only when it has it.
char* formatKeyName(ShiftFlags shiftByte, std::uint8_t scan, const std::uint8_t* sequence,
                    char* destination);

}  // namespace kqv
