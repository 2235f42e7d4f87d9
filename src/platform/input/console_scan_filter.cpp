/*
 * Passes set-1 bytes through put one at a time, tracking which Ctrl is held, so that a Pause press
 * arriving with Ctrl down is replaced by the Ctrl+Break bytes.
 */
#include "platform/input/console_scan_filter.h"

#include "platform/input/scan_synthesis.h"

namespace kqv::platform {

namespace {
constexpr std::uint8_t pausePress[] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
constexpr std::uint8_t ctrlBreak[] = {0xE0, 0x46, 0xE0, 0xC6};
}  // namespace

void ConsoleScanFilter::reset() {
    queue_.clear();
    afterE0_ = leftCtrl_ = rightCtrl_ = false;
    pauseHave_ = -1;
}

void ConsoleScanFilter::feed(std::uint8_t b) {
    // pauseHave_ is -1 when no prefix is pending; otherwise it counts the two bytes collected
    // after it.
    if (pauseHave_ >= 0) {
        pause_[pauseHave_++] = b;
        if (pauseHave_ < 2) {
            return;
        }
        pauseHave_ = -1;
        if (pause_[0] == 0x1D && pause_[1] == 0x45) {
            if (leftCtrl_ || rightCtrl_) {
                for (std::uint8_t c : ctrlBreak) {
                    put(c);
                }
            } else {
                for (std::uint8_t c : pausePress) {
                    put(c);
                }
            }
        } else if (!(pause_[0] == 0x9D && pause_[1] == 0xC5)) {
            put(set1::pausePrefix);  // not Pause: passed on as it came
            put(pause_[0]);
            put(pause_[1]);
        }
        return;
    }
    if (b == set1::pausePrefix) {
        pauseHave_ = 0;
        afterE0_ = false;
        return;
    }
    // The E0h before Ctrl's code marks the right Ctrl; a clear released bit means held.
    if ((b & 0x7F) == set1::ctrl) {
        (afterE0_ ? rightCtrl_ : leftCtrl_) = (b & set1::released) == 0;
    }
    afterE0_ = b == set1::extended;
    put(b);
}

}  // namespace kqv::platform
