#pragma once
#include "platform/host/scan_codes.h"
#include "terminal/terminal_console.h"

namespace kqv::terminal {

// The scan-code source of the terminal program: whichever the terminal
// console chose at start (raw console keyboard, kitty events, synthesis).
class TerminalScanCodes : public platform::ScanCodeSource {
public:
    explicit TerminalScanCodes(TerminalConsole& console) : console_(console) {}
    void install() override { console_.beginScanCodes(); }
    std::uint8_t nextByte() override { return console_.nextScanByte(); }
    void restore() override { console_.endScanCodes(); }

private:
    TerminalConsole& console_;
};

}  // namespace kqv::terminal
