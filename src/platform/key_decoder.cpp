#include "platform/key_decoder.h"

#include <array>
#include <cstring>

#include "platform/cp437.h"

namespace kqv::platform {

namespace {

constexpr std::uint8_t escByte = 0x1B;

constexpr KeyCode scan(int s) { return static_cast<KeyCode>(s << 8); }

// Scan code of each ASCII character typed with Alt (US layout; a shifted
// character gives the scan code of its key, as the PC does).
constexpr std::array<std::uint8_t, 128> altScans = [] {
    std::array<std::uint8_t, 128> t{};
    auto row = [&t](const char* keys, int first) {
        for (int i = 0; keys[i] != 0; ++i) {
            const auto c = static_cast<unsigned char>(keys[i]);
            t[c] = static_cast<std::uint8_t>(first + i);
            if (c >= 'a' && c <= 'z') {
                t[c - 'a' + 'A'] = static_cast<std::uint8_t>(first + i);
            }
        }
    };
    row("qwertyuiop[]", 0x10);
    row("{}", 0x1A);
    row("asdfghjkl;'`", 0x1E);
    row(":\"~", 0x27);
    row("\\zxcvbnm,./", 0x2B);
    row("|", 0x2B);
    row("<>?", 0x33);
    row("1234567890-=", 0x78);
    row("!@#$%^&*()_+", 0x78);
    return t;
}();

// Keys sent as sequences, with the key code they give plain, with Shift,
// with Ctrl and with Alt (0: the PC has no such key).
enum Named : std::uint8_t {
    up, down, left, right, home, end, pgUp, pgDn, ins, del, begin, backTab,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, namedCount
};

struct NamedCodes {
    KeyCode plain, shift, ctrl, alt;
};

constexpr std::array<NamedCodes, namedCount> namedCodes = [] {
    std::array<NamedCodes, namedCount> t{};
    t[up] = {scan(0x48), scan(0x48), scan(0x8D), scan(0x98)};
    t[down] = {scan(0x50), scan(0x50), scan(0x91), scan(0xA0)};
    t[left] = {scan(0x4B), scan(0x4B), scan(0x73), scan(0x9B)};
    t[right] = {scan(0x4D), scan(0x4D), scan(0x74), scan(0x9D)};
    t[home] = {scan(0x47), scan(0x47), scan(0x77), scan(0x97)};
    t[end] = {scan(0x4F), scan(0x4F), scan(0x75), scan(0x9F)};
    t[pgUp] = {scan(0x49), scan(0x49), scan(0x84), scan(0x99)};
    t[pgDn] = {scan(0x51), scan(0x51), scan(0x76), scan(0xA1)};
    t[ins] = {scan(0x52), scan(0x52), scan(0x92), scan(0xA2)};
    t[del] = {scan(0x53), scan(0x53), scan(0x93), scan(0xA3)};
    t[begin] = {0, 0, scan(0x8F), 0};
    t[backTab] = {scan(0x0F), scan(0x0F), scan(0x94), scan(0xA5)};
    for (int i = 0; i < 10; ++i) {
        t[f1 + i] = {scan(0x3B + i), scan(0x54 + i), scan(0x5E + i), scan(0x68 + i)};
    }
    t[f11] = {scan(0x85), scan(0x87), scan(0x89), scan(0x8B)};
    t[f12] = {scan(0x86), scan(0x88), scan(0x8A), scan(0x8C)};
    return t;
}();

// Modifier parameter of the xterm forms: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
// Higher bits (Caps Lock, Num Lock) do not change the key.
struct Mods {
    bool shift = false, alt = false, ctrl = false;
};

constexpr int modShift = 2;
constexpr int modCtrl = 5;
constexpr int modCtrlShift = 6;

Mods modsOf(int param, bool altPrefix) {
    const int bits = param > 1 ? param - 1 : 0;
    Mods m;
    m.shift = (bits & 1) != 0;
    m.alt = altPrefix || (bits & 0x0A) != 0;
    m.ctrl = (bits & 4) != 0;
    return m;
}

// Alt before Ctrl before Shift, as the PC keyboard handler decides.
KeyCode namedKey(Named k, const Mods& m) {
    const NamedCodes& c = namedCodes[k];
    if (m.alt) {
        return c.alt;
    }
    if (m.ctrl) {
        return c.ctrl;
    }
    return m.shift ? c.shift : c.plain;
}

// Keypad keys in application mode (SS3 j k m o M): the character, and the
// key code with Ctrl and with Alt.
KeyCode keypadKey(std::uint8_t final, const Mods& m) {
    struct Pad {
        std::uint8_t final;
        KeyCode plain, ctrl, alt;
    };
    constexpr Pad pads[] = {
        {'j', '*', scan(0x96), scan(0x37)}, {'k', '+', scan(0x90), scan(0x4E)},
        {'m', '-', scan(0x8E), scan(0x4A)}, {'o', '/', scan(0x95), scan(0xA4)},
        {'M', 0x0D, 0x0A, scan(0xA6)},
    };
    for (const Pad& p : pads) {
        if (p.final == final) {
            return m.alt ? p.alt : m.ctrl ? p.ctrl : p.plain;
        }
    }
    // The other keypad characters: l ',', n '.', p-y digits, X '='.
    if (m.alt || m.ctrl) {
        return 0;
    }
    if (final >= 'p' && final <= 'y') {
        return static_cast<KeyCode>('0' + (final - 'p'));
    }
    switch (final) {
        case 'l': return ',';
        case 'n': return '.';
        case 'X': return '=';
        default: return 0;
    }
}

// The control character of Ctrl with a printable key, as the PC gives it.
KeyCode ctrlCharacter(int c) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<KeyCode>(c - 'a' + 1);
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<KeyCode>(c - 'A' + 1);
    }
    switch (c) {
        case '[': case '{': return 0x1B;
        case '\\': case '|': return 0x1C;
        case ']': case '}': return 0x1D;
        case '6': case '^': return 0x1E;
        case '-': case '_': return 0x1F;
        case '2': case '@': return scan(0x03);
        default: return 0;
    }
}

