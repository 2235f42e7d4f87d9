// A signal that ends the command line during a save leaves the old file as
// it was and no new file beside it; nor is a copy of standard input left
// behind, whose size has a bound.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "cli/cli_io.h"
#include "support/child_process.h"
#include "support/cli_fixture.h"
#include "support/held_save.h"

namespace kqv::test {
namespace {

// The signal's own action, unless another handler (a sanitizer's) has it.
bool atDefault(int sig) {
    struct sigaction now {};
    return ::sigaction(sig, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_DFL;
}

TEST_F(CliTest, ASignalDuringASaveLeavesNoNewFile) {
    // Those a user sends, and the faults, which dump core after.
    for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE}) {
        if (!atDefault(sig)) {
            continue;
        }
        SCOPED_TRACE(sig);
        const std::string cfg = writeRecord("KQV.CFG", defaultRecord);
        const Bytes before = readBytes(cfg);
        ASSERT_EQ(::pipe(heldSavePipe), 0);
        const pid_t child = startChild([&] {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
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

// Standard input is copied into the temporary directory to be read as a
// file; the copy stops at its bound, and goes with the program however it
// ends.
class InputTest : public CliTest {
protected:
    TempDir temp;
    int feed[2] = {-1, -1};

    // `check -` in a child whose standard input is the feed.
    pid_t startCheck() {
        EXPECT_EQ(::pipe(feed), 0);
        return startChild([&] {
            ::close(feed[1]);
            ::setenv("TMPDIR", temp.path().c_str(), 1);
            const char* argv[] = {"kqvcfg", "check", "-"};
            std::FILE* in = ::fdopen(feed[0], "rb");
            std::FILE* out = std::tmpfile();
            std::FILE* err = std::tmpfile();
            cli::ScreenOptions screen;
            const int status = cli::runCommandLine(3, argv, in, out, err, screen);
            const std::string said = contentsOf(out);
            return status == 1 && said == "-: FAILED (more than 64 MiB of input; nothing read)\n" ? 0 : 99;
        });
    }
};

TEST_F(InputTest, InputPastItsBoundIsRefusedAndLeavesNothing) {
    const pid_t child = startCheck();
    ::close(feed[0]);
    ::signal(SIGPIPE, SIG_IGN);
    const std::vector<char> zeros(1 << 16);
    std::size_t sent = 0;
    for (ssize_t n; (n = ::write(feed[1], zeros.data(), zeros.size())) > 0;) {
        sent += static_cast<std::size_t>(n);
    }
    ::close(feed[1]);
    EXPECT_EQ(waitForChild(child), 0);
    EXPECT_LE(sent, cli::inputFileLimit + (1 << 20)) << "read no further than its bound";
    EXPECT_TRUE(temp.entries().empty());

    // The lines of set have a bound of their own.
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    std::string lines;
    while (lines.size() <= cli::inputSettingsLimit) {
        lines += "default-radix=8\n";
    }
    const CliResult r = cli({"set", cfg, "-"}, lines);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kqvcfg: (standard input): more than 1 MiB of settings; nothing read\n");
}

TEST_F(InputTest, ASignalDuringTheCopyRemovesIt) {
    const pid_t child = startCheck();
    ::close(feed[0]);
    const std::vector<char> zeros(1 << 16, 0);
    ASSERT_EQ(::write(feed[1], zeros.data(), zeros.size()), static_cast<ssize_t>(zeros.size()));
    // Once the copy is there, the user gives up.
    for (int i = 0; i < 1000 && temp.entries().empty(); ++i) {
        ::usleep(5000);
    }
    ASSERT_EQ(temp.entries().size(), 1u) << "the copy never started";
    ::kill(child, SIGINT);
    EXPECT_EQ(waitForChild(child), 128 + SIGINT);
    ::close(feed[1]);
    EXPECT_TRUE(temp.entries().empty());
}

}  // namespace
}  // namespace kqv::test
