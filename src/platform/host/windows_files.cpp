#include <windows.h>

#include <cstring>

#include "platform/host/files.h"
#include "platform/host/windows_text.h"

namespace kqv::platform {

namespace {

constexpr std::size_t pathSize = 32768;  // the longest name the wide calls take
constexpr int maxHandles = 8;

// A handle is the index of its slot. A created file is written under a
// name of its own in the target's directory and moved over the target on
// commit; once a write or the commit has failed it is removed at once.
struct Slot {
    HANDLE h = INVALID_HANDLE_VALUE;
    bool replacing = false;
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
        replacing = committed = discarded = keepCreation = false;
        keptAttributes = 0;
        keptCreation = FILETIME{};
        temp[0] = 0;
        target[0] = 0;
    }
};

Slot slots[maxHandles];

Slot* slotOf(FileHandle handle) {
    if (handle < 0 || handle >= maxHandles || slots[handle].h == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return &slots[handle];
}

FileHandle freeSlot() {
    for (int i = 0; i < maxHandles; ++i) {
        if (slots[i].h == INVALID_HANDLE_VALUE) {
            return i;
        }
    }
    return noFile;
}

void discard(Slot& s) {
    if (s.replacing && !s.discarded) {
        ::DeleteFileW(s.temp);
        s.discarded = true;
    }
}

// Every handle lets others read, write, rename and delete the file.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The DOS program's rule: a file with the read-only attribute is not
// written, whoever runs the program.
bool regularFile(const wchar_t* name, bool forWriting, DWORD& attributes) {
    attributes = ::GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        (attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        return false;
    }
    return !forWriting || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

bool openExisting(const char* name, bool forUpdate, FileHandle& handle) {
    static wchar_t wide[pathSize];
    DWORD attributes = 0;
    const FileHandle i = freeSlot();
    if (i == noFile || !widenPath(name, wide, pathSize) || !regularFile(wide, forUpdate, attributes)) {
        return false;
    }
    const DWORD access = GENERIC_READ | (forUpdate ? GENERIC_WRITE : 0);
    HANDLE h = ::CreateFileW(wide, access, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        return false;
    }
    slots[i].reset();
    slots[i].h = h;
    handle = i;
    return true;
}

// Length of the directory part of a path, its last separator included.
std::size_t directoryLength(const wchar_t* path) {
    std::size_t n = 0;
    for (std::size_t i = 0; path[i] != 0; ++i) {
        if (path[i] == L'\\' || path[i] == L'/' || path[i] == L':') {
            n = i + 1;
        }
    }
    return n;
}

// A new file beside the target, under a name no other file has.
HANDLE createBeside(Slot& s) {
    static constexpr wchar_t prefix[] = L".kqvcfg-";
    const std::size_t dir = directoryLength(s.target);
    if (dir + 32 >= pathSize) {
        return INVALID_HANDLE_VALUE;
    }
    const DWORD pid = ::GetCurrentProcessId();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::memcpy(s.temp, s.target, dir * sizeof(wchar_t));
        wchar_t* p = s.temp + dir;
        for (const wchar_t* c = prefix; *c != 0; ++c) {
            *p++ = *c;
        }
        const unsigned long long unique = (static_cast<unsigned long long>(pid) << 16) ^
                                          (::GetTickCount64() << 8) ^ attempt;
        for (int shift = 44; shift >= 0; shift -= 4) {
            *p++ = L"0123456789abcdef"[(unique >> shift) & 0xF];
        }
        *p = 0;
        HANDLE h = ::CreateFileW(s.temp, GENERIC_READ | GENERIC_WRITE, shareAll, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) {
            return h;
        }
    }
    return INVALID_HANDLE_VALUE;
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

// The update lock is a byte far beyond any end of file: a lock there keeps
// other writers out without barring reads or writes of the file itself,
// which a Windows lock on the data would.
constexpr DWORD lockOffsetHigh = 0x7FFFFFFF;

class WindowsFiles final : public Files {
public:
    bool openForUpdate(const char* name, FileHandle& handle) override { return openExisting(name, true, handle); }

    bool openForRead(const char* name, FileHandle& handle) override { return openExisting(name, false, handle); }

    bool create(const char* name, FileHandle& handle) override {
        const FileHandle i = freeSlot();
        if (i == noFile) {
            return false;
        }
        Slot& s = slots[i];
        s.reset();
        if (!widenPath(name, s.target, pathSize)) {
            return false;
        }
        const DWORD old = ::GetFileAttributesW(s.target);
        const bool exists = old != INVALID_FILE_ATTRIBUTES;
        if (exists && ((old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY)) != 0)) {
            return false;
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
        HANDLE h = createBeside(s);
        if (h == INVALID_HANDLE_VALUE) {
            return false;
        }
        s.h = h;
        s.replacing = true;
        guardPendingFiles();
        handle = i;
        return true;
    }

    std::int32_t read(FileHandle handle, void* buffer, std::uint32_t count) override {
        Slot* s = slotOf(handle);
        DWORD done = 0;
        if (s == nullptr || ::ReadFile(s->h, buffer, count, &done, nullptr) == 0) {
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
        return s != nullptr && ::SetFilePointerEx(s->h, to, nullptr, FILE_BEGIN) != 0;
    }

    bool commit(FileHandle handle) override {
        Slot* s = slotOf(handle);
        if (s == nullptr || s->discarded) {
            return false;
        }
        if (::FlushFileBuffers(s->h) == 0) {
            discard(*s);
            return false;
        }
        if (!s->replacing || s->committed) {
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
            discard(*s);
            return false;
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
        s->h = INVALID_HANDLE_VALUE;
        if (!s->committed) {
            discard(*s);
        }
        s->replacing = false;
        return closed;
    }

    bool getStamp(FileHandle handle, FileStamp& stamp) override {
        Slot* s = slotOf(handle);
        FILETIME access{};
        FILETIME modify{};
        if (s == nullptr || ::GetFileTime(s->h, nullptr, &access, &modify) == 0) {
            return false;
        }
        toStamp(access, stamp.accessSeconds, stamp.accessNanoseconds);
        toStamp(modify, stamp.modifySeconds, stamp.modifyNanoseconds);
        return true;
    }

    bool setStamp(FileHandle handle, const FileStamp& stamp) override {
        Slot* s = slotOf(handle);
        const FILETIME access = fromStamp(stamp.accessSeconds, stamp.accessNanoseconds);
        const FILETIME modify = fromStamp(stamp.modifySeconds, stamp.modifyNanoseconds);
        return s != nullptr && ::SetFileTime(s->h, nullptr, &access, &modify) != 0;
    }

    bool lock(const char* name, int waitMs) override {
        static wchar_t wide[pathSize];
        if (lockHandle != INVALID_HANDLE_VALUE) {
            return false;
        }
        DWORD attributes = 0;
        if (!widenPath(name, wide, pathSize) || !regularFile(wide, false, attributes)) {
            return true;  // nothing there to keep safe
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
                return false;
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
        if (s.h != INVALID_HANDLE_VALUE && s.replacing && !s.committed && !s.discarded) {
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
