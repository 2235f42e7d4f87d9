/*
 * Thin wrappers over the host file interface. Each call becomes a bool, and on failure the
 * FileOutcome records which step failed and the host's last error. Every counted transfer must
 * move the exact count, except readSome, which accepts anything from 0 up to the request.
 */
#include "core/files/file_access.h"

namespace kqv {

namespace {

int lockWaitMs = defaultLockWaitMs;
int lockDepth = 0;

platform::Files& host() { return platform::files(); }

}  // namespace

bool openFileForUpdate(const char* name, FileHandle& handle, FileOutcome& outcome) {
    // The || makes each wrapper one expression: true on success, and failHere's false on failure.
    return host().openForUpdate(name, handle) || outcome.failHere(FileFailure::cannotOpen);
}

bool openFileForRead(const char* name, FileHandle& handle, FileOutcome& outcome) {
    return host().openForRead(name, handle) || outcome.failHere(FileFailure::cannotOpen);
}

bool createFile(const char* name, FileHandle& handle, FileOutcome& outcome) {
    return host().create(name, handle) || outcome.failHere(FileFailure::cannotCreate);
}

bool readExact(FileHandle handle, void* buffer, std::uint16_t count, FileOutcome& outcome) {
    const std::int32_t n = host().read(handle, buffer, count);
    if (n == count) {
        return true;
    }
    // A short count is the end of the file, which the system gives no
    // reason for.
    return n < 0 ? outcome.failHere(FileFailure::read) : outcome.fail(FileFailure::read);
}

bool writeExact(FileHandle handle, const void* buffer, std::uint16_t count, FileOutcome& outcome) {
    return host().write(handle, buffer, count) == count || outcome.failHere(FileFailure::write);
}

bool closeFile(FileHandle handle, FileOutcome& outcome) {
    return host().close(handle) || outcome.failHere(FileFailure::close);
}

bool readSome(FileHandle handle, void* buffer, std::uint16_t count, std::uint16_t& got, FileOutcome& outcome) {
    const std::int32_t n = host().read(handle, buffer, count);
    if (n < 0 || n > count) {
        return outcome.failHere(FileFailure::read);
    }
    got = static_cast<std::uint16_t>(n);
    return true;
}

bool seekFromStart(FileHandle handle, std::uint32_t offset, FileOutcome& outcome) {
    return host().seek(handle, offset) || outcome.failHere(FileFailure::seek);
}

bool getFileStamp(FileHandle handle, FileStamp& stamp, FileOutcome& outcome) {
    return host().getStamp(handle, stamp) || outcome.failHere(FileFailure::read);
}

bool setFileStamp(FileHandle handle, const FileStamp& stamp, FileOutcome& outcome) {
    return host().setStamp(handle, stamp) || outcome.failHere(FileFailure::write);
}

bool commitFile(FileHandle handle, FileOutcome& outcome) {
    return host().commit(handle) || outcome.failHere(FileFailure::write);
}

void setLockWaitMs(int ms) { lockWaitMs = ms; }

UpdateLock::UpdateLock(const char* name, FileOutcome& outcome) {
    // Any lock taken while one is already held succeeds without the host, whatever its name, and
    // deepens the count; only the outermost lock reaches the host. A refused lock leaves held_
    // false, so its destructor does nothing.
    if (lockDepth > 0 || host().lock(name, lockWaitMs)) {
        ++lockDepth;
        held_ = true;
    } else {
        outcome.failHere(FileFailure::busy);
    }
}

UpdateLock::~UpdateLock() {
    if (held_ && --lockDepth == 0) {
        host().unlock();
    }
}

OpenFile::~OpenFile() {
    if (handle_ != platform::noFile) {
        host().close(handle_);
    }
}

bool OpenFile::close(FileOutcome& outcome) {
    const FileHandle h = handle_;
    // The handle is cleared before closing, so the destructor never closes it a second time, even
    // when this close fails.
    handle_ = platform::noFile;
    return closeFile(h, outcome);
}

}  // namespace kqv
