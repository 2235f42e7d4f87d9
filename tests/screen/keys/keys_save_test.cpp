#include <gtest/gtest.h>

#include <algorithm>

#include "core/record/record.h"
#include "screen/keys/command_keys.h"
#include "support/files_fixture.h"

namespace kqv::test {
namespace {

using KeysSaveTest = FilesProgramTest;

// The break key and the command keys chosen in the Keys window reach a
// saved configuration file, with the Custom key set.
TEST_F(KeysSaveTest, BreakKeyAndCommandKeysAreSaved) {
    const std::string name = dir.file("KQV.CFG");
    console.script({key::down, key::down, key::down, key::enter});  // Keys
    console.script({key::enter});                                   // Borland
    console.script({key::down, key::enter});                        // Break key
    scanBytes.script({0x1D, 0x3F, 0xBF, 0x9D});                     // Ctrl+F5
    console.script({key::down, key::enter});                        // Customise Keys
    console.script({key::down, key::down, key::down, key::enter, 0x0001});  // Run: Ctrl-A
    console.script({key::esc, key::esc, key::up, key::up, key::up});
    openSave();
    console.script({key::enter});
    enterName(name);
    run();

    const Bytes saved = readBytes(name);
    ASSERT_EQ(saved.size(), recordSize);
    ConfigRecord r;
    std::copy(saved.begin(), saved.end(), r.bytes.begin());
    EXPECT_TRUE(validateRecord(r));
    EXPECT_EQ(r.byte(rec::breakKeyShift), 0x01);
    EXPECT_EQ(r.byte(rec::breakKeyCode), 0x3F);
    for (std::size_t i = 1; i < rec::breakKeyCodeSize; ++i) {
        EXPECT_EQ(r.byte(rec::breakKeyCode + i), 0) << i;
    }
    EXPECT_EQ(r.word(rec::flagsB), 0x0051 | 0x0080);
    CommandKeySet expected = keySetB;
    expected[3] = 0x0001;
    for (std::size_t i = 0; i < commandCount; ++i) {
        EXPECT_EQ(r.word(rec::customKeys + 2 * i), expected[i]) << i;
    }
    EXPECT_EQ(saved[rec::customKeys + 6], 0x01);  // little-endian
    EXPECT_EQ(saved[rec::customKeys + 7], 0x00);
}

}  // namespace
}  // namespace kqv::test
