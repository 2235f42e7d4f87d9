/*
 * Finds whether a compiled terminfo entry exists for a terminal type, and whether it carries the
 * generic flag, by searching $TERMINFO, ~/.terminfo, then $TERMINFO_DIRS or the built-in system
 * list, in that order. findEntryFile passes each directory to readEntry through the found lambda,
 * which writes the flag into a local that result then reads. The first directory holding a file
 * that opens decides the answer. A file that opens but has a bad header, or no gn flag, counts as
 * unreadable rather than none.
 */
#include "terminal/terminfo_entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kqv::terminal {

namespace {

// Searched in this order, and only when TERMINFO_DIRS is unset or empty, or has an empty part.
constexpr const char* systemDirectories[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                                              "/usr/lib/terminfo", "/usr/share/lib/terminfo"};

// The compiled entry's header: magic, name size, boolean count, ... as
// little-endian 16-bit numbers; the booleans follow the names, gn is the
// seventh.
constexpr int headerBytes = 12;
constexpr int genericFlag = 6;

// The low byte comes first: the bytes {0x1A, 0x01} give 0x011A.
int number16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

// Reads the entry of term in directory dir (under its first letter, or its
// first letter in hexadecimal); false when there is none.
bool readEntry(const char* dir, int dirLength, const char* term, bool& generic) {
    // The subdirectory has two spellings: the letter itself and its two hex digits, for example
    // "x" and "78". Each fits in 4 bytes with its terminator.
    char first[2][4];
    std::snprintf(first[0], sizeof first[0], "%c", term[0]);
    std::snprintf(first[1], sizeof first[1], "%02x", static_cast<unsigned char>(term[0]));
    for (const char* letter : first) {
        char path[1024];
        const int length = std::snprintf(path, sizeof path, "%.*s/%s/%s", dirLength, dir, letter, term);
        // A failed or truncated format would name the wrong file, so that spelling is skipped.
        if (length <= 0 || length >= static_cast<int>(sizeof path)) {
            continue;
        }
        // Any failure to open, whether the file is missing or not permitted, moves on to the next
        // spelling.
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Only the first 4096 bytes are read, since the header and booleans sit at the start. A
        // failed read (n < 0) still counts as found.
        std::uint8_t entry[4096];
        const ssize_t n = ::read(fd, entry, sizeof entry);
        ::close(fd);
        generic = false;
        // Any value other than the two accepted magic numbers leaves generic false, so the caller
        // reports unreadable.
        if (n >= headerBytes && (number16(entry) == 0432 || number16(entry) == 01036)) {
            const int names = number16(entry + 2);
            const int booleans = number16(entry + 4);
            // The booleans start right after the names. With names of 20 bytes, gn is at 12 + 20 +
            // 6 = 38.
            const long at = headerBytes + names + genericFlag;
            // The flag must lie inside the boolean section and within the bytes read, and must be
            // set to 1.
            generic = booleans > genericFlag && at < n && entry[at] == 1;
        }
        // A file that opened ends the search even when its header is bad: the first file found
        // decides.
        return true;
    }
    return false;
}

}  // namespace

EntryFile findEntryFile(const char* term) {
    // Names the library never looks up.
    if (term[0] == 0 || std::strchr(term, '/') != nullptr || std::strcmp(term, ".") == 0 ||
        std::strcmp(term, "..") == 0) {
        return EntryFile::none;
    }
    bool generic = false;
    // found succeeds only for a non-empty directory. The call that succeeds sets generic, and
    // result reads it right after.
    auto found = [&](const char* dir, int length) { return length > 0 && readEntry(dir, length, term, generic); };
    auto result = [&] { return generic ? EntryFile::generic : EntryFile::unreadable; };

    // An empty TERMINFO gives length 0 and is passed over.
    if (const char* dir = std::getenv("TERMINFO"); dir != nullptr && found(dir, static_cast<int>(std::strlen(dir)))) {
        return result();
    }
    if (const char* home = std::getenv("HOME"); home != nullptr) {
        char dir[512];
        // A HOME long enough to truncate the path is skipped rather than searched under a cut
        // name.
        const int length = std::snprintf(dir, sizeof dir, "%s/.terminfo", home);
        if (length < static_cast<int>(sizeof dir) && found(dir, length)) {
            return result();
        }
    }
    const char* dirs = std::getenv("TERMINFO_DIRS");
    bool systemToo = dirs == nullptr || *dirs == 0;
    // Walks the colon-separated parts. "a::b" searches a, then b, and then, because of the empty
    // part, the system directories after both.
    for (const char* p = systemToo ? nullptr : dirs; p != nullptr;) {
        const char* end = std::strchr(p, ':');
        const int length = static_cast<int>(end != nullptr ? end - p : std::strlen(p));
        if (length == 0) {
            systemToo = true;  // an empty part stands for the system directories
        } else if (found(p, length)) {
            return result();
        }
        p = end != nullptr ? end + 1 : nullptr;
    }
    if (systemToo) {
        for (const char* dir : systemDirectories) {
            if (found(dir, static_cast<int>(std::strlen(dir)))) {
                return result();
            }
        }
    }
    return EntryFile::none;
}

}  // namespace kqv::terminal
