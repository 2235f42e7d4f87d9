#include "core/files/file_access.h"

namespace kqv {

static_assert(sizeof openMessage == messageLength + 1);
static_assert(sizeof createMessage == messageLength + 1);
static_assert(sizeof readMessage == messageLength + 1);
static_assert(sizeof writeMessage == messageLength + 1);
static_assert(sizeof invalidCfgMessage == messageLength + 1);
static_assert(sizeof modifiedMessage == messageLength + 1);
static_assert(sizeof busyMessage == messageLength + 1);

namespace {

FileMessageSink messageSink = nullptr;
FileMessageSink failureSink = nullptr;
int lockWaitMs = defaultLockWaitMs;
int lockDepth = 0;

platform::Files& host() { return platform::files(); }

}  // namespace

void setFileMessageSink(FileMessageSink sink) { messageSink = sink; }

void reportFileMessage(const char* message) {
    if (messageSink != nullptr) {
        messageSink(message);
    }
}

void setFileFailureSink(FileMessageSink sink) { failureSink = sink; }

void reportFileFailure(const char* reason) {
    if (failureSink != nullptr) {
        failureSink(reason);
    }
}

bool openFileForUpdate(const char* name, FileHandle& handle) {
    if (!host().openForUpdate(name, handle)) {
        reportFileMessage(openMessage);
        return false;
    }
    return true;
}

bool openFileForRead(const char* name, FileHandle& handle) {
    if (!host().openForRead(name, handle)) {
        reportFileMessage(openMessage);
        return false;
    }
    return true;
}

bool createFile(const char* name, FileHandle& handle) {
    if (!host().create(name, handle)) {
        reportFileMessage(createMessage);
        return false;
    }
    return true;
}

bool readExact(FileHandle handle, void* buffer, std::uint16_t count) {
    if (host().read(handle, buffer, count) != count) {
        reportFileMessage(readMessage);
        return false;
    }
    return true;
}

bool writeExact(FileHandle handle, const void* buffer, std::uint16_t count) {
    if (host().write(handle, buffer, count) != count) {
        reportFileMessage(writeMessage);
        return false;
    }
    return true;
}

bool closeFile(FileHandle handle) {
    if (!host().close(handle)) {
        reportFileFailure(closeReason);
        return false;
    }
    return true;
}

bool readSome(FileHandle handle, void* buffer, std::uint16_t count, std::uint16_t& got) {
    const std::int32_t n = host().read(handle, buffer, count);
    if (n < 0 || n > count) {
        return false;
    }
    got = static_cast<std::uint16_t>(n);
    return true;
}

bool seekFromStart(FileHandle handle, std::uint32_t offset) {
    if (!host().seek(handle, offset)) {
        reportFileFailure(seekReason);
        return false;
    }
    return true;
}

bool getFileStamp(FileHandle handle, FileStamp& stamp) {
    if (!host().getStamp(handle, stamp)) {
        reportFileMessage(readMessage);
        return false;
    }
    return true;
}

bool setFileStamp(FileHandle handle, const FileStamp& stamp) {
    if (!host().setStamp(handle, stamp)) {
        reportFileMessage(writeMessage);
        return false;
    }
    return true;
}

void setLockWaitMs(int ms) { lockWaitMs = ms; }

UpdateLock::UpdateLock(const char* name) {
    if (lockDepth > 0 || host().lock(name, lockWaitMs)) {
        ++lockDepth;
        held_ = true;
    } else {
        reportFileMessage(busyMessage);
    }
}

UpdateLock::~UpdateLock() {
    if (held_ && --lockDepth == 0) {
        host().unlock();
    }
}

bool commitFile(FileHandle handle) {
    if (!host().commit(handle)) {
        reportFileMessage(writeMessage);
        return false;
    }
    return true;
}

OpenFile::~OpenFile() {
    if (handle_ != platform::noFile) {
        host().close(handle_);
    }
}

bool OpenFile::close() {
    const FileHandle h = handle_;
    handle_ = platform::noFile;
    return closeFile(h);
}

}  // namespace kqv
