#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "platform/host/files.h"

namespace kqv::test {

// Passes every call on to the host's file services, failing the ones a test
// asks to fail with the system error given, and counts the handles that are
// open.
class FaultyFiles : public platform::Files {
public:
    bool failResolve = false;
    bool failOpen = false;
    bool failOpenForUpdate = false;  // reading still opens
    bool failCreate = false;
    bool failRead = false;
    int readsBeforeFailure = -1;  // with failRead: how many reads succeed first
    bool failSeek = false;
    bool failCommit = false;
    bool failClose = false;
    bool failGetStamp = false;
    bool failSetStamp = false;
    bool failLock = false;  // another writer holds the file
    std::size_t bytesRead = 0;
    // Files are described as another user's, whose times may not be set.
    bool notOwner = false;
    // Writes stop after this many bytes in all; below 0, never.
    std::int64_t writeBudget = -1;
    bool failedWriteIsError = false;  // -1 rather than a short count
    // The system's reason for every failure made here.
    int error = EIO;

    int openHandles = 0;
    // Calls that change a file: create, write, commit, setStamp.
    int changes = 0;

    platform::FileError lastError() const override { return injected ? last : real().lastError(); }

    bool resolve(const char* name, char* path, std::size_t size, platform::FileInfo& info) override {
        const bool ok = pass(!failResolve && real().resolve(name, path, size, info), failResolve);
        info.maySetTimes = info.maySetTimes && !notOwner;
        return ok;
    }
    bool describe(platform::FileHandle handle, platform::FileInfo& info) override {
        return pass(real().describe(handle, info), false);
    }
    bool openForUpdate(const char* name, platform::FileHandle& handle) override {
        const bool fail = failOpen || failOpenForUpdate;
        return opened(!fail && real().openForUpdate(name, handle), fail);
    }
    bool openForRead(const char* name, platform::FileHandle& handle) override {
        return opened(!failOpen && real().openForRead(name, handle), failOpen);
    }
    bool create(const char* name, platform::FileHandle& handle) override {
        ++changes;
        return opened(!failCreate && real().create(name, handle), failCreate);
    }
    bool createTemporary(char* path, std::size_t size, platform::FileHandle& handle) override {
        return opened(real().createTemporary(path, size, handle), false);
    }
    std::int32_t read(platform::FileHandle handle, void* buffer, std::uint32_t count) override {
        if (failRead && (readsBeforeFailure < 0 || readsBeforeFailure-- == 0)) {
            pass(false, true);
            return -1;
        }
        const std::int32_t n = real().read(handle, buffer, count);
        pass(n >= 0, false);
        bytesRead += n > 0 ? static_cast<std::size_t>(n) : 0;
        return n;
    }
    std::int32_t write(platform::FileHandle handle, const void* buffer, std::uint32_t count) override {
        ++changes;
        const bool cut = writeBudget >= 0 && count > writeBudget;
        if (cut) {
            if (failedWriteIsError) {
                pass(false, true);
                return -1;
            }
            count = static_cast<std::uint32_t>(writeBudget);
        }
        const std::int32_t n = real().write(handle, buffer, count);
        if (writeBudget >= 0 && n > 0) {
            writeBudget -= n;
        }
        pass(n >= 0 && !cut, cut);
        return n;
    }
    bool seek(platform::FileHandle handle, std::uint32_t offset) override {
        return pass(!failSeek && real().seek(handle, offset), failSeek);
    }
    bool commit(platform::FileHandle handle) override {
        ++changes;
        return pass(!failCommit && real().commit(handle), failCommit);
    }
    bool close(platform::FileHandle handle) override {
        --openHandles;
        const bool ok = real().close(handle);
        return pass(ok && !failClose, failClose);
    }
    bool getStamp(platform::FileHandle handle, platform::FileStamp& stamp) override {
        return pass(!failGetStamp && real().getStamp(handle, stamp), failGetStamp);
    }
    bool setStamp(platform::FileHandle handle, const platform::FileStamp& stamp) override {
        ++changes;
        return pass(!failSetStamp && real().setStamp(handle, stamp), failSetStamp);
    }
    bool lock(const char* name, int waitMs) override {
        return failLock ? pass(false, true) : pass(real().lock(name, waitMs), false);
    }
    void unlock() override { real().unlock(); }

private:
    bool injected = false;
    platform::FileError last{};

    static platform::Files& real() { return platform::hostFiles(); }

    // The result of a call; a failure made here keeps error as its reason.
    bool pass(bool ok, bool madeToFail) {
        if (!ok) {
            injected = madeToFail;
            last = platform::FileError::system(error);
        }
        return ok;
    }
    bool opened(bool ok, bool madeToFail) {
        openHandles += ok ? 1 : 0;
        return pass(ok, madeToFail);
    }
};

}  // namespace kqv::test
