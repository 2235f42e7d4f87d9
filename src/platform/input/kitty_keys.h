#pragma once
#include <cstdint>

#include "platform/input/csi_reader.h"
#include "platform/input/scan_byte_queue.h"

// Terminals that speak the kitty keyboard protocol: the question asked at
// start, and the key events of its "report event types" and "report all
// keys as escape codes" modes turned into the set-1 bytes a PC keyboard
// sends. No I/O, nothing allocated.
namespace kqv::platform::kitty {

// Sent at start: the protocol question, then a primary device-attributes
// request that every terminal answers, so that the answer (or its absence)
// is known once the attributes arrive.
constexpr const char* query = "\x1b[?u\x1b[c";
// The whole run: only "disambiguate escape codes" (Esc comes as its own
// sequence, at once).
constexpr const char* pushDisambiguate = "\x1b[>1u";
// The break-key capture: disambiguate, report event types (press, repeat,
// release), report all keys as escape codes (modifier keys included).
constexpr const char* pushCapture = "\x1b[>11u";
constexpr const char* pop = "\x1b[<u";
// Asked after the capture: everything before its answer is dropped.
constexpr const char* attributesRequest = "\x1b[c";

// Reads the terminal's answers to the start-up question.
class QueryReply {
public:
    // Takes one byte of input; true once the device attributes have arrived.
    bool feed(std::uint8_t byte);
    // The terminal reported its keyboard flags before its attributes.
    bool supported() const { return supported_; }
    bool complete() const { return complete_; }

private:
    CsiReader reader_;
    bool supported_ = false;
    bool complete_ = false;
};

// Turns key events into set-1 bytes: press is the make code, repeat the
// make code again, release the break code; grey keys with E0h; Pause,
// Ctrl+Pause (Break) and PrintScreen as a PC keyboard sends them. A
// character that still arrives as text gives its whole stroke; other
// sequences (replies) are dropped.
class Translator {
public:
    void feed(std::uint8_t byte);
    bool hasByte() const { return !queue_.empty(); }
    std::uint8_t takeByte() { return queue_.take(); }
    // Forgets held input and bytes not yet taken.
    void reset();

    // One input byte gives at most this many bytes (a character's stroke
    // with its modifiers, or Pause); fed at most readLimit bytes at a time,
    // with every byte taken in between, nothing is ever dropped.
    static constexpr int mostBytesPerInput = 6;
    static constexpr int queueSize = 64;
    static constexpr int readLimit = queueSize / mostBytesPerInput;

private:

    void event();
    void put(std::uint8_t b) { queue_.put(b); }

    CsiReader reader_;
    ScanByteQueue<queueSize> queue_;
};

// A key of the protocol as a PC key: its make code and whether it is grey.
struct PcKey {
    std::uint8_t make = 0;  // 0: no PC key
    bool grey = false;
};

// Special keys that do not send a make and a break code of their own.
constexpr std::uint8_t pauseKey = 0xFE;
constexpr std::uint8_t printScreenKey = 0xFF;

// The PC key of an event: the number and final byte of its sequence.
PcKey pcKeyOf(std::uint32_t number, std::uint8_t final);

}  // namespace kqv::platform::kitty
