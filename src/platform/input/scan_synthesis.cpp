/*
 * Turns a BIOS key code into the set-1 bytes of a complete key stroke. pcStrokeOf finds the PC key
 * and modifiers behind a code in one of two compile-time tables: characters for codes below 80h,
 * and extendedKeys indexed by the scan-code high byte. synthesiseKey adds any held modifiers, or
 * uses a known keypad key in place of the lookup, then writes the modifier makes, the key's make
 * and break, and the modifier breaks. strokesConsistent and the static_asserts check at build time
 * that every entry is a valid make code and that no two codes map to the same stroke.
 */
#include "platform/input/scan_synthesis.h"

#include <array>

#include "platform/input/key_decoder.h"

namespace kqv::platform {

namespace {

constexpr std::uint8_t S = PcStroke::shift;
constexpr std::uint8_t C = PcStroke::ctrl;
constexpr std::uint8_t A = PcStroke::alt;

constexpr PcStroke key(int make, std::uint8_t mods = 0) { return {static_cast<std::uint8_t>(make), false, mods}; }
constexpr PcStroke grey(int make, std::uint8_t mods = 0) { return {static_cast<std::uint8_t>(make), true, mods}; }

// Key codes below 80h: characters and control characters.
constexpr std::array<PcStroke, 128> characters = [] {
    std::array<PcStroke, 128> t{};
    // Gives each plain character the make code of its position from first, and the shifted
    // character at the same position that make with Shift: '2' and '@' both get 0x03, '@' with S.
    auto row = [&t](const char* plain, const char* shifted, int first) {
        for (int i = 0; plain[i] != 0; ++i) {
            t[static_cast<unsigned char>(plain[i])] = key(first + i);
            t[static_cast<unsigned char>(shifted[i])] = key(first + i, S);
        }
    };
    row("1234567890-=", "!@#$%^&*()_+", 0x02);
    row("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
    row("asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E);
    row("\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B);
    t[' '] = key(0x39);
    // Control characters 1-26 become Ctrl with the matching letter's key, read from the rows just
    // filled, so this loop must come after them: 0x03 is Ctrl with make 0x2E.
    for (int c = 1; c <= 26; ++c) {
        t[c] = key(t['a' + c - 1].make, C);
    }
    // The control characters that are keys of their own, or Ctrl with a
    // key other than a letter.
    t[0x08] = key(0x0E);
    t[0x09] = key(0x0F);
    t[0x0A] = key(0x1C, C);
    t[0x0D] = key(0x1C);
    t[0x1B] = key(0x01);
    t[0x1C] = key(0x2B, C);
    t[0x1D] = key(0x1B, C);
    t[0x1E] = key(0x07, C);
    t[0x1F] = key(0x0C, C);
    t[0x7F] = key(0x0E, C);
    return t;
}();

// Key codes from 100h: the scan code in the high byte, no character.
constexpr std::array<PcStroke, 256> extendedKeys = [] {
    // Indexed by the key code's high byte. Unset entries keep make 0 and give no stroke.
    std::array<PcStroke, 256> t{};
    // Alt with a character key gives that key's own scan code.
    for (int s : {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1E, 0x1F, 0x20,
                  0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30,
                  0x31, 0x32, 0x33, 0x34, 0x35}) {
        // For these codes the high byte is the key's own make code, so the stroke is that key with
        // Alt.
        t[s] = key(s, A);
    }
    t[0x01] = key(0x01, A);
    t[0x03] = key(0x03, C);
    t[0x0E] = key(0x0E, A);
    t[0x0F] = key(0x0F, S);
    t[0x1C] = key(0x1C, A);
    t[0x37] = key(0x37, A);
    t[0x4A] = key(0x4A, A);
    t[0x4E] = key(0x4E, A);
    // For F3 (i = 2), codes 0x3D, 0x56, 0x60 and 0x6A all map to make 0x3D, with no modifier,
    // Shift, Ctrl and Alt respectively.
    for (int i = 0; i < 10; ++i) {
        t[0x3B + i] = key(0x3B + i);
        t[0x54 + i] = key(0x3B + i, S);
        t[0x5E + i] = key(0x3B + i, C);
        t[0x68 + i] = key(0x3B + i, A);
    }
    for (int i = 0; i < 12; ++i) {
        // Alt with the digit row: code 0x78 is make 0x02 with Alt, up to 0x83, which is make 0x0D
        // with Alt.
        t[0x78 + i] = key(0x02 + i, A);
    }
    for (int i = 0; i < 2; ++i) {
        // F11 and F12 have makes 0x57 and 0x58, and their codes alternate by modifier, as in the
        // key-code tables.
        t[0x85 + i] = key(0x57 + i);
        t[0x87 + i] = key(0x57 + i, S);
        t[0x89 + i] = key(0x57 + i, C);
        t[0x8B + i] = key(0x57 + i, A);
    }
    // The grey cursor block: plain, with Ctrl, with Alt.
    struct Cursor {
        int make, ctrl, alt;
    };
    for (const Cursor& c : {Cursor{0x47, 0x77, 0x97}, Cursor{0x48, 0x8D, 0x98}, Cursor{0x49, 0x84, 0x99},
                            Cursor{0x4B, 0x73, 0x9B}, Cursor{0x4D, 0x74, 0x9D}, Cursor{0x4F, 0x75, 0x9F},
                            Cursor{0x50, 0x91, 0xA0}, Cursor{0x51, 0x76, 0xA1}, Cursor{0x52, 0x92, 0xA2},
                            Cursor{0x53, 0x93, 0xA3}}) {
        // Each cursor key gets three codes, all grey with the same make. Shift has no code of its
        // own here, so it can only arrive through held.
        t[c.make] = grey(c.make);
        t[c.ctrl] = grey(c.make, C);
        t[c.alt] = grey(c.make, A);
    }
    // The keypad's operators and centre key, and Tab.
    t[0x8E] = key(0x4A, C);
    t[0x8F] = key(0x4C, C);
    t[0x90] = key(0x4E, C);
    t[0x95] = grey(0x35, C);
    t[0x96] = key(0x37, C);
    t[0xA4] = grey(0x35, A);
    t[0xA6] = grey(0x1C, A);
    t[0x94] = key(0x0F, C);
    t[0xA5] = key(0x0F, A);
    return t;
}();

// Every stroke is a make code of the keyboard, and no two key codes are
// the same stroke.
constexpr bool validStroke(const PcStroke& s) { return s.make == 0 || (s.make < 0x59 && s.mods <= 7); }

// Entries with make 0 never match, so the empty slots do not count as duplicates.
constexpr bool sameStroke(const PcStroke& a, const PcStroke& b) {
    return a.make != 0 && a.make == b.make && a.grey == b.grey && a.mods == b.mods;
}

constexpr bool strokesConsistent() {
    // Both tables are copied into one array so the pairwise check compares codes across the two
    // tables as well as within each.
    PcStroke all[128 + 256] = {};
    int n = 0;
    for (const PcStroke& s : characters) {
        all[n++] = s;
    }
    for (const PcStroke& s : extendedKeys) {
        all[n++] = s;
    }
    for (int i = 0; i < n; ++i) {
        if (!validStroke(all[i])) {
            return false;
        }
        for (int j = i + 1; j < n; ++j) {
            if (sameStroke(all[i], all[j])) {
                return false;
            }
        }
    }
    return true;
}
static_assert(strokesConsistent(), "a key stroke table entry is out of range or given twice");
static_assert(characters['A'].make == 0x1E && characters['A'].mods == S);
static_assert(extendedKeys[0x62].make == 0x3F && extendedKeys[0x62].mods == C);  // Ctrl+F5
static_assert(PcStroke::shift == KeyDecoder::heldShift && PcStroke::ctrl == KeyDecoder::heldCtrl &&
              PcStroke::alt == KeyDecoder::heldAlt);

}  // namespace

PcStroke pcStrokeOf(KeyCode k) {
    // Codes below 80h are characters, and their high byte is zero.
    if (k < 0x80) {
        return characters[k];
    }
    if ((k & 0xFF) != 0) {
        return {};  // a code page 437 character: no key of its own
    }
    // What is left has a zero low byte and is looked up by its high byte: 0x4800 gives
    // extendedKeys[0x48].
    return extendedKeys[k >> 8];
}

bool synthesiseKey(KeyCode k, ScanScript& out, std::uint8_t held, keys::PadKey pad) {
    out.count = 0;
    // A keypad key given in pad replaces the table lookup and has no modifiers of its own, so a
    // keypad '5' becomes make 0x4C instead of the digit row's 0x06.
    PcStroke s = pad.make != 0 ? PcStroke{pad.make, pad.grey, 0} : pcStrokeOf(k);
    // k == 0 gives no stroke even when pad names a key.
    if (s.make == 0 || k == 0) {
        return false;
    }
    // Held bits other than Shift, Ctrl and Alt are masked off. Bits the stroke already has stay
    // set, so Shift held with 'A' still gives a single Shift.
    s.mods = static_cast<std::uint8_t>(s.mods | (held & (PcStroke::shift | PcStroke::ctrl | PcStroke::alt)));
    // Modifiers go down in the order Ctrl, Alt, Shift and come up in reverse, so a stroke is at
    // most 3 + 2 + 2 + 3 = 10 bytes, within capacity.
    if ((s.mods & PcStroke::ctrl) != 0) {
        out.add(set1::ctrl);
    }
    if ((s.mods & PcStroke::alt) != 0) {
        out.add(set1::alt);
    }
    if ((s.mods & PcStroke::shift) != 0) {
        out.add(set1::leftShift);
    }
    // A grey key's make and break each get their own E0h: grey Up with Shift held gives 2A E0 48
    // E0 C8 AA.
    if (s.grey) {
        out.add(set1::extended);
    }
    out.add(s.make);
    if (s.grey) {
        out.add(set1::extended);
    }
    out.add(static_cast<std::uint8_t>(s.make | set1::released));
    if ((s.mods & PcStroke::shift) != 0) {
        out.add(set1::leftShift | set1::released);
    }
    if ((s.mods & PcStroke::alt) != 0) {
        out.add(set1::alt | set1::released);
    }
    if ((s.mods & PcStroke::ctrl) != 0) {
        out.add(set1::ctrl | set1::released);
    }
    return true;
}

}  // namespace kqv::platform
