/*
 * Checks that ExecutablePath finds the absolute path of the running kqv_tests binary. Once
 * setOwnPath has handed that path to findOwnDirectory, it must give the directory with its
 * trailing slash.
 */
#include "platform/host/executable_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "screen/files/exe_patch.h"
#include "screen/shell/startup.h"
#include "support/program_fixture.h"

namespace kqv::test {
namespace {

TEST(ExecutablePathTest, IsTheRunningTestProgramAndGivesItsDirectory) {
    platform::ExecutablePath path("not-used");
    ASSERT_NE(path.programPath(), nullptr);
    const std::string p = path.programPath();
    EXPECT_EQ(p.front(), '/');
    EXPECT_EQ(p.substr(p.rfind('/') + 1), "kqv_tests");
    struct stat st{};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);

    platform::setOwnPath(path);
    char dir[exePathSize];
    findOwnDirectory(dir);
    const std::string expected = p.substr(0, p.rfind('/') + 1);
    // sizeof(exeName) counts the terminator too. When the directory plus that name would not fit
    // in exePathSize, findOwnDirectory gives an empty string instead.
    if (expected.size() + sizeof(exeName) <= exePathSize) {
        EXPECT_EQ(std::string(dir), expected);
    } else {
        EXPECT_STREQ(dir, "");
    }
}

}  // namespace
}  // namespace kqv::test
