// The escape sequences of function, cursor and keypad keys, and of keys
// reported with their modifiers.
#include "platform/input/key_decoder.h"
#include "platform/input/key_tables.h"
#include "platform/output/cp437.h"

namespace kqv::platform {

using namespace keys;

// Reads seq_, from its byte at from, as numbers separated by ';'. False
// for private markers, sub-parameters, too many or too large numbers.
bool KeyDecoder::parseParams(int from) {
    paramCount_ = 0;
    if (odd_) {
        return false;
    }
    int value = 0;
    bool any = false;
    for (int i = from; i < len_; ++i) {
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
    if (len_ > 0 && seq_[0] == '<') {
        if (final == 'M' || final == 'm') {
            mouseReport(final);
        }
        return;
    }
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
            emitNamed(arrows[final - 'a'], modsOf(modShift, alt_));
        }
        return;
    }
    if (!letterKey(final) && paramCount_ == 2 && params_[0] == 1) {
        // The keypad with a modifier, as some terminals send it: CSI 1 ; m j
        emitKeypad(final, modsOf(params_[1], alt_));
    }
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
            emitNamed(arrows[final - 'a'], modsOf(modCtrl, alt_));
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
    emitKeypad(final, modsOf(mod, alt_));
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
        emitNamed(k, modsOf(mod, alt_), k == begin ? keypadScan('E') : PadKey{});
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
            emitNamed(k, {true, shifted.alt, shifted.ctrl});
            return;
        }
    }
    emitNamed(k, modsOf(mod, alt_));
}

// A key reported by its character and modifiers (modifyOtherKeys, CSI u).
void KeyDecoder::otherKey(int c, int mod) {
    const Mods m = modsOf(mod, alt_);
    switch (c) {
        case 0x09: emit(m.alt ? scan(0xA5) : m.ctrl ? scan(0x94) : m.shift ? scan(0x0F) : KeyCode{0x09}); return;
        case 0x0D: emit(m.alt ? scan(0x1C) : m.ctrl ? KeyCode{0x0A} : KeyCode{0x0D}); return;
        case escByte: emit(m.alt ? altEsc : key::esc); return;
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
    // The kitty protocol's keypad keys (reported so with a modifier): the
    // operators and digits as in application keypad mode, the cursor keys
    // of the keypad as the cursor keys.
    constexpr int kittyKeypad = 57399;
    constexpr int kittyKeypadEnd = 57427;
    if (c >= kittyKeypad && c <= kittyKeypadEnd) {
        const int i = c - kittyKeypad;
        if (i < 18) {
            emitKeypad(static_cast<std::uint8_t>("pqrstuvwxynojmkMXl"[i]), m);
        } else {
            constexpr Named pad[] = {left, right, up, down, pgUp, pgDn, home, end, ins, del, begin};
            constexpr std::uint8_t finals[] = {'t', 'v', 'x', 'r', 'y', 's', 'w', 'q', 'p', 'n', 'E'};
            emitNamed(pad[i - 18], m, keypadScan(finals[i - 18]));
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

}  // namespace kqv::platform
