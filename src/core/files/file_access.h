#pragma once
#include <cstdint>

#include "core/files/file_outcome.h"
#include "platform/host/files.h"

namespace kqv {

using platform::FileHandle;
using platform::FileStamp;

// The file-access routines. Each reports success as its result and, on
// failure, what failed and why in the outcome given.
bool openFileForUpdate(const char* name, FileHandle& handle, FileOutcome& outcome);
bool openFileForRead(const char* name, FileHandle& handle, FileOutcome& outcome);
bool createFile(const char* name, FileHandle& handle, FileOutcome& outcome);
// count bytes, or a read failure (short counts included).
bool readExact(FileHandle handle, void* buffer, std::uint16_t count, FileOutcome& outcome);
bool writeExact(FileHandle handle, const void* buffer, std::uint16_t count, FileOutcome& outcome);
bool closeFile(FileHandle handle, FileOutcome& outcome);
// Up to count bytes, 0 at the end of the file.
bool readSome(FileHandle handle, void* buffer, std::uint16_t count, std::uint16_t& got, FileOutcome& outcome);
bool seekFromStart(FileHandle handle, std::uint32_t offset, FileOutcome& outcome);
bool getFileStamp(FileHandle handle, FileStamp& stamp, FileOutcome& outcome);
bool setFileStamp(FileHandle handle, const FileStamp& stamp, FileOutcome& outcome);
// Puts a created file in place of the file it replaces; until then the old
// file is untouched. A failure is a write failure.
bool commitFile(FileHandle handle, FileOutcome& outcome);

// How long an update waits for another writer of its file; the default is
// a few seconds.
constexpr int defaultLockWaitMs = 5000;
void setLockWaitMs(int ms);

// Holds the lock of the named file for an update, from the read to the
// last write, so that a second writer waits and then reads the first one's
// result. Nests: an inner lock of the same file within an outer one is the
// outer one. A lock another writer keeps is a busy failure.
class UpdateLock {
public:
    UpdateLock(const char* name, FileOutcome& outcome);
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;
    bool held() const { return held_; }

private:
    bool held_ = false;
};

// An open file, closed when the guard goes out of scope on whatever path
// the routine leaves by. close() closes it where the routine chooses and
// gives the result; the destructor's close reports nothing, as it only runs
// after a failure that has been recorded already.
class OpenFile {
public:
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    // The handle, for an open routine to fill and the others to use.
    FileHandle& handle() { return handle_; }
    bool isOpen() const { return handle_ != platform::noFile; }
    bool close(FileOutcome& outcome);

private:
    FileHandle handle_ = platform::noFile;
};

}  // namespace kqv
