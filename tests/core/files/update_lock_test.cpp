// Two writers of one file: the second waits for the first and then reads
// its result, across the rename that replaces a configuration file.
#include <gtest/gtest.h>
#include <errno.h>
#include <sys/file.h>

#include <string>

#include "core/files/file_access.h"
#include "core/files/record_files.h"
#include "platform/host/posix_calls.h"
#include "support/child_process.h"
#include "support/cli_run.h"
#include "support/exe_builder.h"
#include "support/record_writes.h"
#include "support/temp_dir.h"

namespace kqv::test {
namespace {

int waitingPipe[2] = {-1, -1};

// Tells the test each time a lock is found taken by someone else.
int reportingFlock(int fd, int operation) {
    const int r = platform::hostPosixCalls().flock(fd, operation);
    if (r != 0 && errno == EWOULDBLOCK) {
        const int saved = errno;
        const char b = 1;
        [[maybe_unused]] const ssize_t n = ::write(waitingPipe[1], &b, 1);
        errno = saved;
    }
    return r;
}

class UpdateLockTest : public ::testing::Test {
protected:
    TempDir dir;
    int go[2] = {-1, -1};

    void SetUp() override {
        ASSERT_EQ(::pipe(waitingPipe), 0);
        ASSERT_EQ(::pipe(go), 0);
    }
    void TearDown() override {
        for (int fd : {waitingPipe[0], waitingPipe[1], go[0], go[1]}) {
            ::close(fd);
        }
        setLockWaitMs(defaultLockWaitMs);
    }

    // A child that waits for the go byte and then runs the command line,
    // its lock attempts reported; its status is the command's, or 99 when
    // its message is not the expected one.
    pid_t startCli(const std::vector<std::string>& args, int waitMs, const std::string& expectedErr) {
        return startChild([&] {
            char b = 0;
            if (::read(go[0], &b, 1) != 1) {
                return 98;
            }
            platform::PosixCalls calls = platform::hostPosixCalls();
            calls.flock = reportingFlock;
            platform::setPosixCalls(calls);
            setLockWaitMs(waitMs);
            const CliResult r = runCli(args);
            if (r.err != expectedErr) {
                std::fprintf(stderr, "unexpected message: %s\n", r.err.c_str());
                return 99;
            }
            return r.status;
        });
    }
    void letGo() { ASSERT_EQ(::write(go[1], "g", 1), 1); }
};

TEST_F(UpdateLockTest, ASecondWriterWaitsAndReadsTheFirstOnesResult) {
    struct Case {
        const char* name;
        bool executable;
    };
    for (const Case& c : {Case{"configuration file", false}, Case{"executable", true}}) {
        SCOPED_TRACE(c.name);
        const std::string target = dir.file(c.executable ? "KQV.EXE" : "KQV.CFG");
        ConfigRecord start = defaultRecord;
        const UpdateTarget as = c.executable ? UpdateTarget::executable : UpdateTarget::configuration;
        if (c.executable) {
            writeBytes(target, sealedExe(2000, 2000));
        }
        ASSERT_TRUE(writeThrough(target, as, start).done());
        const pid_t child = startCli({"set", target, "default-radix=8"}, 10000, "");
        {
            FileOutcome locking;
            const UpdateLock lock(target.c_str(), locking);
            ASSERT_TRUE(lock.held());
            letGo();
            // The child is waiting for the lock before this writer's change.
            ASSERT_TRUE(awaitByte(waitingPipe[0], 10000)) << "the second writer never waited";
            ConfigRecord changed = start;
            changed.setByte(rec::colours, 0x1E);
            ASSERT_TRUE(writeThrough(target, as, changed).done());
        }
        EXPECT_EQ(waitForChild(child), 0);
        ConfigRecord got;
        RecordSource source;
        ASSERT_TRUE(readAnyRecord(target.c_str(), got, source).done());
        EXPECT_EQ(got.byte(rec::colours), 0x1E) << "the first writer's change was lost";
        EXPECT_EQ(got.byte(rec::defaultRadix), 8) << "the second writer's change was lost";
    }
}

TEST_F(UpdateLockTest, AWriterThatCannotHaveTheLockGivesUp) {
    const std::string target = dir.file("KQV.CFG");
    ConfigRecord r = defaultRecord;
    ASSERT_TRUE(writeThrough(target, UpdateTarget::configuration, r).done());
    const Bytes before = readBytes(target);
    const pid_t child = startCli({"set", target, "default-radix=8"}, 100,
                                 "kqvcfg: " + target + ": File is busy; try again.\n");
    FileOutcome locking;
    const UpdateLock lock(target.c_str(), locking);
    ASSERT_TRUE(lock.held());
    letGo();
    EXPECT_EQ(waitForChild(child), 75) << "a status of its own: try again";
    EXPECT_EQ(readBytes(target), before);
}

}  // namespace
}  // namespace kqv::test
