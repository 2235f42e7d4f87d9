// The terminal's side of the break-key capture: where scan codes come from,
// chosen once at start, and the keyboard question that also decides the
// kitty protocol's "disambiguate" mode for the whole run.
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/terminal_console.h"
#include "terminal/terminal_signals.h"

namespace kqv::terminal {

using platform::ConsoleScanFilter;
using platform::RawKeyboard;
using platform::synthesiseKey;
namespace kitty = platform::kitty;

namespace {

long nowMs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// How long the terminal is given to answer after the capture before its
// remaining input is taken as the user's again.
constexpr int settleWaitMs = 200;

}  // namespace

void TerminalConsole::chooseScanSource(RawKeyboard* console, int waitMs) {
    if (console != nullptr && console->available()) {
        // A virtual console: it has its own keyboard and no kitty protocol.
        rawKeyboard_ = console;
        source_ = ScanSource::rawKeyboard;
        return;
    }
    if (askKeyboardProtocol(waitMs)) {
        source_ = ScanSource::kitty;
    }
}

// Asks whether the terminal speaks the kitty keyboard protocol; input that
// arrives before the answer is complete is dropped. Where it does, Esc
// comes as its own sequence from here on.
bool TerminalConsole::askKeyboardProtocol(int waitMs) {
    signals::writeAll(outFd_, kitty::query);
    kitty::QueryReply reply;
    readReply(reply, waitMs);
    kitty_ = reply.supported();
    if (kitty_) {
        // The texts that pop the mode are complete and known to the
        // handlers before the mode is pushed.
        signals::SignalsHeld hold;
        buildModeStrings();
        armSignals();
        signals::writeAll(outFd_, kitty::pushDisambiguate);
    }
    return kitty_;
}

// Drops input waiting at the terminal and everything decoded from earlier
// input but not yet taken.
void TerminalConsole::forgetInput() {
    dropPendingInput();
    decoder_.reset();
    kittyEvents_.reset();
    script_.count = 0;
    scriptAt_ = 0;
    consoleBytes_.reset();
}

void TerminalConsole::beginScanCodes() {
    if (capturing_ || !open_) {
        return;
    }
    // Keys typed before the capture are not part of it.
    forgetInput();
    capturing_ = true;
    decoder_.setCapturing(true);
    // Each mode is switched and the handlers told of it as one step.
    signals::SignalsHeld hold;
    if (source_ == ScanSource::rawKeyboard) {
        if (rawKeyboard_->enter()) {
            signals::keyboardRaw(inFd_, rawKeyboard_->keptMode());
        } else {
            source_ = ScanSource::synthesised;  // the console refused: never try again
        }
    } else if (source_ == ScanSource::kitty) {
        signals::captureModes(kitty::pop, kitty::pushCapture);
        signals::writeAll(outFd_, kitty::pushCapture);
    }
}

// A byte that is ready without reading the terminal.
bool TerminalConsole::scanByteReady(std::uint8_t& byte) {
    switch (source_) {
        case ScanSource::rawKeyboard:
            if (consoleBytes_.hasByte()) {
                byte = consoleBytes_.takeByte();
                return true;
            }
            return false;
        case ScanSource::kitty:
            if (kittyEvents_.hasByte()) {
                byte = kittyEvents_.takeByte();
                return true;
            }
            return false;
        case ScanSource::synthesised:
            while (scriptAt_ >= script_.count && decoder_.hasInput()) {
                const platform::InputEvent e = decoder_.takeInput();
                if (e.isMouse()) {
                    continue;  // a mouse report is no keystroke
                }
                scriptAt_ = 0;
                // A key without a PC stroke gives no bytes.
                synthesiseKey(e.key, script_, decoder_.takenMods(), decoder_.takenPad());
            }
            if (scriptAt_ < script_.count) {
                byte = script_.bytes[scriptAt_++];
                return true;
            }
            return false;
    }
    return false;
}

std::uint8_t TerminalConsole::nextScanByte() {
    for (;;) {
        std::uint8_t byte = 0;
        if (scanByteReady(byte)) {
            return byte;
        }
        const int wait = source_ == ScanSource::synthesised ? decoder_.waitMs() : -1;
        if (!waitForInput(wait)) {
            continue;
        }
        // No more than the translation can hold: its queue is empty here.
        std::uint8_t buffer[64];
        const std::size_t size = source_ == ScanSource::kitty         ? kitty::Translator::readLimit
                                 : source_ == ScanSource::rawKeyboard ? ConsoleScanFilter::readLimit
                                                                      : sizeof buffer;
        const ssize_t n = ::read(inFd_, buffer, size);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            endProgram();  // the terminal has gone
        }
        for (ssize_t i = 0; i < n; ++i) {
            switch (source_) {
                case ScanSource::rawKeyboard: consoleBytes_.feed(buffer[i]); break;
                case ScanSource::kitty: kittyEvents_.feed(buffer[i]); break;
                case ScanSource::synthesised: decoder_.feed(buffer[i]); break;
            }
        }
    }
}

void TerminalConsole::endScanCodes() {
    if (capturing_) {
        leaveScanCodes(true);
    }
}

// Switches the source off and drops what is left: the captured key's
// release, the rest of a sequence, the terminal's answers. With settle the
// terminal is asked for its attributes and everything before the answer is
// dropped, so that no event sent before the mode was popped reaches the menu.
void TerminalConsole::leaveScanCodes(bool settle) {
    capturing_ = false;
    decoder_.setCapturing(false);
    if (source_ == ScanSource::rawKeyboard) {
        {
            signals::SignalsHeld hold;
            rawKeyboard_->leave();
            signals::keyboardRaw(-1, 0);
        }
        ::tcflush(inFd_, TCIFLUSH);
    } else if (source_ == ScanSource::kitty) {
        {
            signals::SignalsHeld hold;
            signals::writeAll(outFd_, kitty::pop);
            signals::captureModes(nullptr, nullptr);
        }
        if (settle) {
            dropUntilAttributes(settleWaitMs);
        }
    }
    forgetInput();
}

void TerminalConsole::dropPendingInput() {
    std::uint8_t buffer[64];
    for (;;) {
        pollfd fd{inFd_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, 0);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0 || (fd.revents & POLLIN) == 0) {
            return;
        }
        const ssize_t n = ::read(inFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
    }
}

void TerminalConsole::dropUntilAttributes(int waitMs) {
    signals::writeAll(outFd_, kitty::attributesRequest);
    kitty::QueryReply reply;
    readReply(reply, waitMs);
}

// Reads the terminal's answer into reply until it is complete or waitMs
// have passed; everything read meanwhile is dropped. An interrupted wait
// (a resize, say) goes on: the answer is still to come.
void TerminalConsole::readReply(kitty::QueryReply& reply, int waitMs) {
    const long deadline = nowMs() + waitMs;
    while (!reply.complete()) {
        const long left = deadline - nowMs();
        if (left <= 0) {
            return;
        }
        pollfd fd{inFd_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(left));
        if (ready < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (ready <= 0) {
            return;
        }
        std::uint8_t buffer[64];
        const ssize_t n = ::read(inFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        for (ssize_t i = 0; i < n && !reply.complete(); ++i) {
            reply.feed(buffer[i]);
        }
    }
}

}  // namespace kqv::terminal
