// The utility allocates nothing while it runs: every buffer, window and table
// is static. This binary replaces the global allocation functions with
// counting ones and drives the program through its pages.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>

#include "platform/console.h"
#include "shell/startup.h"
#include "support/test_console.h"
#include "ui/keycodes.h"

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
    SilentConsole console;
    console.next = std::begin(script);
    console.end = std::end(script);
    FixedOwnPath ownPath;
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
    EXPECT_TRUE(exited);
    EXPECT_EQ(console.next, console.end);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace kqv::test
