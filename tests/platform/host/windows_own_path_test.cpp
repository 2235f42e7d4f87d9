/*
 * Checks that ExecutablePath reports the running program's full path as the system gives it,
 * ignoring the start name it was built with.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/host/executable_path.h"

namespace kqv::platform {
namespace {

TEST(WindowsOwnPathTest, TheSystemNamesTheRunningProgramWithBackslashes) {
    const ExecutablePath own("started-as.exe");
    ASSERT_NE(own.programPath(), nullptr);
    const std::string path = own.programPath();
    EXPECT_NE(path, "started-as.exe") << "from the system, not from the start name";
    // The text after the last separator must be this test program's own file name.
    EXPECT_EQ(path.substr(path.rfind(hostSeparator) + 1), "kqv_windows_tests.exe");
    EXPECT_EQ(path[2], '\\') << path;  // a drive letter, a colon, the root
}

}  // namespace
}  // namespace kqv::platform
