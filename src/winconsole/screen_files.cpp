/*
 * Converts names between code page 437 bytes and the system's UTF-8 and UTF-16 names. ScreenFiles
 * wraps the host file services: each name going in is converted, and each path coming out carries
 * a mark. A marked name passes through unchanged, so a returned path goes back exactly as the
 * system gave it. ScreenFiles records whether its last failure was its own (a name that does not
 * fit), so lastError reports that rather than the system's. screenFiles builds one instance on
 * hostFiles on first use.
 */
#include "winconsole/screen_files.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/host/windows_paths.h"
#include "platform/host/windows_text.h"
#include "platform/output/cp437.h"
#include "platform/output/utf8_text.h"

namespace kqv::winconsole {

using namespace platform;

namespace {

constexpr char systemMark = '\x01';

// One character as UTF-8 at out[at]; false when it does not fit.
bool putUtf8(char32_t c, char* out, std::size_t size, std::size_t& at) {
    char bytes[4];
    const std::size_t n = encodeUtf8(c, bytes);
    // Keeps one byte free for the terminator. With size 8 and at 5, a 3-byte character is refused,
    // since 5 + 3 >= 8.
    if (at + n >= size) {
        return false;
    }
    std::memcpy(out + at, bytes, n);
    at += n;
    return true;
}

bool screenNameOfWide(const wchar_t* wide, char* out, std::size_t size) {
    std::size_t at = 0;
    for (; *wide != 0; ++wide) {
        const int b = unicodeToCp437(static_cast<char32_t>(*wide));
        // Room is checked before each byte, so the terminator always fits.
        if (b < 0x20 || at + 1 >= size) {  // none, a control byte, or no room
            return false;
        }
        out[at++] = static_cast<char>(b);
    }
    // Only reached for an empty name, the one case where the loop never checked size.
    if (size == 0) {
        return false;
    }
    out[at] = 0;
    return true;
}

// The file services given code page 437 names, in front of the host's.
class ScreenFiles final : public Files {
public:
    explicit ScreenFiles(Files& system) : system_(system) {}

    // Every system call clears own_ through passed, and read and write clear it directly, so the
    // error reported belongs to the most recent failing step.
    FileError lastError() const override { return own_ ? ownError_ : system_.lastError(); }

    bool resolve(const char* name, char* path, std::size_t size, FileInfo& info) override {
        static char resolved[pathCapacity];
        const char* n = systemName(name);
        // A name that cannot be converted fails with the ENAMETOOLONG kept by systemName. A system
        // failure clears own_, so lastError asks the system.
        if (n == nullptr || !passed(system_.resolve(n, resolved, sizeof resolved, info))) {
            return false;
        }
        // The resolved path comes back marked: "C:\x" becomes 01h followed by "C:\x".
        return marked(resolved, path, size);
    }

    bool describe(FileHandle handle, FileInfo& info) override { return passed(system_.describe(handle, info)); }

    bool openForUpdate(const char* name, FileHandle& handle) override {
        const char* n = systemName(name);
        return n != nullptr && passed(system_.openForUpdate(n, handle));
    }

    bool openForRead(const char* name, FileHandle& handle) override {
        const char* n = systemName(name);
        return n != nullptr && passed(system_.openForRead(n, handle));
    }

    bool create(const char* name, FileHandle& handle) override {
        const char* n = systemName(name);
        return n != nullptr && passed(system_.create(n, handle));
    }

    bool createTemporary(char* path, std::size_t size, FileHandle& handle) override {
        static char made[pathCapacity];
        if (!passed(system_.createTemporary(made, sizeof made, handle))) {
            return false;
        }
        // A temporary file whose path cannot be returned is closed, so its handle is not left
        // open.
        if (!marked(made, path, size)) {
            system_.close(handle);
            return false;
        }
        return true;
    }

    // read and write return counts rather than success, so own_ is cleared directly.
    std::int32_t read(FileHandle handle, void* buffer, std::uint32_t count) override {
        own_ = false;
        return system_.read(handle, buffer, count);
    }

