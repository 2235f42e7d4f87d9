// Names and what they lead to, for the Windows file services: full and
// final paths, reparse points and the links they hold, and the one
// resolution of a name to the file it names.
#include "platform/host/windows_paths.h"

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <cwchar>

#include "platform/host/windows_text.h"

namespace kqv::platform::windows {

namespace {

constexpr int maxLinkHops = 40;

// Keeps why the name fails in why; false, for the caller to return.
bool failWith(FileError& why, int number) {
    why = FileError::system(number);
    return false;
}
bool failWithError(FileError& why, DWORD error) { return failWith(why, errorNumber(error)); }
bool failWithLastError(FileError& why) { return failWithError(why, ::GetLastError()); }

// Opens whatever the name leads to, links followed, without reading or
// writing it: directories and devices too.
HANDLE openToDescribe(const wchar_t* name) {
    return ::CreateFileW(name, 0, shareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// FILETIME counts 100-nanosecond steps from 1601; the stamp counts from 1970.
constexpr long long epochDifference = 11644473600LL;

// Whether the volume holding the open file takes no writes at all.
bool onReadOnlyVolume(HANDLE h) {
    DWORD flags = 0;
    return ::GetVolumeInformationByHandleW(h, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) != 0 &&
           (flags & FILE_READ_ONLY_VOLUME) != 0;
}

// Why the caller may not put a new file in the directory of an open file or
// directory. Only a read-only volume is told here: the system's access
// rules and a full disk show up at the creation itself, and telling them
// ahead would take as long as trying.
FileError directoryErrorOf(HANDLE h) {
    return onReadOnlyVolume(h) ? FileError::system(EROFS) : FileError{};
}

// Why the caller may not write the described file (attributes as
// describeHandle gave them), in the DOS program's terms: a file with the
// read-only attribute is not written, whoever runs the program.
FileError writeErrorOf(const FileInfo& info, DWORD attributes, const FileError& directory) {
    if (info.kind != NodeKind::regular) {
        return FileError::notRegular(info.kind);
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return FileError::of(FileError::Cause::readOnly);
    }
    return directory;
}

// The path the system gives an open file, links followed, in the form a
// name is given in ("C:\dir\file", "\\server\share\file"). False, with why,
// when there is none.
bool finalPathOf(HANDLE h, wchar_t* path, FileError& why) {
    const DWORD n = ::GetFinalPathNameByHandleW(h, path, pathSize, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) {
        return failWithLastError(why);
    }
    if (n >= pathSize) {
        return failWith(why, ENAMETOOLONG);
    }
    const bool local = std::wcsncmp(path, L"\\\\?\\", 4) == 0 && path[4] != 0 && path[5] == L':';
    if (local) {
        std::memmove(path, path + 4, (n - 4 + 1) * sizeof(wchar_t));
    } else if (std::wcsncmp(path, L"\\\\?\\UNC\\", 8) == 0) {
        // "\\?\UNC\server\share" is "\\server\share".
        std::memmove(path + 2, path + 8, (n - 8 + 1) * sizeof(wchar_t));
    }
    return true;
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The full name of name, "." and ".." taken out, in full.
bool fullPathOf(const wchar_t* name, wchar_t* full, wchar_t** base, FileError& why) {
    const DWORD n = ::GetFullPathNameW(name, pathSize, full, base);
    if (n == 0) {
        return failWithLastError(why);
    }
    return n < pathSize || failWith(why, ENAMETOOLONG);
}

// The layout of a symbolic link's reparse data, after its 8-byte header:
// four name offsets and lengths (in bytes), the flags, then the names.
constexpr std::size_t reparseHeaderSize = 8;
constexpr std::size_t symbolicLinkNamesAt = reparseHeaderSize + 4 * sizeof(USHORT) + sizeof(ULONG);

alignas(8) unsigned char reparseData[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];

std::uint16_t reparseWord(std::size_t at) {
    std::uint16_t w = 0;
    std::memcpy(&w, reparseData + at, sizeof w);
    return w;
}

// Reads the reparse data of the link or mount point at name itself into
// reparseData: its tag, or 0 with why in error when there is none.
ULONG readReparsePoint(const wchar_t* name, DWORD& got, DWORD& error) {
    got = 0;
    error = ERROR_SUCCESS;
    HANDLE h = ::CreateFileW(name, 0, shareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = ::GetLastError();
        return 0;
    }
    const bool read =
        ::DeviceIoControl(h, FSCTL_GET_REPARSE_POINT, nullptr, 0, reparseData, sizeof reparseData, &got, nullptr) != 0;
    error = read ? ERROR_NOT_A_REPARSE_POINT : ::GetLastError();
    ::CloseHandle(h);
    ULONG tag = 0;
    if (read && got >= sizeof tag) {
        std::memcpy(&tag, reparseData, sizeof tag);
    }
    return tag;
}

// Follows the symbolic link at path, which leads to no existing file, to
// the full name it gives, in path. Anything else that stops the name (a
// junction, a mount point, a link without a target) leaves it missing, a
// refusal.
bool followLink(wchar_t* path, FileError& why) {
    static wchar_t joined[pathSize];
    DWORD got = 0;
    DWORD error = ERROR_SUCCESS;
    const ULONG tag = readReparsePoint(path, got, error);
    if (tag == 0) {
        return failWithError(why, error);
    }
    if (tag != IO_REPARSE_TAG_SYMLINK || got < symbolicLinkNamesAt) {
        return failWith(why, ENOENT);
    }
    const std::size_t offset = reparseWord(reparseHeaderSize);
    const std::size_t length = reparseWord(reparseHeaderSize + 2);
    ULONG flags = 0;
    std::memcpy(&flags, reparseData + reparseHeaderSize + 8, sizeof flags);
    if (symbolicLinkNamesAt + offset + length > got || length == 0) {
        return failWith(why, ENOENT);
    }
    const wchar_t* target = reinterpret_cast<const wchar_t*>(reparseData + symbolicLinkNamesAt + offset);
    std::size_t count = length / sizeof(wchar_t);
    std::size_t at = 0;
    if ((flags & SYMLINK_FLAG_RELATIVE) != 0) {
        // A relative link is relative to the directory holding it.
        at = directoryLength(path);
        std::memcpy(joined, path, at * sizeof(wchar_t));
    } else if (count >= 8 && std::wcsncmp(target, L"\\??\\UNC\\", 8) == 0) {
        joined[at++] = L'\\';
        target += 7;  // "\??\UNC\server" is "\\server"
        count -= 7;
    } else if (count >= 4 && std::wcsncmp(target, L"\\??\\", 4) == 0) {
        target += 4;
        count -= 4;
    }
    if (at + count >= pathSize) {
        return failWith(why, ENAMETOOLONG);
    }
    std::memcpy(joined + at, target, count * sizeof(wchar_t));
    joined[at + count] = 0;
    return fullPathOf(joined, path, nullptr, why);
}

// The name a new file at full (whose last part starts at base) takes: its
// directory's own path, then that last part. False, with why, when the
// directory cannot be resolved.
bool resolveNewName(const wchar_t* full, const wchar_t* base, char* path, std::size_t size, FileInfo& info,
                    FileError& why) {
    static wchar_t dir[pathSize];
    if (base == nullptr || *base == 0) {
        return failWith(why, EISDIR);  // "sub\": a directory's name, not a file's
    }
    const std::size_t dirLength = static_cast<std::size_t>(base - full);
    std::memcpy(dir, full, dirLength * sizeof(wchar_t));
    dir[dirLength] = 0;
    HANDLE h = openToDescribe(dir);
    if (h == INVALID_HANDLE_VALUE) {
        return failWithLastError(why);
    }
    FileInfo parent;
    DWORD attributes = 0;
    const bool resolved = describeHandle(h, parent, attributes, why) &&
                          (parent.kind == NodeKind::directory || failWith(why, ENOTDIR)) &&
                          finalPathOf(h, dir, why);
    const FileError directory = resolved ? directoryErrorOf(h) : FileError{};
    ::CloseHandle(h);
    if (!resolved) {
        return false;
    }
    std::size_t n = std::wcslen(dir);
    const std::size_t baseLength = std::wcslen(base);
    if (n + baseLength + 2 > pathSize) {
        return failWith(why, ENAMETOOLONG);
    }
    if (n > 0 && !isSeparator(dir[n - 1])) {
        dir[n++] = L'\\';
    }
    std::memcpy(dir + n, base, (baseLength + 1) * sizeof(wchar_t));
    if (!narrowName(dir, path, size, why)) {
        return false;
    }
    info.kind = NodeKind::missing;
    info.directoryError = info.writeError = directory;
    return true;
}

// Describes the file h opened by its full name, and closes it: path
// takes the name the system gives it, links followed.
bool describeNamed(HANDLE h, const wchar_t* full, char* path, std::size_t size, FileInfo& info, FileError& why) {
    static wchar_t final[pathSize];
    DWORD attributes = 0;
    bool ok = describeHandle(h, info, attributes, why);
    if (ok && ::GetFileType(h) == FILE_TYPE_DISK) {
        ok = finalPathOf(h, final, why);
        info.directoryError = ok ? directoryErrorOf(h) : FileError{};
    } else if (ok) {
        // A device ("NUL", "CON") has no path of its own.
        std::memcpy(final, full, (std::wcslen(full) + 1) * sizeof(wchar_t));
    }
    ::CloseHandle(h);
    if (!ok || !narrowName(final, path, size, why)) {
        return false;
    }
    info.writeError = writeErrorOf(info, attributes, info.directoryError);
    return true;
}

// A name that is long, or close enough to it that a new file's name beside
// it would be, in the "\\?\" form, which the system takes at any length:
// in full, since that form is taken as it stands. Other names stay as
// they are. False when the full name does not fit.
bool longForm(wchar_t* wide) {
    static wchar_t full[pathSize];
    constexpr std::size_t room = 32;  // a new file's name beside the longest
    constexpr std::size_t prefixLength = 8;
    if (std::wcsncmp(wide, L"\\\\?\\", 4) == 0 || std::wcsncmp(wide, L"\\\\.\\", 4) == 0) {
        return true;
    }
    const DWORD n = ::GetFullPathNameW(wide, pathSize, full, nullptr);
    if (n == 0 || n + room < MAX_PATH) {
        return true;  // the system says why at the call itself
    }
    if (n + prefixLength >= pathSize) {
        return false;
    }
    if (isSeparator(full[0]) && isSeparator(full[1])) {
        if (full[2] == L'.' || full[2] == L'?') {
            return true;
        }
        std::wcscpy(wide, L"\\\\?\\UNC\\");  // "\\server\share" is "\\?\UNC\server\share"
        std::wcscat(wide, full + 2);
    } else {
        std::wcscpy(wide, L"\\\\?\\");
        std::wcscat(wide, full);
    }
    return true;
}

}  // namespace

bool widenName(const char* name, wchar_t* wide, FileError& why) {
    if (name[0] == 0) {
        return failWith(why, ENOENT);
    }
    if (!widenPath(name, wide, pathSize)) {
        return failWith(why, ::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EILSEQ);
    }
    return longForm(wide) || failWith(why, ENAMETOOLONG);
}

bool narrowName(const wchar_t* wide, char* name, std::size_t size, FileError& why) {
    return narrowText(wide, name, size) ||
           failWith(why, ::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EILSEQ);
}

NodeKind kindOfAttributes(DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return NodeKind::directory;
    }
    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? NodeKind::device : NodeKind::regular;
}

NodeKind kindOfType(DWORD type) {
    switch (type) {
        case FILE_TYPE_CHAR: return NodeKind::device;
        case FILE_TYPE_PIPE: return NodeKind::fifo;
        default: return NodeKind::other;
    }
}

void toStamp(const FILETIME& t, std::int64_t& seconds, std::int64_t& nanoseconds) {
    const long long ticks = (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    seconds = ticks / 10000000 - epochDifference;
    nanoseconds = (ticks % 10000000) * 100;
}

FILETIME fromStamp(std::int64_t seconds, std::int64_t nanoseconds) {
    const long long ticks = (seconds + epochDifference) * 10000000 + nanoseconds / 100;
    FILETIME t{};
    t.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
    t.dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32);
    return t;
}

bool describeHandle(HANDLE h, FileInfo& info, DWORD& attributes, FileError& why) {
    attributes = 0;
    const DWORD type = ::GetFileType(h);
    if (type != FILE_TYPE_DISK) {
        if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
            return failWithLastError(why);
        }
        info.kind = kindOfType(type);
        info.size = 0;
        info.stamp = FileStamp{};
        info.device = info.inode = 0;
        info.maySetTimes = false;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    if (::GetFileInformationByHandle(h, &data) == 0) {
        return failWithLastError(why);
    }
    attributes = data.dwFileAttributes;
    info.kind = kindOfAttributes(attributes);
    info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    toStamp(data.ftLastAccessTime, info.stamp.accessSeconds, info.stamp.accessNanoseconds);
    toStamp(data.ftLastWriteTime, info.stamp.modifySeconds, info.stamp.modifyNanoseconds);
    info.device = data.dwVolumeSerialNumber;
    info.inode = (static_cast<std::uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
    // Windows lets whoever may write a file set its times.
    info.maySetTimes = true;
    return true;
}

std::size_t directoryLength(const wchar_t* path) {
    std::size_t n = 0;
    for (std::size_t i = 0; path[i] != 0; ++i) {
        if (isSeparator(path[i]) || path[i] == L':') {
            n = i + 1;
        }
    }
    return n;
}

bool isLink(const wchar_t* name) {
    DWORD got = 0;
    DWORD error = ERROR_SUCCESS;
    // Other reparse points (files kept in the cloud, deduplicated ones) are
    // the files themselves.
    return IsReparseTagNameSurrogate(readReparsePoint(name, got, error)) != 0;
}

bool resolve(const char* name, char* path, std::size_t size, FileInfo& info, FileError& why) {
    static wchar_t wide[pathSize];
    static wchar_t full[pathSize];
    info = FileInfo{};
    wchar_t* base = nullptr;
    if (!widenName(name, wide, why) || !fullPathOf(wide, full, &base, why)) {
        return false;
    }
    // The system follows the links; only a link to a file that does not
    // exist yet is followed here, to the name the new file takes.
    for (int hop = 0; hop <= maxLinkHops; ++hop) {
        HANDLE h = openToDescribe(full);
        if (h != INVALID_HANDLE_VALUE) {
            return describeNamed(h, full, path, size, info, why);
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            return failWithError(why, error);  // a missing directory among them
        }
        const DWORD attributes = ::GetFileAttributesW(full);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return resolveNewName(full, base, path, size, info, why);
        }
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            return failWithError(why, error);  // there, yet not to be opened
        }
        if (!followLink(full, why)) {
            return false;
        }
        base = full + directoryLength(full);
    }
    return failWith(why, ELOOP);
}

}  // namespace kqv::platform::windows
