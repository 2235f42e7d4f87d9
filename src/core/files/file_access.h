#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/host/files.h"

namespace kqv {

using platform::FileHandle;
using platform::FileStamp;

// Every message fills its line of the error box: 28 characters, centred.
constexpr std::size_t messageLength = 28;
constexpr char openMessage[] = "     Unable to open file.   ";
constexpr char createMessage[] = "    Unable to create file.  ";
constexpr char readMessage[] = "          Read Error.       ";
constexpr char writeMessage[] = "         Write Error.       ";
constexpr char invalidCfgMessage[] = "    Invalid KQV CFG file.   ";
constexpr char modifiedMessage[] = " KQV.EXE has been modified. ";
constexpr char busyMessage[] = "  File is busy; try again.  ";

// Where a file routine's message goes before the routine reports failure:
// the error box in the full-screen program, standard error on the command
// line. Until one is set, messages are dropped.
using FileMessageSink = void (*)(const char* message);
void setFileMessageSink(FileMessageSink sink);
void reportFileMessage(const char* message);

// The causes of failures that end an operation without a message in the
// full-screen program. They go to a sink of their own, which only the
// command line sets, so that every failure there names its cause.
constexpr char noRecordReason[] = "no configuration record found";
constexpr char incompleteRecordReason[] = "the record block is incomplete";
constexpr char seekReason[] = "Seek Error.";
constexpr char closeReason[] = "Close Error.";
void setFileFailureSink(FileMessageSink sink);
void reportFileFailure(const char* reason);

// The file-access routines. Those with a message report it themselves
// before they report failure.
bool openFileForUpdate(const char* name, FileHandle& handle);
bool openFileForRead(const char* name, FileHandle& handle);
bool createFile(const char* name, FileHandle& handle);
bool readExact(FileHandle handle, void* buffer, std::uint16_t count);
bool writeExact(FileHandle handle, const void* buffer, std::uint16_t count);
// Closes the handle; a failure is reported as closeReason.
bool closeFile(FileHandle handle);
bool readSome(FileHandle handle, void* buffer, std::uint16_t count, std::uint16_t& got);
// Moves to offset; a failure is reported as seekReason.
bool seekFromStart(FileHandle handle, std::uint32_t offset);
bool getFileStamp(FileHandle handle, FileStamp& stamp);
bool setFileStamp(FileHandle handle, const FileStamp& stamp);
// How long an update waits for another writer of its file; the default is
// a few seconds.
constexpr int defaultLockWaitMs = 5000;
void setLockWaitMs(int ms);

// Holds the lock of the named file for an update, from the read to the
// last write, so that a second writer waits and then reads the first one's
// result. Nests: an inner lock of the same file within an outer one is the
// outer one. Reports the busy message when another writer keeps it.
class UpdateLock {
public:
    explicit UpdateLock(const char* name);
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;
    bool held() const { return held_; }

private:
    bool held_ = false;
};

// Puts a created file in place of the file it replaces; until then the old
// file is untouched. Reports the write message on failure.
bool commitFile(FileHandle handle);

// An open file, closed when the guard goes out of scope on whatever path
// the routine leaves by. close() closes it where the routine chooses and
// gives the result; the destructor's close reports nothing, as it only runs
// after a failure that has been reported already.
class OpenFile {
public:
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    // The handle, for an open routine to fill and the others to use.
    FileHandle& handle() { return handle_; }
    bool close();

private:
    FileHandle handle_ = platform::noFile;
};

}  // namespace kqv
