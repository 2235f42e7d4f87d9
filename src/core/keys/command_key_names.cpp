/*
 * Names the command keys and checks, at compile time, the tables and built-in key sets that use
 * them. A key code with a zero low byte is named by its high byte as an index into
 * ExtendedKeyNames; any other code is looked up in ControlKeyNames, an ascending list closed by
 * key::endOfList. nameOf serves both the static_asserts and commandKeyName at run time.
 * CommandLabels holds each command's label, padded to commandLabelWidth.
 */
#include "core/keys/command_key_names.h"

#include "core/text/fixed_text.h"

namespace kqv {

// Built by a lambda at compile time; a slot left null has no name, and nameOf returns null for it.
constexpr std::array<const char*, extendedKeyCount> ExtendedKeyNames = [] {
    std::array<const char*, extendedKeyCount> t{};
    t[0x01] = "Alt+Esc";
    t[0x0E] = "Alt+Bksp";
    t[0x0F] = "Shift+Tab";
    t[0x10] = "Alt+Q";
    t[0x11] = "Alt+W";
    t[0x12] = "Alt+E";
    t[0x13] = "Alt+R";
    t[0x14] = "Alt+T";
    t[0x15] = "Alt+Y";
    t[0x16] = "Alt+U";
    t[0x17] = "Alt+I";
    t[0x18] = "Alt+O";
    t[0x19] = "Alt+P";
    t[0x1A] = "Alt+[";
    t[0x1B] = "Alt+]";
    t[0x1C] = "Alt+Enter";
    t[0x1E] = "Alt+A";
    t[0x1F] = "Alt+S";
    t[0x20] = "Alt+D";
    t[0x21] = "Alt+F";
    t[0x22] = "Alt+G";
    t[0x23] = "Alt+H";
    t[0x24] = "Alt+J";
    t[0x25] = "Alt+K";
    t[0x26] = "Alt+L";
    t[0x27] = "Alt+;";
    t[0x28] = "Alt+'";
    t[0x29] = "Alt+`";
    t[0x2B] = "Alt+\\";
    t[0x2C] = "Alt+Z";
    t[0x2D] = "Alt+X";
    t[0x2E] = "Alt+C";
    t[0x2F] = "Alt+V";
    t[0x30] = "Alt+B";
    t[0x31] = "Alt+N";
    t[0x32] = "Alt+M";
    t[0x33] = "Alt+,";
    t[0x34] = "Alt+.";
    t[0x35] = "Alt+/";
    t[0x37] = "Alt+K*";
    t[0x3B] = "F1";
    t[0x3C] = "F2";
    t[0x3D] = "F3";
    t[0x3E] = "F4";
    t[0x3F] = "F5";
    t[0x40] = "F6";
    t[0x41] = "F7";
    t[0x42] = "F8";
    t[0x43] = "F9";
    t[0x44] = "F10";
    t[0x4A] = "Alt+K-";
    t[0x4E] = "Alt+K+";
    t[0x54] = "Shift+F1";
    t[0x55] = "Shift+F2";
    t[0x56] = "Shift+F3";
    t[0x57] = "Shift+F4";
    t[0x58] = "Shift+F5";
    t[0x59] = "Shift+F6";
    t[0x5A] = "Shift+F7";
    t[0x5B] = "Shift+F8";
    t[0x5C] = "Shift+F9";
    t[0x5D] = "Shift+F10";
    t[0x5E] = "Ctrl+F1";
    t[0x5F] = "Ctrl+F2";
    t[0x60] = "Ctrl+F3";
    t[0x61] = "Ctrl+F4";
    t[0x62] = "Ctrl+F5";
    t[0x63] = "Ctrl+F6";
    t[0x64] = "Ctrl+F7";
    t[0x65] = "Ctrl+F8";
    t[0x66] = "Ctrl+F9";
    t[0x67] = "Ctrl+F10";
    t[0x68] = "Alt+F1";
    t[0x69] = "Alt+F2";
    t[0x6A] = "Alt+F3";
    t[0x6B] = "Alt+F4";
    t[0x6C] = "Alt+F5";
    t[0x6D] = "Alt+F6";
    t[0x6E] = "Alt+F7";
    t[0x6F] = "Alt+F8";
    t[0x70] = "Alt+F9";
    t[0x71] = "Alt+F10";
    t[0x72] = "^PrtSc";
    t[0x73] = "^Left";
    t[0x74] = "^Right";
    t[0x75] = "^End";
    t[0x76] = "^PgDn";
    t[0x77] = "^Home";
    t[0x78] = "Alt+1";
    t[0x79] = "Alt+2";
    t[0x7A] = "Alt+3";
    t[0x7B] = "Alt+4";
    t[0x7C] = "Alt+5";
    t[0x7D] = "Alt+6";
    t[0x7E] = "Alt+7";
    t[0x7F] = "Alt+8";
    t[0x80] = "Alt+9";
    t[0x81] = "Alt+0";
    t[0x82] = "Alt+-";
    t[0x83] = "Alt+=";
    t[0x84] = "^PgUp";
    t[0x85] = "F11";
    t[0x86] = "F12";
    t[0x87] = "Shft+F11";
    t[0x88] = "Shft+F12";
    t[0x89] = "Ctrl+F11";
    t[0x8A] = "Ctrl+F12";
    t[0x8B] = "Alt+F11";
    t[0x8C] = "Alt+F12";
    t[0x8D] = "Ctrl+K8";
    t[0x8E] = "Ctrl+K-";
    t[0x8F] = "Ctrl+K5";
    t[0x90] = "Ctrl+K+";
    t[0x91] = "Ctrl+K2";
    t[0x92] = "Ctrl+K0";
    t[0x93] = "Ctrl+K.";
    t[0x94] = "Ctrl+Tab";
    t[0x95] = "Ctrl+K/";
    t[0x96] = "Ctrl+K*";
    t[0x97] = "Alt+Home";
    t[0x98] = "Alt+Up";
    t[0x99] = "Alt+PgUp";
    t[0x9B] = "Alt+Left";
    t[0x9D] = "Alt+Right";
    // The keyboard gives Alt+End as 9Fh; 9Eh keeps the name it has always
    // had, since a stored record may hold it.
    t[0x9E] = "Alt+End";
    t[0x9F] = "Alt+End";
    t[0xA0] = "Alt+Down";
    t[0xA1] = "Alt+PgDn";
    t[0xA2] = "Alt+Ins";
    t[0xA3] = "Alt+Del";
    t[0xA4] = "Alt+K/";
    t[0xA5] = "Alt+Tab";
    t[0xA6] = "Alt+KEnter";
    return t;
}();

// The extra slot holds the endOfList marker that ends nameOf's scan.
constexpr std::array<ControlKeyName, controlKeyCount + 1> ControlKeyNames = {{
    {0x0001, "Ctrl-A"}, {0x0002, "Ctrl-B"}, {0x0003, "Ctrl-C"}, {0x0004, "Ctrl-D"},
    {0x0005, "Ctrl-E"}, {0x0006, "Ctrl-F"}, {0x0007, "Ctrl-G"}, {0x0009, "Tab"},
    {0x000A, "Ctrl-J"}, {0x000B, "Ctrl-K"}, {0x000C, "Ctrl-L"}, {0x000E, "Ctrl-N"},
    {0x000F, "Ctrl-O"}, {0x0010, "Ctrl-P"}, {0x0011, "Ctrl-Q"}, {0x0012, "Ctrl-R"},
    {0x0013, "Ctrl-S"}, {0x0014, "Ctrl-T"}, {0x0015, "Ctrl-U"}, {0x0016, "Ctrl-V"},
    {0x0017, "Ctrl-W"}, {0x0018, "Ctrl-X"}, {0x0019, "Ctrl-Y"}, {0x001A, "Ctrl-Z"},
    {0x001C, "Ctrl-\\"}, {0x001D, "Ctrl-]"}, {0x001E, "Ctrl-6"}, {0x001F, "Ctrl--"},
    {key::endOfList, nullptr},
}};

namespace {

// A strlen usable in constant expressions, so names can be measured inside static_assert.
constexpr std::size_t textLength(const char* s) {
    std::size_t n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return n;
}

// Example: 3B00h has a zero low byte, so scan 3Bh gives "F1"; 0009h is found in the list as "Tab".
// 0000h indexes slot 0, which is null.
constexpr const char* nameOf(KeyCode code) {
    if ((code & 0x00FF) == 0) {
        const std::size_t scan = code >> 8;
        return scan < extendedKeyCount ? ExtendedKeyNames[scan] : nullptr;
    }
    for (const ControlKeyName* c = ControlKeyNames.data(); c->code != key::endOfList; ++c) {
        if (c->code == code) {
            return c->name;
        }
    }
    return nullptr;
}

// Every name fits the value field; the character keys come in ascending
// order and only the last entry ends the list.
constexpr bool namesWellFormed() {
    // The extended table must hold exactly 133 names, so adding or removing one means changing
    // that count as well.
    std::size_t named = 0;
    for (const char* name : ExtendedKeyNames) {
        if (name != nullptr) {
            ++named;
            if (textLength(name) == 0 || textLength(name) > commandKeyNameMax) {
                return false;
            }
        }
    }
    for (std::size_t i = 0; i < controlKeyCount; ++i) {
        const ControlKeyName& c = ControlKeyNames[i];
        // Character-key codes must have a zero high byte, or nameOf would send them to the
        // extended table.
        if (c.code == key::endOfList || (c.code & 0xFF00) != 0 || isReserved(c.code) ||
            textLength(c.name) > commandKeyNameMax) {
            return false;
        }
        // Strictly ascending, which also rules out duplicate codes.
        if (i > 0 && ControlKeyNames[i - 1].code >= c.code) {
            return false;
        }
    }
    return named == 133 && ControlKeyNames[controlKeyCount].code == key::endOfList;
}
static_assert(namesWellFormed());

// A built-in set holds only keys a command may take, each once.
constexpr bool validSet(const CommandKeySet& set) {
    // Each key must be allowed and named, and none may repeat an earlier one; a pairwise scan is
    // enough for commandCount keys.
    for (std::size_t i = 0; i < commandCount; ++i) {
        if (isReserved(set[i]) || nameOf(set[i]) == nullptr) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (set[j] == set[i]) {
                return false;
            }
        }
    }
    return true;
}
// A default set with a reserved, unnamed or repeated key fails the build.
static_assert(validSet(keySetA) && validSet(keySetB));

}  // namespace

