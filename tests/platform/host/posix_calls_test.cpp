// The order of the system calls behind a save, seen through the replaceable
// call table: no real filesystem shows it short of a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/files.h"
#include "platform/host/posix_calls.h"
#include "support/temp_dir.h"

namespace kqv::test {
namespace {

using platform::FileHandle;

// Records the calls that change files, with their descriptor or names, and
// passes them on to the host; the call named in failing fails instead.
struct CallLog {
    // Every logged entry, in call order, shared by all the logging calls; SetUp clears it before
    // each test.
    static inline std::vector<std::string> calls;
    // Name of the one call to fail, such as "fsync"; when empty, no call fails.
    static inline std::string failing;

    static const platform::PosixCalls& host() { return platform::hostPosixCalls(); }
    // Logs the entry before deciding, so a call made to fail still shows in the order. A failure
    // sets errno to EIO, as the system would for an I/O error, and the host is not called.
    static bool fails(const std::string& name, const std::string& entry) {
        calls.push_back(entry);
        if (failing == name) {
            errno = EIO;
            return true;
        }
        return false;
    }
    // Never made to fail. Its descriptor is logged so that later entries can be matched to the new
    // file.
    static int mkstemp(char* pattern) {
        const int fd = host().mkstemp(pattern);
        calls.push_back("mkstemp " + std::to_string(fd));
        return fd;
    }
    static ssize_t write(int fd, const void* buffer, size_t count) {
        return fails("write", "write " + std::to_string(fd)) ? -1 : host().write(fd, buffer, count);
    }
    static int fsync(int fd) { return fails("fsync", "fsync " + std::to_string(fd)) ? -1 : host().fsync(fd); }
    static int rename(const char* from, const char* to) {
        return fails("rename", std::string("rename ") + from + " " + to) ? -1 : host().rename(from, to);
    }
    static int unlink(const char* path) { return fails("unlink", std::string("unlink ") + path) ? -1 : host().unlink(path); }
    static int close(int fd) { return fails("close", "close " + std::to_string(fd)) ? -1 : host().close(fd); }

    // Starts from a copy of the host table so that calls not replaced here still reach the system,
    // then swaps in the logging versions.
    static platform::PosixCalls table() {
        platform::PosixCalls t = host();
        t.mkstemp = mkstemp;
        t.write = write;
        t.fsync = fsync;
        t.rename = rename;
        t.unlink = unlink;
        t.close = close;
        return t;
    }
};

class PosixCallsTest : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, which is declared first and so is constructed before this member.
    std::string target = dir.file("KQV.CFG");
    const Bytes oldBytes{'o', 'l', 'd'};
    const Bytes newBytes = Bytes(158, 0x5A);
    FileHandle handle = platform::noFile;

    void SetUp() override {
        // The target holds old contents before each save, so a test can tell whether it was
        // replaced.
        writeBytes(target, oldBytes);
        CallLog::calls.clear();
        CallLog::failing.clear();
        platform::setPosixCalls(CallLog::table());
    }
    // Puts the host table back so that later tests don't run through this log.
    void TearDown() override { platform::setPosixCalls(platform::hostPosixCalls()); }

    // create, write and commit; what commit reports.
    bool save() {
        // Returns what commit reports and leaves handle open; the caller must close it.
        platform::Files& files = platform::posixFiles();
        if (!files.create(target.c_str(), handle)) {
            ADD_FAILURE() << "create failed";
            return false;
        }
        EXPECT_EQ(files.write(handle, newBytes.data(), static_cast<std::uint32_t>(newBytes.size())),
                  static_cast<std::int32_t>(newBytes.size()));
        return files.commit(handle);
    }
    // Index of the exact entry, or calls.size() when it is absent. The tests use that size to
    // check that a call never happened.
    std::ptrdiff_t position(const std::string& entry) const {
        const auto& c = CallLog::calls;
        return std::find(c.begin(), c.end(), entry) - c.begin();
    }
    std::ptrdiff_t positionOf(const std::string& prefix) const {
        const auto& c = CallLog::calls;
        // rfind(prefix, 0) == 0 holds only when the entry starts with prefix.
        return std::find_if(c.begin(), c.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }) -
               c.begin();
    }
};

TEST_F(PosixCallsTest, NewFileIsWrittenAndFlushedBeforeItIsRenamedOverTheOld) {
    ASSERT_TRUE(save());
    EXPECT_TRUE(platform::posixFiles().close(handle));
    const std::string fd = std::to_string(handle);
    const auto& c = CallLog::calls;
    // The handle is matched against logged descriptors, so mkstemp must be the first call and must
    // have returned it.
    ASSERT_EQ(position("mkstemp " + fd), 0);
    const std::ptrdiff_t write = position("write " + fd);
    const std::ptrdiff_t flush = position("fsync " + fd);
    const std::ptrdiff_t rename = positionOf("rename ");
    ASSERT_LT(rename, static_cast<std::ptrdiff_t>(c.size()));
    // Entries read "rename from to", so a suffix equal to target shows the destination.
    EXPECT_EQ(c[static_cast<std::size_t>(rename)].substr(c[static_cast<std::size_t>(rename)].size() - target.size()),
              target);
    EXPECT_LT(write, flush);
    EXPECT_LT(flush, rename) << "the new file must be on the disk before it replaces the old";
    // A successful save never unlinks anything.
    EXPECT_EQ(positionOf("unlink "), static_cast<std::ptrdiff_t>(c.size()));
    EXPECT_EQ(readBytes(target), newBytes);
    // Only the target remains, because the temporary file became it by rename.
    EXPECT_EQ(dir.entries().size(), 1u);
}

TEST_F(PosixCallsTest, FailedFlushOrRenameLeavesTheTargetAndRemovesTheNewFile) {
    for (const char* failing : {"fsync", "rename"}) {
        SCOPED_TRACE(failing);
        // Each pass starts with the old contents and an empty log.
        writeBytes(target, oldBytes);
        CallLog::calls.clear();
        CallLog::failing = failing;
        EXPECT_FALSE(save());
        // After a failed fsync, no rename may follow.
        if (std::string(failing) == "fsync") {
            EXPECT_EQ(positionOf("rename "), static_cast<std::ptrdiff_t>(CallLog::calls.size())) << "never renamed";
        }
        // Removed at once, before the handle is closed.
        EXPECT_LT(positionOf("unlink "), static_cast<std::ptrdiff_t>(CallLog::calls.size()));
        EXPECT_EQ(dir.entries().size(), 1u);
        EXPECT_EQ(readBytes(target), oldBytes);
        // Stop failing so that the close itself succeeds.
        CallLog::failing.clear();
        EXPECT_TRUE(platform::posixFiles().close(handle));
        // Closing after the failed commit still leaves the old contents and a single entry.
        EXPECT_EQ(readBytes(target), oldBytes);
        EXPECT_EQ(dir.entries().size(), 1u);
    }
}

}  // namespace
}  // namespace kqv::test
