#include "platform/input/key_decoder.h"

#include <cstring>

#include "platform/input/key_tables.h"
#include "platform/output/cp437.h"

namespace kqv::platform {

using namespace keys;

namespace {

bool isFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// The key that Ctrl turns into this control character on the PC.
std::uint8_t ctrlKeyOf(std::uint8_t c) {
    switch (c) {
        case 0x00: return '2';
        case 0x1C: return '\\';
        case 0x1D: return ']';
        case 0x1E: return '6';
        case 0x1F: return '-';
        default: return c <= 0x1A ? static_cast<std::uint8_t>('a' + c - 1) : 0;
    }
}

std::uint8_t heldOf(const Mods& m) {
    return static_cast<std::uint8_t>((m.shift ? KeyDecoder::heldShift : 0) | (m.ctrl ? KeyDecoder::heldCtrl : 0) |
                                     (m.alt ? KeyDecoder::heldAlt : 0));
}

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
    const int at = (head_ + count_) % queueSize;
    queue_[at] = k;
    mods_[at] = emitMods_;
    pads_[at] = emitPad_;
    ++count_;
    ++keyCount_;
}

void KeyDecoder::emitMouse(const MouseEvent& m) {
    if (count_ == queueSize) {
        return;
    }
    const int at = (head_ + count_) % queueSize;
    queue_[at] = 0;
    mice_[at] = m;
    mods_[at] = 0;
    pads_[at] = {};
    ++count_;
}

void KeyDecoder::emitNamed(Named k, const Mods& m, PadKey pad) {
    emitMods_ = heldOf(m);
    emitPad_ = pad;
    emit(namedKey(k, m));
    emitMods_ = 0;
    emitPad_ = {};
}

void KeyDecoder::emitKeypad(std::uint8_t final, const Mods& m) {
    emitMods_ = heldOf(m);
    emitPad_ = keypadScan(final);
    emit(keypadKey(final, m));
    emitMods_ = 0;
    emitPad_ = {};
}

InputEvent KeyDecoder::takeInput() {
    takenMods_ = 0;
    takenPad_ = {};
    InputEvent e;
    if (count_ == 0) {
        return e;
    }
    takenMods_ = mods_[head_];
    takenPad_ = pads_[head_];
    e.key = queue_[head_];
    if (e.key == 0) {
        e.mouse = mice_[head_];
    } else {
        --keyCount_;
    }
    head_ = (head_ + 1) % queueSize;
    --count_;
    return e;
}

KeyCode KeyDecoder::takeKey() {
    while (count_ > 0 && queue_[head_] == 0) {
        takeInput();
    }
    return takeInput().key;
}

void KeyDecoder::reset() {
    state_ = State::ground;
    head_ = 0;
    count_ = 0;
    keyCount_ = 0;
}

// A character typed with Alt: the ESC-prefixed form and the meta bit. A
// shifted character tells that Shift was held, which the key code cannot
// show; a control character, that Ctrl was.
void KeyDecoder::emitAlt(std::uint8_t c) {
    KeyCode k = 0;
    emitMods_ = heldAlt;
    switch (c) {
        case escByte: k = altEsc; break;
        case 0x7F: case 0x08: k = scan(0x0E); break;
        case 0x0D: k = scan(0x1C); break;
        case ' ': k = ' '; break;
        case 0x09:
            // The Linux console sends ESC Tab for Shift+Tab, and so for Alt+Tab.
            if (flavour_ == TerminalFlavour::linuxConsole) {
                emitMods_ = heldShift;
                k = scan(0x0F);
            } else {
                k = scan(0xA5);
            }
            break;
        default:
            if (c >= 0x20) {
                k = scan(altScan(c));
                emitMods_ = static_cast<std::uint8_t>(heldAlt | (shiftedCharacter(c) ? heldShift : 0));
            } else if (capturing_) {
                // Outside the capture Ctrl+Alt with a character key is no
                // key, as on the Windows console.
                k = scan(altScan(ctrlKeyOf(c)));
                emitMods_ = heldCtrl | heldAlt;
            }
            break;
    }
    emit(k);
    emitMods_ = 0;
}

void KeyDecoder::feed(std::uint8_t byte) {
    switch (state_) {
        case State::ground:
            ground(byte);
            return;
        case State::esc:
        case State::escLate:
            if (byte == '[' || byte == 'O') {
                state_ = byte == '[' ? State::csi : State::ss3;
                alt_ = false;
                odd_ = false;
                len_ = 0;
            } else if (byte == escByte) {
                // Sent with the first, Alt+Esc; after it, an Esc of its own.
                if (state_ == State::escLate) {
                    emit(key::esc);
                    state_ = State::esc;
                } else {
                    state_ = State::escEsc;
                }
            } else if (byte >= 0x80) {
                startUtf8(byte, true);
            } else {
                state_ = State::ground;
                emitAlt(byte);
            }
            return;
        case State::escEsc:
            // Alt+Esc is ESC ESC where Alt is sent as an Esc prefix. rxvt
            // also sends Alt with a sequence as ESC ESC [ ...; elsewhere
            // ESC ESC [ is the Esc key with the sequence after it.
            if (byte == '[' || byte == 'O') {
                if (flavour_ == TerminalFlavour::rxvt) {
                    state_ = byte == '[' ? State::csi : State::ss3;
                    alt_ = true;
                    odd_ = false;
                    len_ = 0;
                } else {
                    emit(key::esc);
                    state_ = State::esc;
                    feed(byte);
                }
            } else {
                emit(altEsc);
                state_ = State::ground;
                feed(byte);
            }
            return;
        case State::utf8:
            utf8Byte(byte);
            return;
        case State::x10:
            // Any byte at all: the report's button and position.
            if (--x10Left_ == 0) {
                state_ = State::ground;
            }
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
            emitNamed(static_cast<Named>(f1 + (byte - 'A')), modsOf(1, alt_));
        } else if (!isFinal(byte)) {
            state_ = State::skip;
        }
        return;
    }
    if (state_ == State::csi && len_ == 0 && byte == '[') {
        state_ = State::linuxFn;
        return;
    }
    if (state_ == State::csi && len_ == 0 && byte == 'M') {
        // A mouse report in the X10 form: three bytes of any value follow.
        state_ = State::x10;
        x10Left_ = 3;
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
    if (state_ == State::csi && byte == '$' && len_ > 0 && !odd_ && onlyDigits()) {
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

bool KeyDecoder::onlyDigits() const {
    for (int i = 0; i < len_; ++i) {
        if (seq_[i] < '0' || seq_[i] > '9') {
            return false;
        }
    }
    return true;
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
        utf8Broken(false);
    }
}

void KeyDecoder::utf8Byte(std::uint8_t byte) {
    if ((byte & 0xC0) != 0x80) {
        utf8Broken(false);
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

// A UTF-8 lead that no complete character follows. Alone (nothing came
// after it within the wait), it is a key sent with the meta bit; followed
// by anything that cannot continue it, it is a broken character: dropped.
void KeyDecoder::utf8Broken(bool alone) {
    state_ = State::ground;
    if (alone && utf8Have_ == 0 && !alt_) {
        emitAlt(utf8Lead_ & 0x7F);
    }
}

void KeyDecoder::waitExpired() {
    const State s = state_;
    state_ = State::ground;
    switch (s) {
        case State::esc:
            if (escWaitMs_ > pairWaitMs) {
                state_ = State::escLate;  // the rest of the Esc wait
            } else {
                emit(key::esc);
            }
            break;
        case State::escLate:
            emit(key::esc);
            break;
        case State::escEsc:
            emit(altEsc);
            break;
        case State::csi:
        case State::ss3:
            // Alt+[ and Alt+O begin like sequences.
            if (len_ == 0 && !alt_) {
                emitAlt(s == State::csi ? '[' : 'O');
            }
            break;
        case State::utf8:
            utf8Broken(true);
            break;
        default:
            break;
    }
}

void KeyDecoder::setEscWait(int ms) { escWaitMs_ = ms < 0 ? 0 : ms > maxEscWaitMs ? maxEscWaitMs : ms; }

int KeyDecoder::waitMs() const {
    switch (state_) {
        case State::ground:
            return -1;
        case State::esc:
            return escWaitMs_ > pairWaitMs ? pairWaitMs : escWaitMs_;
        case State::escLate:
            return escWaitMs_ - pairWaitMs;
        case State::escEsc:
        case State::utf8:
            return escWaitMs_;
        default:
            // From ESC [ and ESC O on: a sequence split by a slow link.
            return escWaitMs_ > longWaitMs ? escWaitMs_ : longWaitMs;
    }
}

}  // namespace kqv::platform
