#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/host/files.h"

namespace kqv {

constexpr std::size_t readerBlockSize = 2048;
// The index value of a buffer that holds no undelivered byte.
constexpr std::uint16_t readerEmpty = 0xFFFF;

// Delivers a file one byte at a time through one block buffer.
struct ByteReader {
    platform::FileHandle handle = platform::noFile;
    std::uint8_t buffer[readerBlockSize] = {};
    std::uint16_t index = readerEmpty;
    std::uint16_t count = 0;
    std::uint32_t blocksRead = 0;
    bool endReached = false;
    bool readFailed = false;  // the end came from a failed read
    platform::FileError readError{};  // why it failed
};

extern ByteReader byteReader;

void readerStart(platform::FileHandle handle);
// Reads the next block into the empty buffer; false at the end of the file.
bool readerFill();

// Gives the next byte of the file; false at the end of the file.
inline bool readerNextByte(std::uint8_t& byte) {
    ByteReader& r = byteReader;
    if (r.index == readerEmpty && !readerFill()) {
        return false;
    }
    byte = r.buffer[r.index++];
    if (r.index == r.count) {
        r.index = readerEmpty;
    }
    return true;
}

// The number of bytes delivered since readerStart: the offset of the next.
std::uint32_t readerPosition();

void resetByteReader();

}  // namespace kqv
