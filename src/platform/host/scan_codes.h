#pragma once
#include <cstdint>

namespace kqv::platform {

// The keyboard's raw set-1 scan-code bytes (make codes, break codes with bit
// 7 set, E0h and E1h prefixes), as a PC keyboard controller delivers them.
// The break-key capture switches the source on while the user presses the
// new break key; at all other times keys arrive through the console.
class ScanCodeSource {
public:
    virtual ~ScanCodeSource() = default;

    // Switches the source on: from now on every key press and release
    // arrives here as scan-code bytes and no longer reaches the console.
    virtual void install() = 0;

    // Waits for the next scan-code byte and returns it. Blocks; never spins.
    virtual std::uint8_t nextByte() = 0;

    // Switches the source off. Bytes still pending are dropped, and the
    // console gets keys again as before install.
    virtual void restore() = 0;
};

ScanCodeSource& scanCodes();
void setScanCodes(ScanCodeSource& s);

}  // namespace kqv::platform
