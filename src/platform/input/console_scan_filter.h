#pragma once
#include <cstdint>

#include "platform/input/scan_byte_queue.h"

namespace kqv::platform {

// The bytes of a Linux console's raw keyboard mode, made into what a PC
// keyboard sends. The console reports Pause as E1 1D 45 on the press and
// E1 9D C5 on the release, and a USB keyboard's Ctrl+Pause the same way;
// a PC keyboard sends E1 1D 45 E1 9D C5 at once on the press, and for
// Ctrl+Pause (Break) E0 46 E0 C6, with nothing on the release. Every other
// byte passes unchanged. No I/O, nothing allocated.
class ConsoleScanFilter {
public:
    void feed(std::uint8_t byte);
    bool hasByte() const { return !queue_.empty(); }
    std::uint8_t takeByte() { return queue_.take(); }
    void reset();

    // One input byte gives at most this many bytes (the last byte of
    // Pause); fed at most readLimit bytes at a time, with every byte taken
    // in between, nothing is ever dropped.
    static constexpr int mostBytesPerInput = 6;
    static constexpr int queueSize = 64;
    static constexpr int readLimit = queueSize / mostBytesPerInput;

private:

    void put(std::uint8_t b) { queue_.put(b); }

    ScanByteQueue<queueSize> queue_;
    bool afterE0_ = false;
    bool leftCtrl_ = false;
    bool rightCtrl_ = false;
    std::uint8_t pause_[2] = {};  // bytes after E1
    int pauseHave_ = -1;          // -1: no E1 under way
};

}  // namespace kqv::platform
