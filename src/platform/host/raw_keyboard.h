#pragma once

namespace kqv::platform {

// The keyboard mode of a Linux virtual console (KDGKBMODE, KDSKBMODE).
class KeyboardModeControl {
public:
    virtual ~KeyboardModeControl() = default;
    // The console's current keyboard mode; false when there is no console.
    virtual bool getMode(int& mode) = 0;
    virtual bool setMode(int mode) = 0;
};

// Puts the console keyboard into raw mode, where it delivers the keyboard's
// own set-1 bytes, and gives back exactly the mode it found.
class RawKeyboard {
public:
    static constexpr int rawMode = 0x00;  // K_RAW

    explicit RawKeyboard(KeyboardModeControl& control) : control_(control) {}

    // There is a console keyboard whose mode can be read.
    bool available() {
        int mode = 0;
        return control_.getMode(mode);
    }

    // Keeps the current mode and switches to raw; false, changing nothing,
    // when the mode cannot be read or set.
    bool enter();
    // Back to the kept mode; does nothing unless entered.
    void leave();

    bool active() const { return active_; }
    int keptMode() const { return kept_; }

private:
    KeyboardModeControl& control_;
    bool active_ = false;
    int kept_ = 0;
};

}  // namespace kqv::platform
