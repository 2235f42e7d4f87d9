#pragma once
// What the fuzz targets share: reading structured values from the fuzzer's
// bytes, a check that stops the run with a message, a console that plays
// keys from the input, and a directory of the process's own for real files.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/console.h"
#include "support/test_console.h"

// Stops the run when an invariant does not hold; libFuzzer then keeps the
// input as a crash.
#define FUZZ_CHECK(cond)                                                                   \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

namespace kqv::fuzz {

using Bytes = std::vector<std::uint8_t>;

// Takes values from the front of the fuzzer's input; past its end every
// value is 0 and every span empty.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::size_t left() const { return size_ - pos_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t word() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }
    // The next n bytes, or what is left of them.
    Bytes take(std::size_t n) {
        n = n < left() ? n : left();
        Bytes b(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return b;
    }
    Bytes rest() { return take(left()); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A console that plays a list of key codes and keeps nothing; it calls
// onFrame (when set) each time the program shows the screen and waits. When
// the keys run out, or the program ends, the run is over (test::RunEnded).
class PlayedConsole : public platform::Console {
public:
    const std::uint16_t* next = nullptr;
    const std::uint16_t* end = nullptr;
    void (*onFrame)(const std::uint8_t* cells, const platform::CursorState& cursor) = nullptr;
    bool mono = false;

    void play(const std::vector<std::uint16_t>& keys) {
        next = keys.data();
        end = keys.data() + keys.size();
    }
    bool monochrome() const override { return mono; }
    void present(const std::uint8_t* cells, const platform::CursorState& cursor) override {
        if (onFrame != nullptr) {
            onFrame(cells, cursor);
        }
    }
    std::uint16_t readKey() override {
        if (next == end) {
            throw test::RunEnded{false};
        }
        return *next++;
    }
    [[noreturn]] void endProgram() override { throw test::RunEnded{true}; }
};

// A directory for this process's files, removed at exit.
inline const char* scratchDir() {
    static char path[] = "/tmp/kqvfuzz-XXXXXX";
    static const bool made = [] {
        if (mkdtemp(path) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        });
        return true;
    }();
    (void)made;
    return path;
}

// Removes everything in the scratch directory.
inline void clearScratch() {
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(scratchDir(), ignored)) {
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(e.path(), ignored);
    }
}

inline std::size_t scratchEntries() {
    std::size_t n = 0;
    std::error_code ignored;
    for (auto it = std::filesystem::directory_iterator(scratchDir(), ignored);
         it != std::filesystem::directory_iterator(); ++it) {
        ++n;
    }
    return n;
}

// The descriptors this process has open, to catch a handle left open.
inline int openDescriptors() {
    int n = 0;
    std::error_code ignored;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ignored);
         it != std::filesystem::directory_iterator(); ++it) {
        ++n;
    }
    return n;
}

// The executable's record block as a plain reading of the rules finds it:
// the first "KQVCFG" (a byte that breaks a partial match does not start a
// new one), 152 more bytes of the record, then the CRC word. The CRC (CCITT,
// from 0) covers every byte but the block's bytes 6 to 159.
struct ReferenceScan {
    bool found = false;     // the signature is there
    bool complete = false;  // and the file holds the block and its CRC word
    std::size_t offset = 0;
    std::uint16_t storedCrc = 0;
    std::uint16_t crc = 0;
    bool crcMatches() const { return complete && storedCrc == crc; }
};

inline std::uint16_t crcStep(std::uint16_t crc, std::uint8_t b) {
    crc = static_cast<std::uint16_t>(crc ^ (b << 8));
    for (int bit = 0; bit < 8; ++bit) {
        crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

inline ReferenceScan referenceScan(const Bytes& b) {
    static constexpr char sig[] = "KQVCFG";
    ReferenceScan s;
    std::size_t match = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i] == static_cast<std::uint8_t>(sig[match])) {
            if (++match == 6) {
                s.found = true;
                s.offset = i - 5;
                break;
            }
        } else {
            match = 0;
        }
    }
    if (!s.found || b.size() < s.offset + 160) {
        return s;
    }
    s.complete = true;
    s.storedCrc = static_cast<std::uint16_t>(b[s.offset + 158] | (b[s.offset + 159] << 8));
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i < s.offset + 6 || i >= s.offset + 160) {
            s.crc = crcStep(s.crc, b[i]);
        }
    }
    return s;
}

// Stores the right CRC word after the block the reference scan finds.
inline void sealCrc(Bytes& b) {
    const ReferenceScan s = referenceScan(b);
    if (s.complete) {
        b[s.offset + 158] = static_cast<std::uint8_t>(s.crc & 0xFF);
        b[s.offset + 159] = static_cast<std::uint8_t>(s.crc >> 8);
    }
}

}  // namespace kqv::fuzz
