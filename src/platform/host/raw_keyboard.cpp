/*
 * Switches the console keyboard to raw mode and restores exactly the mode it found. Repeated enter
 * or leave calls do nothing.
 */
#include "platform/host/raw_keyboard.h"

namespace kqv::platform {

bool RawKeyboard::enter() {
    if (active_) {
        return true;
    }
    int mode = 0;
    if (!control_.getMode(mode)) {
        return false;
    }
    kept_ = mode;
    // If the console is already raw, nothing is set, but the keyboard still counts as entered.
    if (mode != rawMode && !control_.setMode(rawMode)) {
        return false;
    }
    active_ = true;
    return true;
}

void RawKeyboard::leave() {
    if (!active_) {
        return;
    }
    active_ = false;
    control_.setMode(kept_);
}

}  // namespace kqv::platform
