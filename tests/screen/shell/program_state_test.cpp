#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/record/record.h"
#include "support/program_fixture.h"

namespace kqv::test {
namespace {

using namespace key;

// One session through every page: options stepped, the picker moved, a
// break key captured, a directory typed, the defaults declined, the Load
// window opened. It ends with the keys, on the main menu.
const std::vector<std::uint16_t> everyPage = {
    enter, down, enter, down, enter, esc,                      // Debugging
    down, enter, down, enter, esc,                             // Screen
    down, enter, down, enter, right, down, enter, esc,         // Colours
    down, enter, enter, down, down, enter, esc, down, enter, esc,  // Keys: key set, break key
    down, enter, 'D', ':', enter,                              // Directory
    down, enter, down, enter,                                  // Defaults: No
    down, enter, esc,                                          // Load
    up, up,
};
const std::vector<std::uint8_t> capturedKey = {0x3B, 0xBB};  // F1

class ProgramStateTest : public ProgramTest {
protected:
    struct Session {
        std::vector<std::array<std::uint8_t, platform::videoBytes>> frames;
        ConfigRecord record;
    };

    Session runSession() {
        console.keys.assign(everyPage.begin(), everyPage.end());
        console.frames.clear();
        scanBytes = ScriptedScanCodes{};
        scanBytes.script(capturedKey);
        run();
        return {console.frames, workingRecord};
    }
};

// A reset that misses a piece of state shows as a second session whose
// frames differ from the first.
TEST_F(ProgramStateTest, ResetGivesTheSameSessionAgain) {
    const Session first = runSession();
    ASSERT_FALSE(exited);
    EXPECT_NE(first.record, defaultRecord) << "the session changes settings";
    EXPECT_GT(first.frames.size(), everyPage.size() / 2);

    resetProgramState();
    const Session second = runSession();
    EXPECT_EQ(second.record, first.record);
    ASSERT_EQ(second.frames.size(), first.frames.size());
    for (std::size_t i = 0; i < first.frames.size(); ++i) {
        EXPECT_EQ(second.frames[i], first.frames[i]) << "frame " << i;
    }
}

}  // namespace
}  // namespace kqv::test