    std::int32_t write(FileHandle handle, const void* buffer, std::uint32_t count) override {
        own_ = false;
        return system_.write(handle, buffer, count);
    }

    bool seek(FileHandle handle, std::uint32_t offset) override { return passed(system_.seek(handle, offset)); }
    bool commit(FileHandle handle) override { return passed(system_.commit(handle)); }
    bool close(FileHandle handle) override { return passed(system_.close(handle)); }

    bool getStamp(FileHandle handle, FileStamp& stamp) override { return passed(system_.getStamp(handle, stamp)); }

    bool setStamp(FileHandle handle, const FileStamp& stamp) override {
        return passed(system_.setStamp(handle, stamp));
    }

    bool lock(const char* name, int waitMs) override {
        const char* n = systemName(name);
        return n != nullptr && passed(system_.lock(n, waitMs));
    }

    void unlock() override { system_.unlock(); }

private:
    Files& system_;
    bool own_ = false;  // the last failure is this layer's, not the system's
    FileError ownError_{};
    // Holds the converted name between systemName and the system call. Each call reuses it.
    char name_[pathCapacity] = {};

    bool passed(bool ok) {
        own_ = false;
        return ok;
    }

    bool failWith(int number) {
        own_ = true;
        ownError_ = FileError::system(number);
        return false;
    }

    // The name to give the system: a marked one as it is, a typed one
    // converted; nullptr, with why kept, when it does not fit.
    const char* systemName(const char* name) {
        // Marked names come from resolve or createTemporary and were never converted, so only the
        // mark is dropped.
        if (name[0] == systemMark) {
            return name + 1;
        }
        if (!systemNameOf(name, name_, sizeof name_)) {
            failWith(ENAMETOOLONG);
            return nullptr;
        }
        return name_;
    }

    bool marked(const char* system, char* path, std::size_t size) {
        const std::size_t n = std::strlen(system);
        // Room is needed for the mark, the name and its terminator: a 10-byte name needs size 12.
        if (n + 2 > size) {
            return failWith(ENAMETOOLONG);
        }
        path[0] = systemMark;
        std::memcpy(path + 1, system, n + 1);
        return true;
    }
};

}  // namespace

bool screenNameOf(const char* utf8, char* out, std::size_t size) {
    static wchar_t wide[windows::pathSize];
    // An empty name is allowed and gives an empty field, which needs only size 1.
    if (utf8[0] == 0) {
        if (size == 0) {
            return false;
        }
        out[0] = 0;
        return true;
    }
    return widenPath(utf8, wide, windows::pathSize) && screenNameOfWide(wide, out, size);
}

bool screenNameOfFile(const char* utf8, char* out, std::size_t size) {
    static wchar_t wide[windows::pathSize];
    static wchar_t shortName[windows::pathSize];
    // The short name is tried only when the long name fails, for any reason, including not
    // fitting.
    if (screenNameOf(utf8, out, size)) {
        return true;
    }
    if (!widenPath(utf8, wide, windows::pathSize)) {
        return false;
    }
    const DWORD n = ::GetShortPathNameW(wide, shortName, windows::pathSize);
    // On success n is the length without the terminator. When the buffer is too small, n is the
    // size needed, so n must stay below pathSize.
    return n > 0 && n < windows::pathSize && screenNameOfWide(shortName, out, size);
}

bool systemNameOf(const char* cp437, char* out, std::size_t size) {
    std::size_t at = 0;
    // A non-ASCII byte can take several UTF-8 bytes, so room is checked per character.
    for (; *cp437 != 0; ++cp437) {
        if (!putUtf8(cp437ToUnicode(static_cast<std::uint8_t>(*cp437)), out, size, at)) {
            return false;
        }
    }
    // Covers empty input, where putUtf8 never checked size.
    if (at >= size) {
        return false;
    }
    out[at] = 0;
    return true;
}

Files& screenFiles() {
    // Built on the first call and shared for the rest of the program.
    static ScreenFiles files(hostFiles());
    return files;
}

}  // namespace kqv::winconsole
