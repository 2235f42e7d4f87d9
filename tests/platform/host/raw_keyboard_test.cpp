/*
 * Tests RawKeyboard with FakeKeyboard, whose set lists each mode written, in order. enter keeps
 * the mode it found and switches to rawMode, and leave writes that kept mode back once. With no
 * console, or with a console that refuses the switch, enter fails and leave leaves the mode as it
 * was.
 */
#include "platform/host/raw_keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fake_keyboard.h"

namespace kqv::platform {
namespace {

TEST(RawKeyboardTest, EntersRawAndGivesBackTheExactModeItFound) {
    // Several starting modes are tried, so leave must give back the one it kept, not a fixed mode.
    for (int found : {0x01, 0x02, 0x03, 0x04}) {
        test::FakeKeyboard k;
        k.mode = found;
        RawKeyboard raw(k);
        ASSERT_TRUE(raw.enter());
        EXPECT_TRUE(raw.active());
        EXPECT_EQ(k.mode, RawKeyboard::rawMode);
        EXPECT_EQ(raw.keptMode(), found);
        raw.leave();
        raw.leave();  // a second leave changes nothing
        EXPECT_FALSE(raw.active());
        // Exactly two writes are expected: raw on enter, and the found mode on the first leave.
        EXPECT_EQ(k.set, (std::vector<int>{RawKeyboard::rawMode, found}));
    }
}

TEST(RawKeyboardTest, NoConsoleOrARefusalChangesNothing) {
    test::FakeKeyboard none;
    none.present = false;
    RawKeyboard a(none);
    EXPECT_FALSE(a.available());
    EXPECT_FALSE(a.enter());
    a.leave();
    EXPECT_TRUE(none.set.empty());

    test::FakeKeyboard refusing;
    refusing.refuse = true;
    RawKeyboard b(refusing);
    EXPECT_TRUE(b.available());
    EXPECT_FALSE(b.enter());
    EXPECT_FALSE(b.active());
    b.leave();
    EXPECT_EQ(refusing.mode, 0x03);
}

}  // namespace
}  // namespace kqv::platform