bool isFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

TerminalFlavour flavourOf(const char* term) {
    if (term == nullptr) {
        return TerminalFlavour::xterm;
    }
    if (std::strncmp(term, "linux", 5) == 0) {
        return TerminalFlavour::linuxConsole;
    }
    if (std::strstr(term, "rxvt") != nullptr) {
        return TerminalFlavour::rxvt;
    }
    return TerminalFlavour::xterm;
}

void KeyDecoder::emit(KeyCode k) {
    if (k == 0 || count_ == queueSize) {
        return;
    }
    queue_[(head_ + count_) % queueSize] = k;
    ++count_;
}

KeyCode KeyDecoder::takeKey() {
    if (count_ == 0) {
        return 0;
    }
    const KeyCode k = queue_[head_];
    head_ = (head_ + 1) % queueSize;
    --count_;
    return k;
}

void KeyDecoder::reset() {
    state_ = State::ground;
    head_ = 0;
    count_ = 0;
}

// A character typed with Alt: the ESC-prefixed form and the meta bit.
void KeyDecoder::emitAlt(std::uint8_t c) {
    switch (c) {
        case escByte: emit(scan(0x01)); return;
        case 0x7F: case 0x08: emit(scan(0x0E)); return;
        case 0x0D: emit(scan(0x1C)); return;
        // The Linux console sends ESC Tab for Shift+Tab, and so for Alt+Tab.
        case 0x09: emit(flavour_ == TerminalFlavour::linuxConsole ? scan(0x0F) : scan(0xA5)); return;
        case ' ': emit(' '); return;
        default: break;
    }
    if (c < 0x80 && altScans[c] != 0) {
        emit(scan(altScans[c]));
    }
}

