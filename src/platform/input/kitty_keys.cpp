/*
 * Turns kitty keyboard protocol key events into PC set-1 scan-code bytes. pcKeyOf looks up an
 * event's number and final byte in compile-time tables of lock, keypad, modifier, character and
 * tilde keys. Translator::feed passes each byte to its CsiReader; when a sequence completes, event
 * reads the key, modifiers and event type and queues make or break bytes, with multi-byte forms
 * for Pause and PrintScreen. Plain-text bytes become a whole stroke through synthesiseKey.
 * QueryReply reads the start-up answers with its own reader, and static_asserts check the tables
 * against the protocol's ranges and the set-1 range when the code is built.
 */
#include "platform/input/kitty_keys.h"

#include <array>

#include "platform/input/scan_synthesis.h"

namespace kqv::platform::kitty {

namespace {

// The protocol's numbers for keys without a character.
constexpr std::uint32_t capsLock = 57358;
constexpr std::uint32_t firstKeypad = 57399;  // keypad 0 .. keypad begin (57427)
constexpr std::uint32_t firstModifier = 57441;  // left Shift .. ISO level 5 shift (57454)

constexpr PcKey plain(int make) { return {static_cast<std::uint8_t>(make), false}; }
constexpr PcKey grey(int make) { return {static_cast<std::uint8_t>(make), true}; }

// Caps Lock, Scroll Lock, Num Lock, PrintScreen, Pause, Menu.
constexpr std::array<PcKey, 6> locks = {plain(0x3A), plain(0x46), plain(0x45), plain(printScreenKey),
                                        plain(pauseKey), grey(0x5D)};

// Keypad 0-9, decimal, divide, multiply, subtract, add, enter, equal,
// separator, left, right, up, down, page up, page down, home, end, insert,
// delete, begin.
constexpr std::array<PcKey, 29> keypad = {
    plain(0x52), plain(0x4F), plain(0x50), plain(0x51), plain(0x4B), plain(0x4C), plain(0x4D), plain(0x47),
    plain(0x48), plain(0x49), plain(0x53), grey(0x35),  plain(0x37), plain(0x4A), plain(0x4E), grey(0x1C),
    PcKey{},     PcKey{},     plain(0x4B), plain(0x4D), plain(0x48), plain(0x50), plain(0x49), plain(0x51),
    plain(0x47), plain(0x4F), plain(0x52), plain(0x53), plain(0x4C)};

// Left Shift, Ctrl, Alt, Super, Hyper, Meta; right Shift, Ctrl, Alt, Super,
// Hyper, Meta; ISO level 3 shift (AltGr), level 5 shift.
constexpr std::array<PcKey, 14> modifiers = {plain(0x2A), plain(0x1D), plain(0x38), grey(0x5B), PcKey{},
                                             PcKey{},     plain(0x36), grey(0x1D),  grey(0x38), grey(0x5C),
                                             PcKey{},     PcKey{},     grey(0x38),  PcKey{}};

// Unshifted characters of the US layout, as the protocol reports them.
constexpr std::array<PcKey, 128> characters = [] {
    // Unset entries, among them uppercase letters and shifted symbols, keep make 0 and give no PC
    // key.
    std::array<PcKey, 128> t{};
    auto row = [&t](const char* keys, int first) {
        for (int i = 0; keys[i] != 0; ++i) {
            t[static_cast<unsigned char>(keys[i])] = plain(first + i);
        }
    };
    // row gives consecutive make codes: '1' is 0x02, '=' is 0x0D (0x02 + 11), 'q' is 0x10.
    row("1234567890-=", 0x02);
    row("qwertyuiop[]", 0x10);
    row("asdfghjkl;'`", 0x1E);
    row("\\zxcvbnm,./", 0x2B);
    t[' '] = plain(0x39);
    t[0x1B] = plain(0x01);
    t[0x0D] = plain(0x1C);
    t[0x09] = plain(0x0F);
    // 0x7F and 0x08 both give make 0x0E, whichever of the two a terminal reports.
    t[0x7F] = plain(0x0E);
    t[0x08] = plain(0x0E);
    return t;
}();

// CSI number ~ keys.
constexpr std::array<PcKey, 25> tildeKeys = [] {
    // Indexed by the number before '~'. Numbers 0, 1, 4, 9, 10, 16 and 22 keep make 0.
    std::array<PcKey, 25> t{};
    t[2] = grey(0x52);
    t[3] = grey(0x53);
    t[5] = grey(0x49);
    t[6] = grey(0x51);
    t[7] = grey(0x47);
    t[8] = grey(0x4F);
    // F1-F5 are 11-15 and F6-F10 are 17-21, with 16 skipped, so number 17 gives make 0x40.
    for (int i = 0; i < 5; ++i) {
        t[11 + i] = plain(0x3B + i);  // F1-F5
        t[17 + i] = plain(0x40 + i);  // F6-F10
    }
    t[23] = plain(0x57);
    t[24] = plain(0x58);
    return t;
}();

// Each make code must be 0, below 0x5E, or one of pauseKey and printScreenKey, which event handles
// on their own paths; any other value fails the build.
constexpr bool keysValid() {
    auto ok = [](const PcKey& k) {
        return k.make == 0 || k.make < 0x5E || k.make == pauseKey || k.make == printScreenKey;
    };
    for (const PcKey& k : locks) {
        if (!ok(k)) return false;
    }
    for (const PcKey& k : keypad) {
        if (!ok(k)) return false;
    }
    for (const PcKey& k : modifiers) {
        if (!ok(k)) return false;
    }
    for (const PcKey& k : characters) {
        if (!ok(k)) return false;
    }
    for (const PcKey& k : tildeKeys) {
        if (!ok(k)) return false;
    }
    return true;
}
static_assert(keysValid(), "a kitty key maps to no set-1 make code");
static_assert(firstKeypad + keypad.size() - 1 == 57427, "keypad keys end with keypad begin");
static_assert(firstModifier + modifiers.size() - 1 == 57454, "modifier keys end with ISO level 5 shift");
// Left Ctrl (index 1) and right Ctrl (index 7) must both be set1::ctrl, with only the right one
// grey.
static_assert(modifiers[1].make == set1::ctrl && modifiers[7].make == set1::ctrl && modifiers[7].grey);

// Modifier bits of the protocol, after taking 1 off the field.
constexpr std::uint32_t modCtrl = 4;
constexpr std::uint32_t modAlt = 2;
constexpr std::uint32_t modShift = 1;

// Values of the event-type sub-field. event reads a missing sub-field as pressed.
enum Event : std::uint32_t { pressed = 1, repeated = 2, released = 3 };

}  // namespace

PcKey pcKeyOf(std::uint32_t number, std::uint8_t final) {
    switch (final) {
        case 'u':
            // The ranges are tried in turn: a character first, then lock, keypad and modifier
            // numbers. 57400 (firstKeypad + 1) gives keypad[1], make 0x4F, and a number outside
            // every range gives no key.
            if (number < characters.size()) {
                return characters[number];
            }
            if (number >= capsLock && number < capsLock + locks.size()) {
                return locks[number - capsLock];
            }
            if (number >= firstKeypad && number < firstKeypad + keypad.size()) {
                return keypad[number - firstKeypad];
            }
            if (number >= firstModifier && number < firstModifier + modifiers.size()) {
                return modifiers[number - firstModifier];
            }
            return {};
        case '~':
            // With '~', 57427 (keypad begin) is checked before the table and gives plain 0x4C, the
            // same as the keypad table's last entry.
            if (number == 57427) {
                return plain(0x4C);
            }
            return number < tildeKeys.size() ? tildeKeys[number] : PcKey{};
        // Letter finals ignore the number; the cursor block, Home and End are grey, while the
        // centre key and F1-F4 are not.
        case 'A': return grey(0x48);
        case 'B': return grey(0x50);
        case 'C': return grey(0x4D);
        case 'D': return grey(0x4B);
        case 'H': return grey(0x47);
        case 'F': return grey(0x4F);
        case 'E': return plain(0x4C);
        case 'P': return plain(0x3B);
        case 'Q': return plain(0x3C);
        case 'R': return plain(0x3D);
        case 'S': return plain(0x3E);
        default: return {};
    }
}

bool QueryReply::feed(std::uint8_t byte) {
    // Only replies marked '?' count: '?...u' sets supported_ and '?...c' ends the wait. complete_
    // is never cleared, so feed keeps returning true from then on.
    if (reader_.feed(byte) == CsiReader::Result::sequence && reader_.marker() == '?') {
        if (reader_.final() == 'u') {
            supported_ = true;
        } else if (reader_.final() == 'c') {
            complete_ = true;
        }
    }
    return complete_;
}

void Translator::reset() {
    // Clearing both drops a half-read sequence together with any bytes not yet taken.
    reader_.reset();
    queue_.clear();
}

void Translator::feed(std::uint8_t byte) {
    const CsiReader::Result r = reader_.feed(byte);
    // Only sequences without a marker are key events. Marked replies and sequences that overflowed
    // the reader produce nothing.
    if (r == CsiReader::Result::sequence && reader_.marker() == 0 && !reader_.overflow()) {
        event();
    } else if (r == CsiReader::Result::other && byte < 0x80) {
        // A terminal that keeps some keys as text (it did not take every
        // flag): the character's whole stroke, as a terminal without the
        // protocol would give it.
        ScanScript stroke;
        // The byte is treated as a BIOS key code. A byte with no PC key leaves stroke.count at 0,
        // so nothing is queued.
        synthesiseKey(byte, stroke);
        for (int i = 0; i < stroke.count; ++i) {
            put(stroke.bytes[i]);
        }
    }
}

void Translator::event() {
    // The first field holds the key number. A key with no PC make code produces no bytes, whatever
    // its modifiers or event type.
    const PcKey k = pcKeyOf(reader_.field(0, 0, 1), reader_.final());
    if (k.make == 0) {
        return;
    }
    // The modifier field is sent as 1 + bits, so 5 becomes 4: Ctrl.
    const std::uint32_t mods = reader_.field(1, 0, 1) - 1;
    const std::uint32_t type = reader_.field(1, 1, pressed);
    const bool release = type == released;
    // Any other event type is dropped before a byte is queued.
    if (type != pressed && type != repeated && type != released) {
        return;
    }
    // Pause sends bytes only on a press; repeats and releases send none.
    if (k.make == pauseKey) {
        // Sent once, on the press, with no break code of its own; with Ctrl
        // it is Break.
        if (type == pressed) {
            static constexpr std::uint8_t pause[] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
            static constexpr std::uint8_t ctrlBreak[] = {0xE0, 0x46, 0xE0, 0xC6};
            if ((mods & modCtrl) != 0) {
                for (std::uint8_t b : ctrlBreak) {
                    put(b);
                }
            } else {
                for (std::uint8_t b : pause) {
                    put(b);
                }
            }
        }
        return;
    }
    if (k.make == printScreenKey) {
        // Alt wins: Alt+PrintScreen is the single code 0x54 (0xD4 on release). With Ctrl or Shift
        // it is E0 37 alone. Plain, the press sends E0 2A E0 37 and the release E0 B7 E0 AA.
        if ((mods & modAlt) != 0) {
            put(release ? 0xD4 : 0x54);  // SysRq
        } else if ((mods & (modCtrl | modShift)) != 0) {
            put(set1::extended);
            put(release ? 0xB7 : 0x37);
        } else if (release) {
            for (std::uint8_t b : {0xE0, 0xB7, 0xE0, 0xAA}) {
                put(b);
            }
        } else {
            for (std::uint8_t b : {0xE0, 0x2A, 0xE0, 0x37}) {
                put(b);
            }
        }
        return;
    }
    if (k.grey) {
        put(set1::extended);
    }
    // The break code is make | 0x80, so 0x48 becomes 0xC8 on release, after E0 for a grey key. A
    // repeat sends the make code again.
    put(release ? static_cast<std::uint8_t>(k.make | set1::released) : k.make);
}

}  // namespace kqv::platform::kitty
