#include "core/files/byte_reader.h"

#include "core/files/file_access.h"

namespace kqv {

ByteReader byteReader;

namespace {
// Offsets are 32-bit: the reader stops before the position could wrap.
constexpr std::uint32_t maxBlocks = (std::uint32_t{1} << 21) - 1;
}  // namespace

void readerStart(platform::FileHandle handle) {
    byteReader.handle = handle;
    byteReader.index = readerEmpty;
    byteReader.count = 0;
    byteReader.blocksRead = 0;
    byteReader.endReached = false;
    byteReader.readFailed = false;
    byteReader.readError = {};
}

bool readerFill() {
    ByteReader& r = byteReader;
    if (r.endReached) {
        return false;
    }
    // Nothing after a short block is taken, so the position formula, which
    // counts every earlier block as full, always holds.
    if (r.blocksRead == maxBlocks || (r.blocksRead > 0 && r.count < readerBlockSize)) {
        r.endReached = true;
        return false;
    }
    r.index = 0;
    ++r.blocksRead;
    std::uint16_t got = 0;
    FileOutcome outcome;
    const bool read = readSome(r.handle, r.buffer, readerBlockSize, got, outcome);
    if (!read || got == 0) {
        r.readFailed = !read;
        r.readError = outcome.why;
        r.count = 0;
        r.index = readerEmpty;
        r.endReached = true;
        return false;
    }
    r.count = got;
    return true;
}

std::uint32_t readerPosition() {
    const ByteReader& r = byteReader;
    if (r.blocksRead == 0) {
        return 0;
    }
    const std::uint32_t inBlock = r.index == readerEmpty ? r.count : r.index;
    return (r.blocksRead - 1) * static_cast<std::uint32_t>(readerBlockSize) + inBlock;
}

void resetByteReader() { byteReader = ByteReader{}; }

}  // namespace kqv
