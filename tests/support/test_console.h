#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/host/console.h"
#include "platform/host/own_path.h"

namespace kqv::test {

// Thrown when the key script runs dry or the program ends: either way the
// run is over and the test inspects what is left.
struct RunEnded {
    bool programExited;
};

// A console driven by a scripted queue of key codes. Every time the program
// waits for a key the screen and cursor are recorded.
class ScriptedConsole : public platform::Console {
public:
    bool mono = false;
    std::deque<std::uint16_t> keys;
    std::vector<std::array<std::uint8_t, platform::videoBytes>> frames;
    platform::CursorState cursor{};
    int keysRead = 0;
    int presents = 0;
    int retraces = 0;

    void script(std::initializer_list<std::uint16_t> ks) { keys.insert(keys.end(), ks); }
    void type(const std::string& text) {
        for (unsigned char c : text) {
            keys.push_back(c);
        }
    }

    bool monochrome() const override { return mono; }
    void present(const std::uint8_t* cells, const platform::CursorState& c) override {
        std::array<std::uint8_t, platform::videoBytes> frame;
        std::copy(cells, cells + platform::videoBytes, frame.begin());
        frames.push_back(frame);
        cursor = c;
        ++presents;
    }
    // Mouse events in the script: a 0 in keys stands for the next of these.
    std::deque<platform::MouseEvent> mice;
    void mouse(platform::MouseEvent::Action action, platform::MouseEvent::Button button, int row, int col) {
        keys.push_back(0);
        mice.push_back({action, button, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(col)});
    }
    // A press and its release, as a terminal reports a click.
    void click(int row, int col, platform::MouseEvent::Button button = platform::MouseEvent::Button::left) {
        mouse(platform::MouseEvent::Action::press, button, row, col);
        mouse(platform::MouseEvent::Action::release, button, row, col);
    }
    void rightClick(int row, int col) { click(row, col, platform::MouseEvent::Button::right); }
    void wheel(bool up, int row, int col) {
        mouse(up ? platform::MouseEvent::Action::wheelUp : platform::MouseEvent::Action::wheelDown,
              platform::MouseEvent::Button::none, row, col);
    }

    platform::InputEvent readInput() override {
        if (keys.empty()) {
            throw RunEnded{false};
        }
        platform::InputEvent e{keys.front(), {}};
        keys.pop_front();
        ++keysRead;
        if (e.key == 0) {
            e.mouse = mice.front();
            mice.pop_front();
        }
        return e;
    }
    // Keys only, as a console without a mouse: scripted mouse events are passed over.
    std::uint16_t readKey() override {
        for (;;) {
            const platform::InputEvent e = readInput();
            if (!e.isMouse()) {
                return e.key;
            }
        }
    }
    void retrace() override { ++retraces; }
    [[noreturn]] void endProgram() override { throw RunEnded{true}; }
};

class FixedOwnPath : public platform::OwnPath {
public:
    std::string path = "/opt/kqv/kqvcfg";
    bool missing = false;
    const char* programPath() const override { return missing ? nullptr : path.c_str(); }
};

}  // namespace kqv::test
