#pragma once
// Names and what they lead to, for the Windows file services: the system's
// errors as the C library's numbers, names between UTF-8 and UTF-16, an open
// handle described, and the one resolution of a name, links followed.
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "platform/host/files.h"

namespace kqv::platform::windows {

constexpr std::size_t pathSize = 32768;  // the longest name the wide calls take

// The system's errors as the C library's numbers, so that a reason reads
// the same on every host.
struct ErrorMapping {
    DWORD error;
    int number;
};

inline constexpr ErrorMapping errorNumbers[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_UNABLE_TO_REMOVE_REPLACED, EACCES},  // the old file held open
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_CANNOT_MAKE, EACCES},
    {ERROR_DELETE_PENDING, EACCES},
    {ERROR_PRIVILEGE_NOT_HELD, EPERM},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_NOT_ENOUGH_QUOTA, ENOMEM},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_INSUFFICIENT_BUFFER, ENAMETOOLONG},  // a name longer than the room for it
    {ERROR_MORE_DATA, ENAMETOOLONG},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_NEGATIVE_SEEK, EINVAL},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},  // a loop of links
    {ERROR_NO_UNICODE_TRANSLATION, EILSEQ},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_NO_DATA, EPIPE},
    {ERROR_NOT_SUPPORTED, ENOTSUP},
    {ERROR_NOT_A_REPARSE_POINT, ENOENT},  // a name that stops at nothing
    {ERROR_INVALID_FUNCTION, ENOTSUP},
};

// Read and write faults of the medium, and whatever has no nearer number.
constexpr int fallbackNumber = EIO;

constexpr int errorNumber(DWORD error) {
    if (error == ERROR_SUCCESS) {
        return 0;  // the system gave no reason
    }
    for (const ErrorMapping& m : errorNumbers) {
        if (m.error == error) {
            return m.number;
        }
    }
    return fallbackNumber;
}

static_assert(errorNumber(ERROR_SHARING_VIOLATION) == EACCES && errorNumber(ERROR_CRC) == EIO);

// Every handle lets others read, write, rename and delete the file.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The name as the system takes it; false, with why, when it is empty, not
// UTF-8 or too long.
bool widenName(const char* name, wchar_t* wide, FileError& why);

// A name from the system as UTF-8; false, with why, when it does not fit.
bool narrowName(const wchar_t* wide, char* name, std::size_t size, FileError& why);

// The kind of node attributes from a search or a handle describe, on a
// disk.
NodeKind kindOfAttributes(DWORD attributes);

// The kind of node a handle's type (other than a disk's) stands for.
NodeKind kindOfType(DWORD type);

// A file time as a stamp's seconds and nanoseconds, and back.
void toStamp(const FILETIME& t, std::int64_t& seconds, std::int64_t& nanoseconds);
FILETIME fromStamp(std::int64_t seconds, std::int64_t nanoseconds);

// What an open handle leads to; attributes takes the file's attributes (0
// for what is not on a disk). False, with why, when the system cannot tell.
bool describeHandle(HANDLE h, FileInfo& info, DWORD& attributes, FileError& why);

// Length of the directory part of a path, its last separator included.
std::size_t directoryLength(const wchar_t* path);

// A name that leads through a link or a mount point, which create does not
// follow: a new file moved there would take the link's place.
bool isLink(const wchar_t* name);

// Follows name to the file it names, as Files::resolve does; false, with
// why, when anything stops that.
bool resolve(const char* name, char* path, std::size_t size, FileInfo& info, FileError& why);

}  // namespace kqv::platform::windows
