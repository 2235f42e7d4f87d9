// A signal that ends the command line during a save leaves the old file as
// it was and no new file beside it.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/cli_fixture.h"
#include "support/held_save.h"

namespace kqv::test {
namespace {

TEST_F(CliTest, ASignalDuringASaveLeavesNoNewFile) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        const std::string cfg = writeRecord("KQV.CFG", defaultRecord);
        const Bytes before = readBytes(cfg);
        ASSERT_EQ(::pipe(heldSavePipe), 0);
        const pid_t child = startChild([&] {
            holdSaves();
            return runCli({"set", cfg, "default-radix=8"}).status;
        });
        ASSERT_TRUE(awaitByte(heldSavePipe[0], 10000)) << "the save never reached its flush";
        EXPECT_EQ(dir.entries().size(), 2u) << "the new file is written beside the old one";
        ::kill(child, sig);
        EXPECT_EQ(waitForChild(child), 128 + sig);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"KQV.CFG"});
        EXPECT_EQ(readBytes(cfg), before);
        ::close(heldSavePipe[0]);
        ::close(heldSavePipe[1]);
    }
}

}  // namespace
}  // namespace kqv::test
