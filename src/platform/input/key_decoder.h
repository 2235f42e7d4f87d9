#pragma once
#include <cstdint>

#include "platform/host/mouse_event.h"
#include "platform/input/key_tables.h"
#include "platform/input/keycodes.h"

namespace kqv::platform {

// Terminal families that send the same bytes for different keys.
enum class TerminalFlavour : std::uint8_t {
    xterm,         // xterm and its kind, tmux, screen, most emulators
    linuxConsole,  // ESC Tab is Shift+Tab
    rxvt,          // CSI 25~..34~ are Shift+F3..Shift+F10 (elsewhere Shift+F1..F8)
};

// The flavour of a terminal type name such as "xterm-256color" or "linux".
TerminalFlavour flavourOf(const char* term);

// Turns the bytes a terminal sends into BIOS key codes: characters (UTF-8
// is taken back to code page 437), control characters, and the escape
// sequences of function, cursor and Alt keys in their xterm, rxvt, Linux
// console and tmux forms, with modifiers; and the terminal's mouse reports
// (SGR form) into mouse events, queued in order with the keys. Sequences it
// does not know, and mouse reports in the old X10 form, are dropped whole. Holds no more than one sequence and a small queue of keys;
// nothing is allocated.
class KeyDecoder {
public:
    // How long to wait for the rest of an Esc that may begin a sequence
    // (unless setEscWait says otherwise), and for the rest of a sequence
    // already under way (from ESC [ and ESC O on).
    static constexpr int shortWaitMs = 25;
    static constexpr int longWaitMs = 300;
    static constexpr int maxEscWaitMs = 10000;
    // A second Esc is Alt+Esc only when it comes with the first: in the
    // same read, or within this many milliseconds. A terminal sends Alt+Esc
    // in one write; a person's two presses are tens of milliseconds apart.
    static constexpr int pairWaitMs = 10;

    explicit KeyDecoder(TerminalFlavour flavour = TerminalFlavour::xterm) : flavour_(flavour) {}

    void feed(std::uint8_t byte);

    // The wait for the rest of an Esc, in milliseconds (the curses ESCDELAY
    // convention), kept within 0 and maxEscWaitMs. A sequence under way is
    // given at least as long.
    void setEscWait(int ms);
    int escWait() const { return escWaitMs_; }

    // No byte came within waitMs(): what is held is complete as it stands
    // (a lone Esc is the Esc key) or is dropped. An Esc first waits only
    // for a second Esc sent with it: after that wait it goes on to the rest
    // of its own, so the caller asks waitMs() again after each call.
    void waitExpired();

    // Milliseconds to wait for the next byte before calling waitExpired(), or
    // -1 when nothing is held and the wait may last for ever.
    int waitMs() const;

    // A key is queued (mouse events aside).
    bool hasKey() const { return keyCount_ > 0; }
    // The oldest decoded key; mouse events queued before it are dropped.
    // 0 when there is none.
    KeyCode takeKey();

    // A key or a mouse event is queued.
    bool hasInput() const { return count_ > 0; }
    // The oldest key or mouse event; key 0 and no mouse event when there is
    // none (check hasInput first).
    InputEvent takeInput();

    // The modifier keys the terminal reported with the key last taken, also
    // those its key code does not show (Shift with a cursor key).
    static constexpr std::uint8_t heldShift = 1, heldCtrl = 2, heldAlt = 4;
    std::uint8_t takenMods() const { return takenMods_; }

    // The keypad key behind the key last taken (make 0 for any other key):
    // the keypad's characters are also typed elsewhere on the keyboard.
    keys::PadKey takenPad() const { return takenPad_; }

    // Forgets held bytes and queued keys.
    void reset();

    // While keys are read as PC scan codes (the break-key capture): keys the
    // menus take as no key, whose strokes a keyboard still sends (Ctrl+Alt
    // with a letter), come as the key code of Alt with that key, with Ctrl
    // and Alt held. Elsewhere they give nothing.
    void setCapturing(bool on) { capturing_ = on; }

private:
    enum class State : std::uint8_t { ground, esc, escLate, escEsc, csi, ss3, linuxFn, skip, utf8, x10 };

    static constexpr int maxParams = 4;
    static constexpr int maxSequence = 24;
    static constexpr int queueSize = 128;

    void ground(std::uint8_t byte);
    void sequenceByte(std::uint8_t byte);
    void startUtf8(std::uint8_t lead, bool alt);
    void utf8Byte(std::uint8_t byte);
    void utf8Broken(bool alone);
    void finishCsi(std::uint8_t final);
    void finishSs3(std::uint8_t final);
    bool parseParams(int from = 0);
    bool onlyDigits() const;
    bool letterModifier(int& mod) const;
    bool letterKey(std::uint8_t final);
    void tildeKey(int number, int mod);
    void otherKey(int c, int mod);
    void emit(KeyCode k);
    void emitMouse(const MouseEvent& m);
    void mouseReport(std::uint8_t final);
    void emitNamed(keys::Named k, const keys::Mods& m, keys::PadKey pad = {});
    void emitKeypad(std::uint8_t final, const keys::Mods& m);
    void emitAlt(std::uint8_t c);

    TerminalFlavour flavour_;
    bool capturing_ = false;
    int escWaitMs_ = shortWaitMs;
    State state_ = State::ground;
    bool alt_ = false;       // an Esc came before the sequence or character
    bool odd_ = false;       // the sequence has bytes this decoder does not use
    std::uint8_t len_ = 0;   // bytes after the sequence introducer
    char seq_[maxSequence] = {};
    int params_[maxParams] = {};
    int paramCount_ = 0;

    std::uint32_t codePoint_ = 0;
    std::uint8_t utf8Lead_ = 0;
    std::uint8_t utf8Need_ = 0;
    std::uint8_t utf8Have_ = 0;

    std::uint8_t x10Left_ = 0;  // bytes of an X10 mouse report still to come

    KeyCode queue_[queueSize] = {};  // 0: the slot holds a mouse event
    MouseEvent mice_[queueSize] = {};
    std::uint8_t mods_[queueSize] = {};
    keys::PadKey pads_[queueSize] = {};
    std::uint8_t emitMods_ = 0;
    keys::PadKey emitPad_;
    std::uint8_t takenMods_ = 0;
    keys::PadKey takenPad_;
    int head_ = 0;
    int count_ = 0;
    int keyCount_ = 0;
};

}  // namespace kqv::platform
