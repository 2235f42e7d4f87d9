#pragma once
#include <cstdint>

namespace kqv::platform {

using FileHandle = int;
constexpr FileHandle noFile = -1;

// A file's access and modification times, to the nanosecond.
struct FileStamp {
    std::int64_t accessSeconds = 0;
    std::int64_t accessNanoseconds = 0;
    std::int64_t modifySeconds = 0;
    std::int64_t modifyNanoseconds = 0;
};

// The host's file services, with the results of the DOS services they stand
// for. Every call reports failure by its result; none shows anything.
class Files {
public:
    virtual ~Files() = default;

    // Opens an existing regular file for reading and writing. A file
    // without any write permission bit counts as read-only and is refused,
    // whoever runs the program; so is anything that is not a regular file.
    virtual bool openForUpdate(const char* name, FileHandle& handle) = 0;

    // Opens an existing regular file for reading only; the file is never
    // written through the handle.
    virtual bool openForRead(const char* name, FileHandle& handle) = 0;

    // Starts replacing the named file: the handle writes a new file in the
    // same directory, which takes the name's place only on commit. A name
    // that is a symbolic link has the file it leads to replaced. An existing
    // read-only or non-regular file is refused.
    virtual bool create(const char* name, FileHandle& handle) = 0;

    // Reads up to count bytes; fewer only at the end of the file. The number
    // read, or -1 on failure.
    virtual std::int32_t read(FileHandle handle, void* buffer, std::uint32_t count) = 0;

    // Writes count bytes; the number written, or -1 on failure. When a
    // created file is not written in full, it is dropped at once: its
    // commit fails and the file it was to replace stays as it was.
    virtual std::int32_t write(FileHandle handle, const void* buffer, std::uint32_t count) = 0;

    virtual bool seek(FileHandle handle, std::uint32_t offset) = 0;

    // Flushes the file to the disk; a created file then takes the place of
    // the file it replaces, or is dropped when that fails.
    virtual bool commit(FileHandle handle) = 0;

    // Closes the handle. A created file that was not committed is removed,
    // leaving the file it was to replace as it was.
    virtual bool close(FileHandle handle) = 0;

    virtual bool getStamp(FileHandle handle, FileStamp& stamp) = 0;
    virtual bool setStamp(FileHandle handle, const FileStamp& stamp) = 0;

    // Takes the advisory lock of the named existing file for an update
    // from its read to its last write, waiting at most waitMs for another
    // writer to let go of it. A name that leads to no regular file has
    // nothing to lock and succeeds. One lock at a time; false when the
    // file stays locked.
    virtual bool lock(const char* name, int waitMs) {
        (void)name;
        (void)waitMs;
        return true;
    }
    virtual void unlock() {}
};

// Removes every new file that has not taken its file's place yet. Safe
// inside a signal handler: a signal that ends the program calls it, so that
// no half-saved file is left beside the one it was to replace.
void removePendingFiles();

// Has the signals that end a program and are still at their default action
// remove pending new files first (see removePendingFiles). The full-screen
// program's own handlers call removePendingFiles themselves.
void guardPendingFiles();

// The file services in use; the host's own unless another was set.
Files& files();
void setFiles(Files& f);

// The host's own file services.
Files& hostFiles();
Files& posixFiles();

}  // namespace kqv::platform