void KeyDecoder::feed(std::uint8_t byte) {
    switch (state_) {
        case State::ground:
            ground(byte);
            return;
        case State::esc:
            if (byte == '[' || byte == 'O') {
                state_ = byte == '[' ? State::csi : State::ss3;
                alt_ = false;
                odd_ = false;
                len_ = 0;
            } else if (byte == escByte) {
                state_ = State::escEsc;
            } else if (byte >= 0x80) {
                startUtf8(byte, true);
            } else {
                state_ = State::ground;
                emitAlt(byte);
            }
            return;
        case State::escEsc:
            if (byte == '[' || byte == 'O') {
                state_ = byte == '[' ? State::csi : State::ss3;
                alt_ = true;
                odd_ = false;
                len_ = 0;
            } else {
                state_ = State::ground;
                emit(scan(0x01));
                ground(byte);
            }
            return;
        case State::utf8:
            utf8Byte(byte);
            return;
        case State::csi:
        case State::ss3:
        case State::linuxFn:
        case State::skip:
            sequenceByte(byte);
            return;
    }
}

void KeyDecoder::ground(std::uint8_t byte) {
    if (byte == escByte) {
        state_ = State::esc;
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        startUtf8(byte, false);
    } else if (byte >= 0x80) {
        // Not the start of a UTF-8 character: a key sent with the meta bit.
        emitAlt(byte & 0x7F);
    } else if (byte == 0x00) {
        emit(scan(0x03));  // Ctrl+2 / Ctrl+@
    } else if (byte == 0x7F || byte == 0x08) {
        emit(key::backspace);
    } else {
        emit(byte);
    }
}

void KeyDecoder::sequenceByte(std::uint8_t byte) {
    if (byte == escByte) {
        // An Esc breaks off the sequence and starts the next one.
        state_ = State::esc;
        return;
    }
    if (byte < 0x20 || byte > 0x7E) {
        // Not part of any sequence: the sequence so far is dropped and the
        // byte is a key of its own.
        state_ = State::ground;
        ground(byte);
        return;
    }
    if (state_ == State::skip) {
        if (isFinal(byte)) {
            state_ = State::ground;
        }
        return;
    }
    if (state_ == State::linuxFn) {
        state_ = State::ground;
        if (byte >= 'A' && byte <= 'E') {
            emit(namedKey(static_cast<Named>(f1 + (byte - 'A')), modsOf(1, alt_)));
        } else if (!isFinal(byte)) {
            state_ = State::skip;
        }
        return;
    }
    if (state_ == State::csi && len_ == 0 && byte == '[') {
        state_ = State::linuxFn;
        return;
    }
    if (byte >= 0x30 && byte <= 0x3F) {
        if (len_ == maxSequence) {
            state_ = State::skip;
            return;
        }
        seq_[len_++] = static_cast<char>(byte);
        return;
    }
    if (state_ == State::csi && byte == '$' && len_ > 0) {
        finishCsi(byte);  // rxvt: Shift with a CSI n~ key
        return;
    }
    if (byte < 0x30) {
        // Intermediate bytes: no key this decoder knows has them.
        odd_ = true;
        if (len_ < maxSequence) {
            ++len_;
        }
        return;
    }
    if (state_ == State::csi) {
        finishCsi(byte);
    } else {
        finishSs3(byte);
    }
}

// Reads seq_ as numbers separated by ';'. False for private markers,
// sub-parameters, too many or too large numbers.
bool KeyDecoder::parseParams() {
    paramCount_ = 0;
    if (odd_) {
        return false;
    }
    int value = 0;
    bool any = false;
    for (int i = 0; i < len_; ++i) {
        const char c = seq_[i];
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (value > 0x10FFFF) {
                return false;
            }
            any = true;
        } else if (c == ';') {
            if (paramCount_ == maxParams) {
                return false;
            }
            params_[paramCount_++] = value;
            value = 0;
            any = true;
        } else {
            return false;
        }
    }
    if (any) {
        if (paramCount_ == maxParams) {
            return false;
        }
        params_[paramCount_++] = value;
    }
    return true;
}

