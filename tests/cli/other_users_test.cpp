// Files in a folder shared with other users: whoever may write a file may
// change it, but only its owner (or root) may keep its times, and each
// command says beforehand what it will do.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/child_process.h"
#include "support/cli_fixture.h"
#include "support/exe_builder.h"

namespace kqv::test {
namespace {

constexpr uid_t nobody = 65534;

TEST_F(CliTest, AnExecutableOfAnotherUserIsPatchedOnlyWithANewTime) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string exe = file("KQV.EXE");
    const Bytes original = sealedExe(3000, 1000);
    writeBytes(exe, original);
    ASSERT_EQ(::chmod(exe.c_str(), 0666), 0);
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    ::chmod(cfg.c_str(), 0644);

    // As the other user: check says it cannot be written as it is, apply
    // refuses before writing, and apply --touch writes it.
    const int status = waitForChild(startChild([&] {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            return 90;
        }
        const CliResult checked = runCli({"check", "--json", exe});
        if (checked.out.find("\"writable\": false") == std::string::npos) {
            return 91;
        }
        const CliResult refused = runCli({"apply", cfg, exe});
        if (refused.status != 1 || refused.err.find("can be kept only by its owner; nothing written") ==
                                       std::string::npos) {
            return 92;
        }
        if (readBytes(exe) != original) {
            return 93;
        }
        const CliResult touched = runCli({"apply", "--touch", "--json", cfg, exe});
        return touched.status == 0 && touched.out.find("\"changed\": true") != std::string::npos ? 0 : 94;
    }));
    EXPECT_EQ(status, 0);
    EXPECT_NE(readBytes(exe), original) << "written by the other user";
    EXPECT_EQ(cli({"check", exe}).status, 0);
}

}  // namespace
}  // namespace kqv::test
