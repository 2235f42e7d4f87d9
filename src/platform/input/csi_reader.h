#pragma once
#include <cstdint>

namespace kqv::platform {

// Picks the control sequences (ESC [ ... final) out of terminal input, one
// byte at a time, and reads their numeric fields: fields separated by ';',
// each with sub-fields separated by ':'. No I/O, nothing allocated.
class CsiReader {
public:
    enum class Result : std::uint8_t {
        pending,   // the byte belongs to a sequence not yet complete
        sequence,  // the byte completed a sequence: marker(), final(), field()
        other,     // the byte is not part of a sequence
        ignored,   // the byte ended a mouse report in the X10 form (ESC [ M and
                   // three bytes of any value), which carries no fields
    };

    static constexpr int maxFields = 4;
    static constexpr int maxSubFields = 3;

    Result feed(std::uint8_t byte);
    void reset() { state_ = State::ground; }

    // The private marker ('?', '>', '<', '=') after ESC [, or 0.
    char marker() const { return marker_; }
    std::uint8_t final() const { return final_; }
    // Sub-field sub of field index, or fallback when it was left out.
    std::uint32_t field(int index, int sub, std::uint32_t fallback) const;
    // The sequence held more fields, or larger numbers, than are kept.
    bool overflow() const { return overflow_; }

private:
    enum class State : std::uint8_t { ground, esc, csi, x10 };

    void start();

    State state_ = State::ground;
    char marker_ = 0;
    std::uint8_t final_ = 0;
    bool overflow_ = false;
    bool intermediate_ = false;
    std::uint8_t x10Left_ = 0;
    int fieldIndex_ = 0;
    int subIndex_ = 0;
    std::uint32_t values_[maxFields][maxSubFields] = {};
    bool given_[maxFields][maxSubFields] = {};
};

}  // namespace kqv::platform
