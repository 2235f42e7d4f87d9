#pragma once
#include <vector>

#include "platform/host/raw_keyboard.h"

namespace kqv::test {

// A console keyboard that records every mode set.
struct FakeKeyboard : platform::KeyboardModeControl {
    bool present = true;
    bool refuse = false;
    int mode = 0x03;  // K_UNICODE
    std::vector<int> set;

    bool getMode(int& m) override {
        m = mode;
        return present;
    }
    bool setMode(int m) override {
        if (refuse) {
            return false;
        }
        set.push_back(m);
        mode = m;
        return true;
    }
};

}  // namespace kqv::test
