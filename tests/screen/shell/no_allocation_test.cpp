// The utility allocates nothing while it runs: every buffer, window and table
// is static. This binary replaces the global allocation functions with
// counting ones and drives the program through its pages.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>
#include <span>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "core/record/record.h"
#include "platform/host/console.h"
#include "platform/input/keycodes.h"
#include "screen/shell/startup.h"
#include "support/test_console.h"
#include "support/test_scan_codes.h"

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (counting) {
        ++allocations;
    }
    if (void* p = std::malloc(n == 0 ? 1 : n)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kqv::test {
namespace {

// Plays a fixed key script and records nothing, so the console itself does
// not allocate.
class SilentConsole : public platform::Console {
public:
    const std::uint16_t* next = nullptr;
    const std::uint16_t* end = nullptr;
    bool monochrome() const override { return false; }
    void present(const std::uint8_t*, const platform::CursorState&) override {}
    std::uint16_t readKey() override {
        if (next == end) {
            counting = false;
            throw RunEnded{false};
        }
        return *next++;
    }
    [[noreturn]] void endProgram() override {
        counting = false;
        throw RunEnded{true};
    }
};

bool runCounted(SilentConsole& console, ScriptedScanCodes* scanCodes = nullptr) {
    FixedOwnPath ownPath;
    ScriptedScanCodes noScanCodes;
    platform::setScanCodes(scanCodes != nullptr ? *scanCodes : noScanCodes);
    platform::setConsole(console);
    platform::setOwnPath(ownPath);
    resetProgramState();
    bool exited = false;
    allocations = 0;
    counting = true;
    try {
        runProgram();
    } catch (const RunEnded& e) {
        exited = e.programExited;
    }
    counting = false;
    return exited;
}

// Plays a key script through the whole program, counting allocations: the
// script must end the program, every key must be read, nothing allocated.
void playCounted(std::span<const std::uint16_t> keys, ScriptedScanCodes* scanCodes = nullptr) {
    SilentConsole console;
    console.next = keys.data();
    console.end = keys.data() + keys.size();
    EXPECT_TRUE(runCounted(console, scanCodes));
    EXPECT_EQ(console.next, console.end);
    EXPECT_EQ(allocations, 0);
}

TEST(NoAllocation, WholeSessionThroughThePages) {
    using namespace key;
    // Screen page: step every setting; Debugging page: step settings, move
    // the interrupt base and accept it; then quit.
    static const std::uint16_t script[] = {
        down, enter,                                                   // Screen
        enter, down, enter, down, enter, down, enter, down, enter, esc,  //
        up, enter,                                                     // Debugging (from Screen: up)
        enter, down, enter, pgDn, up, enter, down, enter, down, enter, esc,
        up, up, esc,                                                   // main menu: leave
    };
    playCounted(script);
}

TEST(NoAllocation, KeysWindowCommandKeysAndCaptures) {
    using namespace key;
    static const std::uint16_t script[] = {
        down, down, down, enter,  // Keys
        enter, enter,             // Borland, Microsoft
        down, enter,              // capture: Ctrl+Shift+Break
        enter,                    // capture: Enter alone
        down, enter,              // Customise Keys
        down, enter, 'A', 0x3F00, esc,  // refused twice, then left as it was
        down, enter, 0x0001,      // Ctrl-A accepted
        esc, up, up, enter,       // Key Definitions now steps to Custom too
        esc, esc,
    };
    ScriptedScanCodes scanCodes;
    scanCodes.script({0x2A, 0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D, 0xAA});
    scanCodes.script({0x1C, 0x9C});
    playCounted(script, &scanCodes);
    EXPECT_EQ(scanCodes.installs, 2);
    EXPECT_EQ(scanCodes.restores, 2);
    EXPECT_EQ(workingRecord.byte(rec::breakKeyShift), 0x25);
    EXPECT_EQ(workingRecord.byte(rec::breakKeyCode), 0x46);
    EXPECT_EQ(workingRecord.word(rec::customKeys + 2), 0x3D00);
    EXPECT_EQ(workingRecord.word(rec::customKeys + 4), 0x0001);
}

TEST(NoAllocation, SaveLoadAndPatch) {
    using namespace key;
    char dir[] = "/tmp/kqv-alloc-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/a.cfg";

    // Replaces the name in an editor field (at first "KQV.CFG") with file.
    auto typeName = [&](std::vector<std::uint16_t>& keys) {
        keys.insert(keys.end(), 7, backspace);
        keys.insert(keys.end(), file.begin(), file.end());
        keys.push_back(enter);
    };
    std::vector<std::uint16_t> keys(7, down);  // to Save
    keys.insert(keys.end(), {enter, enter});   // Save .CFG file
    typeName(keys);                            // saved: back in the main menu on Save
    keys.insert(keys.end(), {up, enter});      // Load
    typeName(keys);
    // Modify KQV.EXE on the path next to the program, which does not exist:
    // the error box, Ok, then back out.
    keys.insert(keys.end(), {down, enter, down, enter, enter, enter, esc, esc});

    playCounted(keys);
    EXPECT_EQ(access(file.c_str(), R_OK), 0);
    unlink(file.c_str());
    rmdir(dir);
}

TEST(NoAllocation, ColoursDirectoryAndDefaults) {
    using namespace key;
    static const std::uint16_t script[] = {
        down, down, enter,                         // Colours
        enter, left, down, down, right, enter,     // pick Normal Text
        down, enter, up, esc,                      // pick Border, undo
        up, up, enter, esc,                        // Reset Default Colours, close
        down, down, enter,                         // Directory
        'C', ':', '\\', 'K', enter,
        down, enter, enter,                        // Defaults, Yes
        up, up, esc,                               // main menu: leave
    };
    playCounted(script);
}

}  // namespace
}  // namespace kqv::test
