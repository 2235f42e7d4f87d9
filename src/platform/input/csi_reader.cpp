/*
 * Reads one byte at a time through ground, esc and csi states: ESC then '[' calls start(), which
 * clears the grid of values and given flags so field() never sees an earlier sequence's numbers.
 * Digits, ';' and ':' fill that grid until a final byte returns Result::sequence. The x10 state
 * swallows a mouse report's three bytes.
 */
#include "platform/input/csi_reader.h"

namespace kqv::platform {

void CsiReader::start() {
    state_ = State::csi;
    marker_ = 0;
    final_ = 0;
    overflow_ = false;
    intermediate_ = false;
    fieldIndex_ = 0;
    subIndex_ = 0;
    for (int f = 0; f < maxFields; ++f) {
        for (int s = 0; s < maxSubFields; ++s) {
            values_[f][s] = 0;
            given_[f][s] = false;
        }
    }
}

CsiReader::Result CsiReader::feed(std::uint8_t b) {
    switch (state_) {
        case State::ground:
            if (b == 0x1B) {
                state_ = State::esc;
                return Result::pending;
            }
            return Result::other;
        case State::esc:
            if (b == '[') {
                start();
                return Result::pending;
            }
            // A second ESC keeps the esc state, so ESC ESC [ still starts a sequence.
            state_ = b == 0x1B ? State::esc : State::ground;
            return b == 0x1B ? Result::pending : Result::other;
        case State::csi:
            break;
        case State::x10:
            if (--x10Left_ == 0) {
                state_ = State::ground;
                return Result::ignored;
            }
            return Result::pending;
    }
    if (b == 0x1B) {
        state_ = State::esc;  // broken off; the next sequence starts
        return Result::pending;
    }
    // A control or non-ASCII byte drops the sequence so far and is returned as other.
    if (b < 0x20 || b > 0x7E) {
        state_ = State::ground;
        return Result::other;
    }
    // A marker counts only as the first byte after ESC [; later, '<' to '?' fall through to the
    // other branches.
    if (b >= '<' && b <= '?' && fieldIndex_ == 0 && subIndex_ == 0 && !given_[0][0] && marker_ == 0) {
        marker_ = static_cast<char>(b);
    } else if (b >= '0' && b <= '9') {
        if (fieldIndex_ < maxFields && subIndex_ < maxSubFields) {
            std::uint32_t& v = values_[fieldIndex_][subIndex_];
            v = v * 10 + static_cast<std::uint32_t>(b - '0');
            // For example, digits "1114112" reach 0x10FFFF + 1, so v is held at 0x10FFFF and
            // overflow_ is set; each further digit is clamped again.
            if (v > 0x10FFFF) {
                v = 0x10FFFF;
                overflow_ = true;
            }
            given_[fieldIndex_][subIndex_] = true;
        } else {
            overflow_ = true;
        }
    } else if (b == ';') {
        // Counted no further than one past the fields kept: digits there
        // only mark the overflow, however long the run of separators.
        if (fieldIndex_ < maxFields) {
            ++fieldIndex_;
        }
        subIndex_ = 0;
    } else if (b == ':') {
        // Held at maxSubFields, so digits after the last kept sub-field reach the overflow branch.
        if (subIndex_ < maxSubFields) {
            ++subIndex_;
        }
    } else if (b >= 0x20 && b <= 0x2F) {
        intermediate_ = true;
    } else if (b == 'M' && marker_ == 0 && !intermediate_ && fieldIndex_ == 0 && subIndex_ == 0 && !given_[0][0]) {
        state_ = State::x10;
        x10Left_ = 3;
    } else if (b >= 0x40) {
        state_ = State::ground;
        final_ = intermediate_ ? 0 : b;  // no sequence read here has intermediates
        return Result::sequence;
    }
    return Result::pending;
}

std::uint32_t CsiReader::field(int index, int sub, std::uint32_t fallback) const {
    if (index < 0 || index >= maxFields || sub < 0 || sub >= maxSubFields || !given_[index][sub]) {
        return fallback;
    }
    return values_[index][sub];
}

}  // namespace kqv::platform
