#include <windows.h>
#include <winioctl.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "platform/host/files.h"
#include "platform/host/windows_text.h"

namespace kqv::platform {

namespace {

constexpr std::size_t pathSize = 32768;  // the longest name the wide calls take
constexpr int maxHandles = 8;
constexpr int maxLinkHops = 40;

// A handle is the index of its slot. A created file is written under a
// name of its own in the target's directory and moved over the target on
// commit; once a write or the commit has failed it is removed at once. A
// temporary file is pending in the same way, but is never moved anywhere:
// it goes when its handle is closed.
struct Slot {
    HANDLE h = INVALID_HANDLE_VALUE;
    bool pending = false;  // temp names a file of ours, removed unless committed
    bool temporary = false;
    bool committed = false;
    bool discarded = false;
    DWORD keptAttributes = 0;
    FILETIME keptCreation{};
    bool keepCreation = false;
    wchar_t temp[pathSize] = {};
    wchar_t target[pathSize] = {};

    // Ready for a new file; the names are long, and only cleared.
    void reset() {
        h = INVALID_HANDLE_VALUE;
        pending = temporary = committed = discarded = keepCreation = false;
        keptAttributes = 0;
        keptCreation = FILETIME{};
        temp[0] = 0;
        target[0] = 0;
    }
};

Slot slots[maxHandles];

FileHandle freeSlot() {
    for (int i = 0; i < maxHandles; ++i) {
        if (slots[i].h == INVALID_HANDLE_VALUE) {
            return i;
        }
    }
    return noFile;
}

void discard(Slot& s) {
    if (s.pending && !s.discarded) {
        ::DeleteFileW(s.temp);
        s.discarded = true;
    }
}

// The system's errors as the C library's numbers, so that a reason reads
// the same on every host.
struct ErrorMapping {
    DWORD error;
    int number;
};

constexpr ErrorMapping errorNumbers[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},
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

FileError lastFailure{};

// Keeps why the call that is failing fails; false, for the caller to return.
bool fail(FileError error) {
    lastFailure = error;
    return false;
}
bool failWith(int number) { return fail(FileError::system(number)); }
bool failWithError(DWORD error) { return failWith(errorNumber(error)); }
bool failWithLastError() { return failWithError(::GetLastError()); }

Slot* slotOf(FileHandle handle) {
    if (handle < 0 || handle >= maxHandles || slots[handle].h == INVALID_HANDLE_VALUE) {
        failWith(EBADF);
        return nullptr;
    }
    return &slots[handle];
}

// The name as the system takes it; false, the reason kept, when it is
// empty, not UTF-8 or too long.
bool widenName(const char* name, wchar_t* wide) {
    if (name[0] == 0) {
        return failWith(ENOENT);
    }
    return widenPath(name, wide, pathSize) ||
           failWith(::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EILSEQ);
}

// A name from the system as UTF-8; false, the reason kept, when it does
// not fit.
bool narrowName(const wchar_t* wide, char* name, std::size_t size) {
    return narrowText(wide, name, size) ||
           failWith(::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EILSEQ);
}

// Every handle lets others read, write, rename and delete the file.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens whatever the name leads to, links followed, without reading or
// writing it: directories and devices too.
HANDLE openToDescribe(const wchar_t* name) {
    return ::CreateFileW(name, 0, shareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The kind of node attributes from a search or a handle describe, on a
// disk.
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

// FILETIME counts 100-nanosecond steps from 1601; the stamp counts from 1970.
constexpr long long epochDifference = 11644473600LL;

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

// What an open handle leads to; attributes takes the file's attributes (0
// for what is not on a disk). False, the reason kept, when the system
// cannot tell.
bool describeHandle(HANDLE h, FileInfo& info, DWORD& attributes) {
    attributes = 0;
    const DWORD type = ::GetFileType(h);
    if (type != FILE_TYPE_DISK) {
        if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
            return failWithLastError();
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
        return failWithLastError();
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
// name is given in ("C:\dir\file", "\\server\share\file"). False, the
// reason kept, when there is none.
bool finalPathOf(HANDLE h, wchar_t* path) {
    const DWORD n = ::GetFinalPathNameByHandleW(h, path, pathSize, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) {
        return failWithLastError();
    }
    if (n >= pathSize) {
        return failWith(ENAMETOOLONG);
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

// Length of the directory part of a path, its last separator included.
std::size_t directoryLength(const wchar_t* path) {
    std::size_t n = 0;
    for (std::size_t i = 0; path[i] != 0; ++i) {
        if (isSeparator(path[i]) || path[i] == L':') {
            n = i + 1;
        }
    }
    return n;
}

// The full name of name, "." and ".." taken out, in full.
bool fullPathOf(const wchar_t* name, wchar_t* full, wchar_t** base) {
    const DWORD n = ::GetFullPathNameW(name, pathSize, full, base);
    if (n == 0) {
        return failWithLastError();
    }
    return n < pathSize || failWith(ENAMETOOLONG);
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
bool followLink(wchar_t* path) {
    static wchar_t joined[pathSize];
    DWORD got = 0;
    DWORD error = ERROR_SUCCESS;
    const ULONG tag = readReparsePoint(path, got, error);
    if (tag == 0) {
        return failWithError(error);
    }
    if (tag != IO_REPARSE_TAG_SYMLINK || got < symbolicLinkNamesAt) {
        return failWith(ENOENT);
    }
    const std::size_t offset = reparseWord(reparseHeaderSize);
    const std::size_t length = reparseWord(reparseHeaderSize + 2);
    ULONG flags = 0;
    std::memcpy(&flags, reparseData + reparseHeaderSize + 8, sizeof flags);
    if (symbolicLinkNamesAt + offset + length > got || length == 0) {
        return failWith(ENOENT);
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
        return failWith(ENAMETOOLONG);
    }
    std::memcpy(joined + at, target, count * sizeof(wchar_t));
    joined[at + count] = 0;
    return fullPathOf(joined, path, nullptr);
}

// The name a new file at full (whose last part starts at base) takes: its
// directory's own path, then that last part. False, the reason kept, when
// the directory cannot be resolved.
bool resolveNewName(const wchar_t* full, const wchar_t* base, char* path, std::size_t size, FileInfo& info) {
    static wchar_t dir[pathSize];
    if (base == nullptr || *base == 0) {
        return failWith(EISDIR);  // "sub\": a directory's name, not a file's
    }
    const std::size_t dirLength = static_cast<std::size_t>(base - full);
    std::memcpy(dir, full, dirLength * sizeof(wchar_t));
    dir[dirLength] = 0;
    HANDLE h = openToDescribe(dir);
    if (h == INVALID_HANDLE_VALUE) {
        return failWithLastError();
    }
    FileInfo parent;
    DWORD attributes = 0;
    const bool resolved = describeHandle(h, parent, attributes) &&
                          (parent.kind == NodeKind::directory || failWith(ENOTDIR)) && finalPathOf(h, dir);
    const FileError directory = resolved ? directoryErrorOf(h) : FileError{};
    ::CloseHandle(h);
    if (!resolved) {
        return false;
    }
    std::size_t n = std::wcslen(dir);
    const std::size_t baseLength = std::wcslen(base);
    if (n + baseLength + 2 > pathSize) {
        return failWith(ENAMETOOLONG);
    }
    if (n > 0 && !isSeparator(dir[n - 1])) {
        dir[n++] = L'\\';
    }
    std::memcpy(dir + n, base, (baseLength + 1) * sizeof(wchar_t));
    if (!narrowName(dir, path, size)) {
        return false;
    }
    info.kind = NodeKind::missing;
    info.directoryError = info.writeError = directory;
    return true;
}

// Opens an existing regular file (and, for update, one without the
// read-only attribute).
bool openExisting(const char* name, bool forUpdate, FileHandle& handle) {
    static wchar_t wide[pathSize];
    const FileHandle i = freeSlot();
    if (i == noFile) {
        return failWith(EMFILE);
    }
    if (!widenName(name, wide)) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return failWithLastError();
    }
    if (kindOfAttributes(attributes) != NodeKind::regular) {
        return fail(FileError::notRegular(kindOfAttributes(attributes)));
    }
    if (forUpdate && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return fail(FileError::of(FileError::Cause::readOnly));
    }
    const DWORD access = GENERIC_READ | (forUpdate ? GENERIC_WRITE : 0);
    HANDLE h = ::CreateFileW(wide, access, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return failWithLastError();
    }
    const DWORD type = ::GetFileType(h);
    if (type != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        return fail(FileError::notRegular(kindOfType(type)));
    }
    slots[i].reset();
    slots[i].h = h;
    handle = i;
    return true;
}

// A new file in the directory that dir (of dirLength characters, its
// separator included) starts, under a name no other file has, in name.
HANDLE createUnique(wchar_t* name, const wchar_t* dir, std::size_t dirLength, const wchar_t* prefix,
                    DWORD attributes) {
    const std::size_t prefixLength = std::wcslen(prefix);
    constexpr std::size_t digits = 12;
    if (dirLength + prefixLength + digits >= pathSize) {
        failWith(ENAMETOOLONG);
        return INVALID_HANDLE_VALUE;
    }
    const DWORD pid = ::GetCurrentProcessId();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::memmove(name, dir, dirLength * sizeof(wchar_t));
        wchar_t* p = name + dirLength;
        std::memcpy(p, prefix, prefixLength * sizeof(wchar_t));
        p += prefixLength;
        const unsigned long long unique =
            (static_cast<unsigned long long>(pid) << 16) ^ (::GetTickCount64() << 8) ^ attempt;
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
            *p++ = L"0123456789abcdef"[(unique >> shift) & 0xF];
        }
        *p = 0;
        HANDLE h = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, shareAll, nullptr, CREATE_NEW, attributes,
                                 nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            return h;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            failWithLastError();
            return INVALID_HANDLE_VALUE;
        }
    }
    failWith(EEXIST);
    return INVALID_HANDLE_VALUE;
}

// A name that leads through a link or a mount point, which create does not
// follow: a new file moved there would take the link's place.
bool isLink(const wchar_t* name) {
    DWORD got = 0;
    DWORD error = ERROR_SUCCESS;
    // Other reparse points (files kept in the cloud, deduplicated ones) are
    // the files themselves.
    return IsReparseTagNameSurrogate(readReparsePoint(name, got, error)) != 0;
}

// The update lock is a byte far beyond any end of file: a lock there keeps
// other writers out without barring reads or writes of the file itself,
// which a Windows lock on the data would.
constexpr DWORD lockOffsetHigh = 0x7FFFFFFF;

class WindowsFiles final : public Files {
public:
    FileError lastError() const override { return lastFailure; }

    bool resolve(const char* name, char* path, std::size_t size, FileInfo& info) override {
        static wchar_t wide[pathSize];
        static wchar_t full[pathSize];
        info = FileInfo{};
        wchar_t* base = nullptr;
        if (!widenName(name, wide) || !fullPathOf(wide, full, &base)) {
            return false;
        }
        // The system follows the links; only a link to a file that does not
        // exist yet is followed here, to the name the new file takes.
        for (int hop = 0; hop <= maxLinkHops; ++hop) {
            HANDLE h = openToDescribe(full);
            if (h != INVALID_HANDLE_VALUE) {
                return describeNamed(h, full, path, size, info);
            }
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_NOT_FOUND) {
                return failWithError(error);  // a missing directory among them
            }
            const DWORD attributes = ::GetFileAttributesW(full);
            if (attributes == INVALID_FILE_ATTRIBUTES) {
                return resolveNewName(full, base, path, size, info);
            }
            if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
                return failWithError(error);  // there, yet not to be opened
            }
            if (!followLink(full)) {
                return false;
            }
            base = full + directoryLength(full);
        }
        return failWith(ELOOP);
    }

    bool describe(FileHandle handle, FileInfo& info) override {
        const Slot* s = slotOf(handle);
        DWORD attributes = 0;
        return s != nullptr && describeHandle(s->h, info, attributes);
    }

    bool openForUpdate(const char* name, FileHandle& handle) override { return openExisting(name, true, handle); }

    bool openForRead(const char* name, FileHandle& handle) override { return openExisting(name, false, handle); }

    bool create(const char* name, FileHandle& handle) override {
        const FileHandle i = freeSlot();
        if (i == noFile) {
            return failWith(EMFILE);
        }
        Slot& s = slots[i];
        s.reset();
        if (!widenName(name, s.target)) {
            return false;
        }
        const DWORD old = ::GetFileAttributesW(s.target);
        const bool exists = old != INVALID_FILE_ATTRIBUTES;
        if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
            return failWithLastError();  // no such directory, among others
        }
        // A name is used as resolve gave it: a link here would lead the new
        // file somewhere no check has looked at.
        if (exists && (old & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && isLink(s.target)) {
            return failWith(ELOOP);
        }
        if (exists && kindOfAttributes(old) != NodeKind::regular) {
            return fail(FileError::notRegular(kindOfAttributes(old)));
        }
        if (exists && (old & FILE_ATTRIBUTE_READONLY) != 0) {
            return fail(FileError::of(FileError::Cause::readOnly));
        }
        if (exists) {
            // The new file takes the old one's attributes and creation time.
            s.keptAttributes = old & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
            WIN32_FILE_ATTRIBUTE_DATA data{};
            if (::GetFileAttributesExW(s.target, GetFileExInfoStandard, &data) != 0) {
                s.keptCreation = data.ftCreationTime;
                s.keepCreation = true;
            }
        }
        HANDLE h = createUnique(s.temp, s.target, directoryLength(s.target), L".kqvcfg-", FILE_ATTRIBUTE_NORMAL);
        if (h == INVALID_HANDLE_VALUE) {
            return false;
        }
        s.h = h;
        s.pending = true;
        guardPendingFiles();
        handle = i;
        return true;
    }

    bool createTemporary(char* path, std::size_t size, FileHandle& handle) override {
        static wchar_t dir[pathSize];
        const FileHandle i = freeSlot();
        if (i == noFile) {
            return failWith(EMFILE);
        }
        Slot& s = slots[i];
        s.reset();
        const DWORD n = ::GetTempPathW(pathSize, dir);  // its separator included
        if (n == 0) {
            return failWithLastError();
        }
        if (n >= pathSize) {
            return failWith(ENAMETOOLONG);
        }
        HANDLE h = createUnique(s.temp, dir, n, L"kqvcfg-input-", FILE_ATTRIBUTE_TEMPORARY);
        if (h == INVALID_HANDLE_VALUE) {
            return false;
        }
        s.h = h;
        s.pending = s.temporary = true;
        guardPendingFiles();
        if (!narrowName(s.temp, path, size)) {
            const FileError why = lastFailure;
            close(i);
            return fail(why);
        }
        handle = i;
        return true;
    }

    std::int32_t read(FileHandle handle, void* buffer, std::uint32_t count) override {
        Slot* s = slotOf(handle);
        DWORD done = 0;
        if (s == nullptr) {
            return -1;
        }
        if (::ReadFile(s->h, buffer, count, &done, nullptr) == 0) {
            failWithLastError();
            return -1;
        }
        return static_cast<std::int32_t>(done);
    }

    std::int32_t write(FileHandle handle, const void* buffer, std::uint32_t count) override {
        Slot* s = slotOf(handle);
        if (s == nullptr) {
            return -1;
        }
        DWORD done = 0;
        const bool ok = ::WriteFile(s->h, buffer, count, &done, nullptr) != 0;
        if (!ok) {
            failWithLastError();
        } else if (done != count) {
            failWith(ENOSPC);  // the system wrote less and gave no reason
        }
        if (!ok || done != count) {
            discard(*s);
        }
        if (!ok) {
            return done > 0 ? static_cast<std::int32_t>(done) : -1;
        }
        return static_cast<std::int32_t>(done);
    }

    bool seek(FileHandle handle, std::uint32_t offset) override {
        Slot* s = slotOf(handle);
        LARGE_INTEGER to{};
        to.QuadPart = offset;
        return s != nullptr && (::SetFilePointerEx(s->h, to, nullptr, FILE_BEGIN) != 0 || failWithLastError());
    }

    bool commit(FileHandle handle) override {
        Slot* s = slotOf(handle);
        if (s == nullptr) {
            return false;
        }
        if (s->discarded) {
            return failWith(EIO);
        }
        if (::FlushFileBuffers(s->h) == 0) {
            const DWORD error = ::GetLastError();
            discard(*s);
            return failWithError(error);
        }
        if (!s->pending || s->temporary || s->committed) {
            return true;
        }
        if (s->keepCreation) {
            ::SetFileTime(s->h, &s->keptCreation, nullptr, nullptr);
        }
        // The system moves no file over one that is open: the update lock
        // of the file being replaced lets go here, at its last write.
        if (lockHandle != INVALID_HANDLE_VALUE && sameFile(lockHandle, s->target)) {
            unlock();
        }
        if (::MoveFileExW(s->temp, s->target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
            const DWORD error = ::GetLastError();
            discard(*s);
            return failWithError(error);
        }
        s->committed = true;
        if (s->keptAttributes != 0) {
            ::SetFileAttributesW(s->target, s->keptAttributes);
        }
        return true;
    }

    bool close(FileHandle handle) override {
        Slot* s = slotOf(handle);
        if (s == nullptr) {
            return false;
        }
        const bool closed = ::CloseHandle(s->h) != 0;
        const DWORD error = ::GetLastError();
        s->h = INVALID_HANDLE_VALUE;
        if (!s->committed) {
            discard(*s);
        }
        s->pending = false;
        return closed || failWithError(error);
    }

    bool getStamp(FileHandle handle, FileStamp& stamp) override {
        Slot* s = slotOf(handle);
        FILETIME access{};
        FILETIME modify{};
        if (s == nullptr) {
            return false;
        }
        if (::GetFileTime(s->h, nullptr, &access, &modify) == 0) {
            return failWithLastError();
        }
        toStamp(access, stamp.accessSeconds, stamp.accessNanoseconds);
        toStamp(modify, stamp.modifySeconds, stamp.modifyNanoseconds);
        return true;
    }

    bool setStamp(FileHandle handle, const FileStamp& stamp) override {
        Slot* s = slotOf(handle);
        const FILETIME access = fromStamp(stamp.accessSeconds, stamp.accessNanoseconds);
        const FILETIME modify = fromStamp(stamp.modifySeconds, stamp.modifyNanoseconds);
        return s != nullptr && (::SetFileTime(s->h, nullptr, &access, &modify) != 0 || failWithLastError());
    }

    bool lock(const char* name, int waitMs) override {
        static wchar_t wide[pathSize];
        if (lockHandle != INVALID_HANDLE_VALUE) {
            return failWith(EDEADLK);
        }
        if (name[0] == 0 || !widenPath(name, wide, pathSize)) {
            return true;  // no such file: nothing there to keep safe
        }
        const DWORD attributes = ::GetFileAttributesW(wide);
        if (attributes == INVALID_FILE_ATTRIBUTES || kindOfAttributes(attributes) != NodeKind::regular) {
            return true;
        }
        const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(waitMs < 0 ? 0 : waitMs);
        for (;;) {
            HANDLE h = ::CreateFileW(wide, GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                     nullptr);
            if (h == INVALID_HANDLE_VALUE) {
                return true;
            }
            if (!waitForLock(h, deadline)) {
                ::CloseHandle(h);
                return failWith(EWOULDBLOCK);
            }
            // The writer before may have moved a new file over the one
            // locked: then that one is locked in turn.
            if (sameFile(h, wide)) {
                lockHandle = h;
                return true;
            }
            ::CloseHandle(h);
        }
    }

    void unlock() override {
        if (lockHandle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(lockHandle);  // lets go of the lock
            lockHandle = INVALID_HANDLE_VALUE;
        }
    }

private:
    HANDLE lockHandle = INVALID_HANDLE_VALUE;

    // Describes the file h opened by its full name, and closes it: path
    // takes the name the system gives it, links followed.
    static bool describeNamed(HANDLE h, const wchar_t* full, char* path, std::size_t size, FileInfo& info) {
        static wchar_t final[pathSize];
        DWORD attributes = 0;
        bool ok = describeHandle(h, info, attributes);
        if (ok && ::GetFileType(h) == FILE_TYPE_DISK) {
            ok = finalPathOf(h, final);
            info.directoryError = ok ? directoryErrorOf(h) : FileError{};
        } else if (ok) {
            // A device ("NUL", "CON") has no path of its own.
            std::memcpy(final, full, (std::wcslen(full) + 1) * sizeof(wchar_t));
        }
        ::CloseHandle(h);
        if (!ok || !narrowName(final, path, size)) {
            return false;
        }
        info.writeError = writeErrorOf(info, attributes, info.directoryError);
        return true;
    }

    // Tries the lock until the deadline, sleeping between tries.
    static bool waitForLock(HANDLE h, ULONGLONG deadline) {
        constexpr ULONGLONG retryMs = 20;
        for (;;) {
            OVERLAPPED at{};
            at.OffsetHigh = lockOffsetHigh;
            if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0) {
                return true;
            }
            const ULONGLONG now = ::GetTickCount64();
            if (now >= deadline) {
                return false;
            }
            ::Sleep(static_cast<DWORD>(deadline - now < retryMs ? deadline - now : retryMs));
        }
    }

    static bool sameFile(HANDLE h, const wchar_t* name) {
        HANDLE named = ::CreateFileW(name, 0, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (named == INVALID_HANDLE_VALUE) {
            return false;
        }
        BY_HANDLE_FILE_INFORMATION a{};
        BY_HANDLE_FILE_INFORMATION b{};
        const bool same = ::GetFileInformationByHandle(h, &a) != 0 && ::GetFileInformationByHandle(named, &b) != 0 &&
                          a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                          a.nFileIndexLow == b.nFileIndexLow;
        ::CloseHandle(named);
        return same;
    }
};

WindowsFiles host;
Files* current = nullptr;

// Ctrl+C, Ctrl+Break, closing the window, logging off: pending new files
// go first, then the program ends as it would have.
BOOL WINAPI onConsoleEnd(DWORD) {
    removePendingFiles();
    return FALSE;
}

}  // namespace

void removePendingFiles() {
    for (const Slot& s : slots) {
        if (s.h != INVALID_HANDLE_VALUE && s.pending && !s.committed && !s.discarded) {
            ::DeleteFileW(s.temp);
        }
    }
}

void guardPendingFiles() {
    static bool guarded = false;
    if (!guarded) {
        guarded = true;
        ::SetConsoleCtrlHandler(onConsoleEnd, TRUE);
    }
}

Files& hostFiles() { return host; }
Files& files() { return current != nullptr ? *current : host; }
void setFiles(Files& f) { current = &f; }

}  // namespace kqv::platform