// Returns null for a code with no name.
const char* commandKeyName(KeyCode code) { return nameOf(code); }

// paddedText pads each label to commandLabelWidth; a label beyond commandCount fails to compile.
constexpr std::array<const char*, commandCount> CommandLabels = {
    paddedText<"Toggle Swapping", commandLabelWidth>.data(),
    paddedText<"Replay Command", commandLabelWidth>.data(),
    paddedText<"View Output Screen", commandLabelWidth>.data(),
    paddedText<"Run", commandLabelWidth>.data(),
    paddedText<"Trace", commandLabelWidth>.data(),
    paddedText<"Proceed", commandLabelWidth>.data(),
    paddedText<"Expand Window", commandLabelWidth>.data(),
    paddedText<"Shrink Window", commandLabelWidth>.data(),
    paddedText<"Origin", commandLabelWidth>.data(),
    paddedText<"New CS:IP", commandLabelWidth>.data(),
    paddedText<"NOP Instruction", commandLabelWidth>.data(),
    paddedText<"Cursor to Top", commandLabelWidth>.data(),
    paddedText<"Cursor to Bottom", commandLabelWidth>.data(),
    paddedText<"Byte Adjust Down", commandLabelWidth>.data(),
    paddedText<"Byte Adjust Up", commandLabelWidth>.data(),
    paddedText<"Toggle Horiz. Regs", commandLabelWidth>.data(),
    paddedText<"Toggle Vert. Regs", commandLabelWidth>.data(),
    paddedText<"Toggle Breakpoint", commandLabelWidth>.data(),
    paddedText<"Change Window", commandLabelWidth>.data(),
    paddedText<"Go To Cursor", commandLabelWidth>.data(),
    paddedText<"Help", commandLabelWidth>.data(),
    paddedText<"Next Topic Link", commandLabelWidth>.data(),
    paddedText<"Next Topic", commandLabelWidth>.data(),
    paddedText<"Previous Topic", commandLabelWidth>.data(),
    paddedText<"Seq. Next Topic", commandLabelWidth>.data(),
    paddedText<"Seq. Previous Topic", commandLabelWidth>.data(),
};

}  // namespace kqv