void KeyDecoder::finishCsi(std::uint8_t final) {
    state_ = State::ground;
    if (!parseParams()) {
        return;
    }
    const int n = paramCount_;
    const int* p = params_;

    // CSI n ~ and rxvt's CSI n $ (Shift), CSI n ^ (Ctrl), CSI n @ (Ctrl+Shift).
    int tildeMod = 0;
    switch (final) {
        case '~': tildeMod = n >= 2 ? p[1] : 1; break;
        case '$': tildeMod = n == 1 ? modShift : 0; break;
        case '^': tildeMod = n == 1 ? modCtrl : 0; break;
        case '@': tildeMod = n == 1 ? modCtrlShift : 0; break;
        default: break;
    }
    if (tildeMod != 0) {
        if (n == 0) {
            return;
        }
        if (p[0] == 27) {
            // xterm modifyOtherKeys: CSI 27 ; modifiers ; character ~
            if (final == '~' && n == 3) {
                otherKey(p[2], p[1]);
            }
            return;
        }
        if (n > 2) {
            return;
        }
        tildeKey(p[0], tildeMod);
        return;
    }
    if (final == 'u') {
        // CSI character ; modifiers u
        if (n >= 1 && n <= 2) {
            otherKey(p[0], n == 2 ? p[1] : 1);
        }
        return;
    }
    if (final >= 'a' && final <= 'd') {
        // rxvt: Shift with the arrows.
        if (n == 0) {
            constexpr Named arrows[] = {up, down, right, left};
            emit(namedKey(arrows[final - 'a'], modsOf(modShift, alt_)));
        }
        return;
    }
    letterKey(final);
}

void KeyDecoder::finishSs3(std::uint8_t final) {
    state_ = State::ground;
    if (!parseParams()) {
        return;
    }
    if (final >= 'a' && final <= 'd') {
        // rxvt: Ctrl with the arrows.
        if (paramCount_ == 0) {
            constexpr Named arrows[] = {up, down, right, left};
            emit(namedKey(arrows[final - 'a'], modsOf(modCtrl, alt_)));
        }
        return;
    }
    if (letterKey(final)) {
        return;
    }
    int mod = 1;
    if (!letterModifier(mod)) {
        return;
    }
    emit(keypadKey(final, modsOf(mod, alt_)));
}

// The modifier of a key sent as CSI/SS3 [1;m] letter, or m letter.
bool KeyDecoder::letterModifier(int& mod) const {
    switch (paramCount_) {
        case 0: mod = 1; return true;
        case 1: mod = params_[0]; return true;
        case 2: mod = params_[1]; return params_[0] <= 1;
        default: return false;
    }
}

// Keys sent as CSI or SS3 with a letter: arrows, Home, End, the keypad
// centre, F1-F4, Shift+Tab. False when the letter is none of those.
bool KeyDecoder::letterKey(std::uint8_t final) {
    Named k;
    switch (final) {
        case 'A': k = up; break;
        case 'B': k = down; break;
        case 'C': k = right; break;
        case 'D': k = left; break;
        case 'H': k = home; break;
        case 'F': k = end; break;
        case 'E': k = begin; break;
        case 'P': k = f1; break;
        case 'Q': k = f2; break;
        case 'R': k = f3; break;
        case 'S': k = f4; break;
        case 'Z': k = backTab; break;
        default: return false;
    }
    int mod = 1;
    if (letterModifier(mod)) {
        emit(namedKey(k, modsOf(mod, alt_)));
    }
    return true;
}

// Keys sent as CSI number ~, with the modifier parameter mod.
void KeyDecoder::tildeKey(int number, int mod) {
    Named k;
    switch (number) {
        case 1: case 7: k = home; break;
        case 2: k = ins; break;
        case 3: k = del; break;
        case 4: case 8: k = end; break;
        case 5: k = pgUp; break;
        case 6: k = pgDn; break;
        case 11: case 12: case 13: case 14: case 15: k = static_cast<Named>(f1 + number - 11); break;
        case 17: case 18: case 19: case 20: case 21: k = static_cast<Named>(f6 + number - 17); break;
        case 23: k = f11; break;
        case 24: k = f12; break;
        default: {
            // F13-F20 of the VT220 numbering are the shifted function keys:
            // Shift+F1-F8, or on rxvt Shift+F3-F10.
            constexpr int upper[] = {25, 26, 28, 29, 31, 32, 33, 34};
            int i = 0;
            while (i < 8 && upper[i] != number) {
                ++i;
            }
            if (i == 8) {
                return;
            }
            k = static_cast<Named>((flavour_ == TerminalFlavour::rxvt ? f3 : f1) + i);
            const Mods shifted = modsOf(mod, alt_);
            emit(namedKey(k, {true, shifted.alt, shifted.ctrl}));
            return;
        }
    }
    emit(namedKey(k, modsOf(mod, alt_)));
}

