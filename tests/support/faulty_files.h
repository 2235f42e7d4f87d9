#pragma once
#include <cstdint>

#include "platform/host/files.h"

namespace kqv::test {

// Passes every call on to the host's file services, failing the ones a test
// asks to fail, and counts the handles that are open.
class FaultyFiles : public platform::Files {
public:
    bool failOpen = false;
    bool failCreate = false;
    bool failRead = false;
    bool failSeek = false;
    bool failCommit = false;
    bool failClose = false;
    bool failGetStamp = false;
    bool failSetStamp = false;
    // Writes stop after this many bytes in all; below 0, never.
    std::int64_t writeBudget = -1;
    bool failedWriteIsError = false;  // -1 rather than a short count

    int openHandles = 0;
    // Calls that change a file: create, write, commit, setStamp.
    int changes = 0;

    bool openForUpdate(const char* name, platform::FileHandle& handle) override {
        if (failOpen || !real().openForUpdate(name, handle)) {
            return false;
        }
        ++openHandles;
        return true;
    }
    bool openForRead(const char* name, platform::FileHandle& handle) override {
        if (failOpen || !real().openForRead(name, handle)) {
            return false;
        }
        ++openHandles;
        return true;
    }
    bool create(const char* name, platform::FileHandle& handle) override {
        ++changes;
        if (failCreate || !real().create(name, handle)) {
            return false;
        }
        ++openHandles;
        return true;
    }
    std::int32_t read(platform::FileHandle handle, void* buffer, std::uint32_t count) override {
        return failRead ? -1 : real().read(handle, buffer, count);
    }
    std::int32_t write(platform::FileHandle handle, const void* buffer, std::uint32_t count) override {
        ++changes;
        if (writeBudget >= 0 && count > writeBudget) {
            if (failedWriteIsError) {
                return -1;
            }
            count = static_cast<std::uint32_t>(writeBudget);
        }
        const std::int32_t n = real().write(handle, buffer, count);
        if (writeBudget >= 0 && n > 0) {
            writeBudget -= n;
        }
        return n;
    }
    bool seek(platform::FileHandle handle, std::uint32_t offset) override {
        return !failSeek && real().seek(handle, offset);
    }
    bool commit(platform::FileHandle handle) override {
        ++changes;
        return !failCommit && real().commit(handle);
    }
    bool close(platform::FileHandle handle) override {
        --openHandles;
        const bool ok = real().close(handle);
        return ok && !failClose;
    }
    bool getStamp(platform::FileHandle handle, platform::FileStamp& stamp) override {
        return !failGetStamp && real().getStamp(handle, stamp);
    }
    bool setStamp(platform::FileHandle handle, const platform::FileStamp& stamp) override {
        ++changes;
        return !failSetStamp && real().setStamp(handle, stamp);
    }

private:
    static platform::Files& real() { return platform::hostFiles(); }
};

}  // namespace kqv::test
