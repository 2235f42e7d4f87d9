#pragma once
#include "platform/host/raw_keyboard.h"

namespace kqv::terminal {

// The keyboard mode of the Linux virtual console that fd is; elsewhere
// (a pseudo-terminal, another system) there is none.
class ConsoleKeyboard : public platform::KeyboardModeControl {
public:
    explicit ConsoleKeyboard(int fd) : fd_(fd) {}
    bool getMode(int& mode) override;
    bool setMode(int mode) override;

private:
    int fd_;
};

}  // namespace kqv::terminal