// A key reported by its character and modifiers (modifyOtherKeys, CSI u).
void KeyDecoder::otherKey(int c, int mod) {
    const Mods m = modsOf(mod, alt_);
    switch (c) {
        case 0x09: emit(m.alt ? scan(0xA5) : m.ctrl ? scan(0x94) : m.shift ? scan(0x0F) : KeyCode{0x09}); return;
        case 0x0D: emit(m.alt ? scan(0x1C) : m.ctrl ? KeyCode{0x0A} : KeyCode{0x0D}); return;
        case escByte: emit(m.alt ? scan(0x01) : key::esc); return;
        case 0x08: case 0x7F: emit(m.alt ? scan(0x0E) : m.ctrl ? KeyCode{0x7F} : key::backspace); return;
        default: break;
    }
    if (c >= 0x20 && c < 0x7F) {
        if (m.alt) {
            emitAlt(static_cast<std::uint8_t>(c));
        } else if (m.ctrl) {
            emit(ctrlCharacter(c));
        } else if (m.shift && c >= 'a' && c <= 'z') {
            emit(static_cast<KeyCode>(c - 'a' + 'A'));
        } else {
            emit(static_cast<KeyCode>(c));
        }
        return;
    }
    if (c >= 0x80 && !m.alt && !m.ctrl) {
        const int b = unicodeToCp437(static_cast<char32_t>(c));
        if (b >= 0x80) {
            emit(static_cast<KeyCode>(b));
        }
    }
}

void KeyDecoder::startUtf8(std::uint8_t lead, bool alt) {
    state_ = State::utf8;
    alt_ = alt;
    utf8Lead_ = lead;
    utf8Have_ = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        utf8Need_ = 1;
        codePoint_ = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        utf8Need_ = 2;
        codePoint_ = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        utf8Need_ = 3;
        codePoint_ = lead & 0x07;
    } else {
        utf8Broken();
    }
}

void KeyDecoder::utf8Byte(std::uint8_t byte) {
    if ((byte & 0xC0) != 0x80) {
        utf8Broken();
        feed(byte);
        return;
    }
    codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
    if (++utf8Have_ < utf8Need_) {
        return;
    }
    state_ = State::ground;
    constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    const bool valid = codePoint_ >= least[utf8Need_] && codePoint_ <= 0x10FFFF &&
                       (codePoint_ < 0xD800 || codePoint_ > 0xDFFF);
    if (!valid || alt_) {
        return;
    }
    // Only the glyphs of 80h-FFh are characters; the glyphs that code page
    // 437 shows for control bytes would be taken as control keys.
    const int b = unicodeToCp437(codePoint_);
    if (b >= 0x80) {
        emit(static_cast<KeyCode>(b));
    }
}

// A UTF-8 lead that no complete character follows. Alone, it is a key sent
// with the meta bit; with continuation bytes after it, it is dropped.
void KeyDecoder::utf8Broken() {
    state_ = State::ground;
    if (utf8Have_ == 0 && !alt_) {
        emitAlt(utf8Lead_ & 0x7F);
    }
}

void KeyDecoder::waitExpired() {
    const State s = state_;
    state_ = State::ground;
    switch (s) {
        case State::esc:
            emit(key::esc);
            break;
        case State::escEsc:
            emit(scan(0x01));
            break;
        case State::csi:
        case State::ss3:
            // Alt+[ and Alt+O begin like sequences.
            if (len_ == 0 && !alt_) {
                emitAlt(s == State::csi ? '[' : 'O');
            }
            break;
        case State::utf8:
            utf8Broken();
            break;
        default:
            break;
    }
}

int KeyDecoder::waitMs() const {
    switch (state_) {
        case State::ground:
            return -1;
        case State::esc:
        case State::escEsc:
        case State::utf8:
            return shortWaitMs;
        case State::csi:
        case State::ss3:
            return len_ == 0 ? shortWaitMs : longWaitMs;
        default:
            return longWaitMs;
    }
}

}  // namespace kqv::platform
