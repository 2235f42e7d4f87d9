#pragma once
#include <cstddef>
#include <cstdint>

namespace kqv::platform {

using FileHandle = int;
constexpr FileHandle noFile = -1;

// Room for a resolved path and its terminator.
constexpr std::size_t pathCapacity = 4096;

// A file's access and modification times, to the nanosecond.
struct FileStamp {
    std::int64_t accessSeconds = 0;
    std::int64_t accessNanoseconds = 0;
    std::int64_t modifySeconds = 0;
    std::int64_t modifyNanoseconds = 0;
};

// What a name leads to.
enum class NodeKind : std::uint8_t { missing, regular, directory, fifo, device, socket, other };

// Why a call failed, taken at the call that failed: the system's error
// number, or a cause the system has no number for.
struct FileError {
    enum class Cause : std::uint8_t {
        system,    // code says why; 0 when the system gave no reason
        notRegular,  // the name leads to node, which is no regular file
        readOnly,  // the file has no write permission: refused as DOS refuses it
    };
    Cause cause = Cause::system;
    int code = 0;
    NodeKind node = NodeKind::regular;

    static FileError system(int code) { return {Cause::system, code, NodeKind::regular}; }
    // Whether there is a cause at all.
    bool any() const { return cause != Cause::system || code != 0; }
    static FileError of(Cause cause) { return {cause, 0, NodeKind::regular}; }
    static FileError notRegular(NodeKind node) { return {Cause::notRegular, 0, node}; }
};

// What a file is, and what the caller may do with it.
struct FileInfo {
    NodeKind kind = NodeKind::missing;
    std::uint64_t size = 0;
    FileStamp stamp{};
    // Which file it is: a file put in another's place is another file.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Why the caller may not write the file (for a missing file: create
    // it), or a system cause of 0 when it may.
    FileError writeError{};
    // Why the caller may not put a new file in its directory, or 0.
    FileError directoryError{};
    // The caller may set the file's times: its owner, or one who may set
    // anyone's.
    bool maySetTimes = false;
};

// The host's file services, with the results of the DOS services they stand
// for. Every call reports failure by its result and keeps why for
// lastError(); none shows anything.
class Files {
public:
    virtual ~Files() = default;

    // Why the last call that failed failed.
    virtual FileError lastError() const = 0;

    // Follows name to the file it names, symbolic links resolved by the
    // system, and describes it: path takes the file's own name. A name that
    // leads nowhere yet (a new file, or a link to one) gives kind missing,
    // with the name the new file would take. Anything else that stops the
    // resolution (a loop of links, a directory that may not be searched or
    // does not exist) fails.
    virtual bool resolve(const char* name, char* path, std::size_t size, FileInfo& info) = 0;

    // Describes an open file (writeError and directoryError are not set).
    virtual bool describe(FileHandle handle, FileInfo& info) = 0;

    // Opens an existing regular file for reading and writing. A file
    // without any write permission bit counts as read-only and is refused,
    // whoever runs the program; so is anything that is not a regular file.
    virtual bool openForUpdate(const char* name, FileHandle& handle) = 0;

    // Opens an existing regular file for reading only; the file is never
    // written through the handle.
    virtual bool openForRead(const char* name, FileHandle& handle) = 0;

    // Starts replacing the named file: the handle writes a new file in the
    // same directory, which takes the name's place only on commit. The name
    // is one resolve gave: it is used as it is. An existing read-only or
    // non-regular file is refused.
    virtual bool create(const char* name, FileHandle& handle) = 0;

    // A new, empty file in the system's directory for temporary files,
    // readable and writable through the handle and by the name left in
    // path. It is removed when the handle is closed, and by
    // removePendingFiles before that.
    virtual bool createTemporary(char* path, std::size_t size, FileHandle& handle) = 0;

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
    virtual bool lock(const char* name, int waitMs) = 0;
    virtual void unlock() = 0;
};

// Removes every new file that has not taken its file's place yet, and every
// temporary file. Safe inside a signal handler: a signal that ends the
// program calls it, so that no half-saved file is left beside the one it
// was to replace.
void removePendingFiles();

// Has the signals that end a program and are still at their default action
// (the quiet ones and the faults alike) remove pending new files first (see
// removePendingFiles). The full-screen program's own handlers call
// removePendingFiles themselves.
void guardPendingFiles();

// The file services in use; the host's own unless another was set.
Files& files();
void setFiles(Files& f);

// The host's own file services.
Files& hostFiles();
Files& posixFiles();

}  // namespace kqv::platform
