/*
 * Turns a break key as the record stores it (shift flags plus either a plain scan code or a
 * prefixed byte sequence) into the text the pages show. Plain codes are named by ScanNameTable,
 * built at compile time; prefixed sequences are looked up in PrefixSeqTable, whose order and
 * terminators a static_assert checks. formatKeyName writes the modifier prefixes first and then
 * uses the extended flag to pick its name source, with findPrefixSeq doing the table lookup.
 */
#include "core/keys/key_names.h"
#include "core/text/hex_digits.h"

namespace kqv {

namespace {

// One Break name serves both the plain Ctrl+0x46 case in formatKeyName and the prefixed entry of
// PrefixSeqTable, so the two spellings cannot drift apart.
constexpr CountedText breakName = keyName<"Break">;

// The table starts value-initialised, so every code not assigned below (0x00, 0x1D, 0x2A, 0x36 and
// 0x38) stays nullptr. For those codes formatKeyName writes only the modifiers.
constexpr std::array<CountedText, scanNameCount> makeScanNames() {
    std::array<CountedText, scanNameCount> t{};
    t[0x01] = keyName<"Escape">;
    t[0x02] = keyName<"1">;
    t[0x03] = keyName<"2">;
    t[0x04] = keyName<"3">;
    t[0x05] = keyName<"4">;
    t[0x06] = keyName<"5">;
    t[0x07] = keyName<"6">;
    t[0x08] = keyName<"7">;
    t[0x09] = keyName<"8">;
    t[0x0A] = keyName<"9">;
    t[0x0B] = keyName<"0">;
    t[0x0C] = keyName<"-">;
    t[0x0D] = keyName<"=">;
    t[0x0E] = keyName<"BackSpace">;
    t[0x0F] = keyName<"Tab">;
    t[0x10] = keyName<"Q">;
    t[0x11] = keyName<"W">;
    t[0x12] = keyName<"E">;
    t[0x13] = keyName<"R">;
    t[0x14] = keyName<"T">;
    t[0x15] = keyName<"Y">;
    t[0x16] = keyName<"U">;
    t[0x17] = keyName<"I">;
    t[0x18] = keyName<"O">;
    t[0x19] = keyName<"P">;
    t[0x1A] = keyName<"[">;
    t[0x1B] = keyName<"]">;
    t[0x1C] = keyName<"Enter">;
    t[0x1E] = keyName<"A">;
    t[0x1F] = keyName<"S">;
    t[0x20] = keyName<"D">;
    t[0x21] = keyName<"F">;
    t[0x22] = keyName<"G">;
    t[0x23] = keyName<"H">;
    t[0x24] = keyName<"J">;
    t[0x25] = keyName<"K">;
    t[0x26] = keyName<"L">;
    t[0x27] = keyName<";">;
    t[0x28] = keyName<"'">;
    t[0x29] = keyName<"`">;
    t[0x2B] = keyName<"\\">;
    t[0x2C] = keyName<"Z">;
    t[0x2D] = keyName<"X">;
    t[0x2E] = keyName<"C">;
    t[0x2F] = keyName<"V">;
    t[0x30] = keyName<"B">;
    t[0x31] = keyName<"N">;
    t[0x32] = keyName<"M">;
    t[0x33] = keyName<",">;
    t[0x34] = keyName<".">;
    t[0x35] = keyName<"/">;
    t[0x37] = keyName<"Keypad *">;
    t[0x39] = keyName<"Space">;
    t[0x3A] = keyName<"CapsLock">;
    t[0x3B] = keyName<"F1">;
    t[0x3C] = keyName<"F2">;
    t[0x3D] = keyName<"F3">;
    t[0x3E] = keyName<"F4">;
    t[0x3F] = keyName<"F5">;
    t[0x40] = keyName<"F6">;
    t[0x41] = keyName<"F7">;
    t[0x42] = keyName<"F8">;
    t[0x43] = keyName<"F9">;
    t[0x44] = keyName<"F10">;
    t[0x45] = keyName<"NumLock">;
    t[0x46] = keyName<"ScrollLock">;
    t[0x47] = keyName<"Keypad 7">;
    t[0x48] = keyName<"Keypad 8">;
    t[0x49] = keyName<"Keypad 9">;
    t[0x4A] = keyName<"Keypad -">;
    t[0x4B] = keyName<"Keypad 4">;
    t[0x4C] = keyName<"Keypad 5">;
    t[0x4D] = keyName<"Keypad 6">;
    t[0x4E] = keyName<"Keypad +">;
    t[0x4F] = keyName<"Keypad 1">;
    t[0x50] = keyName<"Keypad 2">;
    t[0x51] = keyName<"Keypad 3">;
    t[0x52] = keyName<"Keypad 0">;
    t[0x53] = keyName<"KeyPad .">;
    t[0x54] = keyName<"SysRq">;
    // Codes from 0x55 to the end of the table have no name of their own and are written as their
    // hex number instead of as nothing.
    for (std::size_t code = 0x55; code < scanNameCount; ++code) {
        t[code] = unnamedKey;
    }
    return t;
}

// Builds a two-byte sequence whose trailing zeros end it for findPrefixSeq and fill the field so
// that entries compare cleanly in wellFormed. A null name means a match writes no key name.
constexpr PrefixSeqEntry seq(std::uint8_t a, std::uint8_t b, SeqAction action,
                             CountedText name = nullptr) {
    return PrefixSeqEntry{{a, b, 0, 0, 0, 0, 0}, action, name};
}

using enum SeqAction;

}  // namespace

constexpr std::array<CountedText, scanNameCount> ScanNameTable = makeScanNames();

// Sequences that name a key, their release sequences, the right-hand Ctrl
// and Alt (decoded as the plain keys) and the fake Shift codes (dropped).
constexpr std::array<PrefixSeqEntry, prefixSeqCount + 1> PrefixSeqTable = {{
    seq(0xE0, 0x1C, setExtended, keyName<"Keypad Enter">),
    seq(0xE0, 0x1D, passOn),
    seq(0xE0, 0x2A, ignore),
    seq(0xE0, 0x35, setExtended, keyName<"Keypad /">),
    seq(0xE0, 0x36, ignore),
    seq(0xE0, 0x37, setExtended, keyName<"PrintScreen">),
    seq(0xE0, 0x38, passOn),
    PrefixSeqEntry{{0xE0, 0x46, 0xE0, 0xC6, 0, 0, 0}, setExtended, breakName},
    seq(0xE0, 0x47, setExtended, keyName<"Home">),
    seq(0xE0, 0x48, setExtended, keyName<"Up">),
    seq(0xE0, 0x49, setExtended, keyName<"PgUp">),
    seq(0xE0, 0x4B, setExtended, keyName<"Left">),
    seq(0xE0, 0x4D, setExtended, keyName<"Right">),
    seq(0xE0, 0x4F, setExtended, keyName<"End">),
    seq(0xE0, 0x50, setExtended, keyName<"Down">),
    seq(0xE0, 0x51, setExtended, keyName<"PgDn">),
    seq(0xE0, 0x52, setExtended, keyName<"Insert">),
    seq(0xE0, 0x53, setExtended, keyName<"Delete">),
    seq(0xE0, 0x9C, clearExtended),
    seq(0xE0, 0x9D, passOn),
    seq(0xE0, 0xAA, ignore),
    seq(0xE0, 0xB5, clearExtended),
    seq(0xE0, 0xB6, ignore),
    seq(0xE0, 0xB7, clearExtended),
    seq(0xE0, 0xB8, passOn),
    seq(0xE0, 0xC7, clearExtended),
    seq(0xE0, 0xC8, clearExtended),
    seq(0xE0, 0xC9, clearExtended),
    seq(0xE0, 0xCB, clearExtended),
    seq(0xE0, 0xCD, clearExtended),
    seq(0xE0, 0xCF, clearExtended),
    seq(0xE0, 0xD0, clearExtended),
    seq(0xE0, 0xD1, clearExtended),
    seq(0xE0, 0xD2, clearExtended),
    seq(0xE0, 0xD3, clearExtended),
    PrefixSeqEntry{{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0}, setExtended, keyName<"Pause">},
    PrefixSeqEntry{},
}};

namespace {

// The capture's matcher walks the table in order and stops early, so the
// order matters; the last byte of every sequence field is its terminator.
constexpr bool wellFormed(const std::array<PrefixSeqEntry, prefixSeqCount + 1>& t) {
    // Every real entry needs a zero last byte, which bounds findPrefixSeq's scan, and an action,
    // since none marks only the terminator.
    for (std::size_t i = 0; i < prefixSeqCount; ++i) {
        if (t[i].sequence[breakKeyCodeSize - 1] != 0 || t[i].action == none) {
            return false;
        }
        // std::array's < compares bytes lexicographically, so requiring strictly ascending order
        // also rejects two entries with the same sequence.
        if (i > 0 && !(t[i - 1].sequence < t[i].sequence)) {
            return false;
        }
    }
    // The terminator must be all zero so that findPrefixSeq falls back to an entry with no action
    // and no name.
    const PrefixSeqEntry& last = t[prefixSeqCount];
    return last.sequence == std::array<std::uint8_t, breakKeyCodeSize>{} && last.action == none &&
           last.name == nullptr;
}
static_assert(wellFormed(PrefixSeqTable));

// Copies s without its terminator and returns the position after the last character, so calls
// chain; the destination must have room.
char* appendChars(char* d, const char* s) {
    while (*s != 0) {
        *d++ = *s++;
    }
    return d;
}

}  // namespace

// A mismatch moves on to the next entry. Reaching the entry's zero byte with every earlier byte
// equal means `sequence` ended there too, so {0xE0, 0x48, 0} returns the Up entry while {0xE0,
// 0x48, 0x12} matches none. A sequence whose first byte is zero matches the terminating entry
// itself.
const PrefixSeqEntry& findPrefixSeq(const std::uint8_t* sequence) {
    for (const PrefixSeqEntry& entry : PrefixSeqTable) {
        // Every entry's last byte is zero, so the comparison ends within the
        // field even when `sequence` carries no terminator of its own.
        for (std::size_t i = 0; i < breakKeyCodeSize; ++i) {
            if (entry.sequence[i] != sequence[i]) {
                break;
            }
            if (entry.sequence[i] == 0) {
                return entry;
            }
        }
    }
    // This is the same terminating entry that a zero-led sequence returns, so callers only need to
    // test for its none action or null name.
    return PrefixSeqTable[prefixSeqCount];
}

// Modifiers are written in the fixed order Ctrl, Alt, Shift. Only the combined shift flag is read,
// not leftShift or rightShift. Flags 0x21 with scan 0x1E give "Ctrl+Shift+A".
char* formatKeyName(ShiftFlags shiftByte, std::uint8_t scan, const std::uint8_t* sequence,
                    char* destination) {
    char* d = destination;
    if (shiftByte & shiftFlag::ctrl) {
        d = appendChars(d, "Ctrl+");
    }
    if (shiftByte & shiftFlag::alt) {
        d = appendChars(d, "Alt+");
    }
    if (shiftByte & shiftFlag::shift) {
        d = appendChars(d, "Shift+");
    }

    CountedText name;
    // An extended key is named from its sequence alone; an unmatched sequence yields the
    // terminator's null name, so only the modifiers are written.
    if (shiftByte & shiftFlag::extended) {
        name = findPrefixSeq(sequence).name;
    } else if (scan == 0x46 && (shiftByte & shiftFlag::ctrl)) {
        name = breakName;
    } else if (scan < scanNameCount) {
        name = ScanNameTable[scan];
    } else {
        // Only a foreign record holds a plain code this high; show its number.
        name = unnamedKey;
    }

    // unnamedKey is recognised by its address, not its contents; it is written as "0x" and the
    // scan code in two hex digits.
    if (name == unnamedKey) {
        *d++ = '0';
        *d++ = 'x';
        *d++ = hexDigit(scan >> 4);
        *d++ = hexDigit(scan);
    } else if (name != nullptr) {
        // name[0] is the length and the characters follow without a terminator. Terminating the
        // output and supplying keyNameMax bytes are left to the caller.
        for (std::uint8_t i = 0; i < name[0]; ++i) {
            *d++ = static_cast<char>(name[i + 1]);
        }
    }
    return d;
}

}  // namespace kqv
