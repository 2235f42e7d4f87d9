// The Windows file services: opening, creating and replacing files, reading
// and writing them, their times and the update lock, each call keeping why
// it fails.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "platform/host/files.h"
#include "platform/host/windows_paths.h"
#include "platform/host/windows_pending.h"
#include "platform/host/windows_text.h"

namespace kqv::platform {

namespace {

using namespace windows;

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

// Opens an existing regular file (and, for update, one without the
// read-only attribute).
bool openExisting(const char* name, bool forUpdate, FileHandle& handle) {
    static wchar_t wide[pathSize];
    const FileHandle i = freeSlot();
    if (i == noFile) {
        return failWith(EMFILE);
    }
    FileError why;
    if (!widenName(name, wide, why)) {
        return fail(why);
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

// The update lock is a byte far beyond any end of file: a lock there keeps
// other writers out without barring reads or writes of the file itself,
// which a Windows lock on the data would.
constexpr DWORD lockOffsetHigh = 0x7FFFFFFF;

class WindowsFiles final : public Files {
public:
    FileError lastError() const override { return lastFailure; }

    bool resolve(const char* name, char* path, std::size_t size, FileInfo& info) override {
        FileError why;
        return windows::resolve(name, path, size, info, why) || fail(why);
    }

    bool describe(FileHandle handle, FileInfo& info) override {
        const Slot* s = slotOf(handle);
        DWORD attributes = 0;
        FileError why;
        return s != nullptr && (describeHandle(s->h, info, attributes, why) || fail(why));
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
        FileError why;
        if (!widenName(name, s.target, why)) {
            return fail(why);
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
        s.replacing = exists;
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
        FileError why;
        if (!narrowName(s.temp, path, size, why)) {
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
        if (!putInPlace(*s)) {
            const DWORD error = ::GetLastError();
            discard(*s);
            return failWithError(error);
        }
        s->committed = true;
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
        FileError ignored;
        if (name[0] == 0 || !widenName(name, wide, ignored)) {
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
            if (::GetFileType(h) != FILE_TYPE_DISK) {
                ::CloseHandle(h);  // a device ("NUL"): nothing to lock, and no lock to wait for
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

    // Puts the slot's new file in its target's place. An existing file is
    // replaced (ReplaceFileW), which carries over what belongs to the file
    // rather than to its bytes: its security descriptor, alternate streams,
    // attributes, creation time and short name. Where those cannot all be
    // carried over, the save still goes ahead, as a move would. A new name
    // is simply moved into place.
    static bool putInPlace(Slot& s) {
        constexpr DWORD move = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
        if (!s.replacing) {
            return ::MoveFileExW(s.temp, s.target, move) != 0;
        }
        // The system replaces with no other handle open on the new file:
        // the slot's handle leads to it again afterwards, by the name it
        // then has.
        ::CloseHandle(s.h);
        bool done = ::ReplaceFileW(s.target, s.temp, nullptr,
                                   REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                                   nullptr) != 0;
        DWORD error = done ? ERROR_SUCCESS : ::GetLastError();
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            // The old file is out of the way, under another name, and the
            // new one has not taken its name: it takes it now.
            done = ::MoveFileExW(s.temp, s.target, move) != 0;
            error = done ? ERROR_SUCCESS : ::GetLastError();
        }
        // Not every implementation carries the attributes over.
        if (done && s.keptAttributes != 0) {
            ::SetFileAttributesW(s.target, s.keptAttributes);
        }
        s.h = reopen(done ? s.target : s.temp);
        ::SetLastError(error);
        return done;
    }

    // A handle to the named file for the slot; failing that, to the NUL
    // device, so that the slot stays taken until its handle is closed.
    static HANDLE reopen(const wchar_t* name) {
        HANDLE h = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        return h != INVALID_HANDLE_VALUE
                   ? h
                   : ::CreateFileW(L"NUL", GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, 0, nullptr);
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

}  // namespace

Files& hostFiles() { return host; }
Files& files() { return current != nullptr ? *current : host; }
void setFiles(Files& f) { current = &f; }

}  // namespace kqv::platform