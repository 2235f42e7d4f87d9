#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/record/record.h"
#include "core/text/strings.h"
#include "screen/files/exe_patch.h"
#include "screen/pages/all_settings.h"
#include "screen/shell/startup.h"
#include "screen/ui/screen.h"
#include "support/test_console.h"
#include "support/test_scan_codes.h"

namespace kqv::test {

// Runs the whole program on the test backends from a fresh state.
class ProgramTest : public ::testing::Test {
protected:
    ScriptedConsole console;
    FixedOwnPath ownPath;
    ScriptedScanCodes scanBytes;
    bool exited = false;

    void SetUp() override {
        platform::setConsole(console);
        platform::setOwnPath(ownPath);
        scanBytes = ScriptedScanCodes{};
        platform::setScanCodes(scanBytes);
        resetProgramState();
    }

    // Runs the program until the key script runs dry or the program ends.
    void run() {
        try {
            runProgram();
        } catch (const RunEnded& e) {
            exited = e.programExited;
        }
    }

    // Runs the program as run() does, with record r in place of the
    // defaults, as if it had been loaded before the first key.
    void runWith(const ConfigRecord& r) {
        runPart([&] {
            startProgram(r);
            runMenu();
            exitProgram();
        });
    }

    // Runs a piece of the program (a handler, a loop) the same way.
    template <typename F>
    void runPart(F&& f) {
        try {
            f();
        } catch (const RunEnded& e) {
            exited = e.programExited;
        }
    }

    // The characters of one screen row, as raw code page 437 bytes.
    static std::string rowText(int row, int col = 0, int len = 80) {
        std::string s;
        for (int c = col; c < col + len && c < 80; ++c) {
            s.push_back(static_cast<char>(video[(row * 80 + c) * 2]));
        }
        return s;
    }
    static std::uint8_t attrAt(int row, int col) { return video[(row * 80 + col) * 2 + 1]; }
    static std::uint8_t charAt(int row, int col) { return video[(row * 80 + col) * 2]; }
};

}  // namespace kqv::test
