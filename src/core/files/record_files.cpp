#include "core/files/record_files.h"

#include <cstring>

#include "core/files/byte_reader.h"
#include "core/files/crc16.h"
#include "core/files/file_access.h"

namespace kqv {

bool recordFound = false;
std::uint32_t recordOffset = 0;
std::uint16_t storedCrc = 0;
platform::FileStamp exeStamp{};

namespace {

// Bytes of the block after the signature that the CRC does not cover and
// that precede the CRC word: the rest of the record.
constexpr std::size_t recordTail = recordSize - rec::signatureSize;

// Scans the open executable from its start; false, after the message where
// there is one, when it holds no record block or its CRC does not match.
bool checkExecutable(FileHandle handle) {
    readerStart(handle);
    std::uint16_t crc = 0;
    if (!scanExecutable(crc)) {
        return false;
    }
    if (crc != storedCrc) {
        reportFileMessage(modifiedMessage);
        return false;
    }
    return true;
}

}  // namespace

bool scanExecutable(std::uint16_t& crc) {
    recordFound = false;
    std::uint16_t value = 0;
    std::size_t match = 0;
    std::uint8_t byte = 0;
    for (;;) {
        if (!readerNextByte(byte)) {
            return false;
        }
        value = crc16Update(value, byte);
        // A byte that breaks a partial match is not tried as a new start.
        if (byte == static_cast<std::uint8_t>(rec::signatureText[match])) {
            if (++match == rec::signatureSize) {
                break;
            }
        } else {
            match = 0;
        }
    }
    recordFound = true;
    recordOffset = readerPosition() - rec::signatureSize;
    for (std::size_t i = 0; i < recordTail; ++i) {
        if (!readerNextByte(byte)) {
            return false;
        }
    }
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    if (!readerNextByte(low) || !readerNextByte(high)) {
        return false;
    }
    storedCrc = static_cast<std::uint16_t>(low | (high << 8));
    while (readerNextByte(byte)) {
        value = crc16Update(value, byte);
    }
    crc = value;
    return true;
}

bool readConfigFile(const char* name, ConfigRecord& record) {
    FileHandle handle = platform::noFile;
    if (!openFileForUpdate(name, handle)) {
        return false;
    }
    if (!readExact(handle, record.bytes.data(), recordSize)) {
        closeFile(handle);
        return false;
    }
    if (!closeFile(handle)) {
        return false;
    }
    if (!validateRecord(record)) {
        reportFileMessage(invalidCfgMessage);
        return false;
    }
    return true;
}

bool writeConfigFile(const char* name, ConfigRecord& record) {
    storeChecksum(record);
    FileHandle handle = platform::noFile;
    if (!createFile(name, handle)) {
        return false;
    }
    // The new contents replace the old file only once they are complete
    // and on the disk; closing an uncommitted file leaves the old one.
    if (!writeExact(handle, record.bytes.data(), recordSize) || !commitFile(handle)) {
        closeFile(handle);
        return false;
    }
    return closeFile(handle);
}

bool patchExecutableFile(const char* name, ConfigRecord& record) {
    recordFound = false;
    storeChecksum(record);
    FileHandle handle = platform::noFile;
    if (!openFileForUpdate(name, handle)) {
        return false;
    }
    // The record and the times are flushed to the disk before the file is
    // closed: a failed flush is a write error, and once it has succeeded the
    // close has nothing left to lose, so its result is ignored.
    if (!getFileStamp(handle, exeStamp) || !checkExecutable(handle) ||
        !seekFromStart(handle, recordOffset) || !writeExact(handle, record.bytes.data(), recordSize) ||
        !setFileStamp(handle, exeStamp) || !commitFile(handle)) {
        closeFile(handle);
        return false;
    }
    closeFile(handle);
    return true;
}

bool readAnyRecord(const char* name, ConfigRecord& record, bool& isConfig) {
    recordFound = false;
    isConfig = false;
    FileHandle handle = platform::noFile;
    if (!openFileForRead(name, handle)) {
        return false;
    }
    std::uint16_t got = 0;
    if (!readSome(handle, record.bytes.data(), recordSize, got)) {
        reportFileMessage(readMessage);
        closeFile(handle);
        return false;
    }
    if (got == recordSize && validateRecord(record)) {
        isConfig = true;
        return closeFile(handle);
    }
    // A file that starts with the signature is a configuration file, however
    // damaged; an executable starts with its own header.
    if (got >= rec::signatureSize && std::memcmp(record.bytes.data(), rec::signatureText, rec::signatureSize) == 0) {
        reportFileMessage(invalidCfgMessage);
        closeFile(handle);
        return false;
    }
    if (!seekFromStart(handle, 0) || !checkExecutable(handle) || !seekFromStart(handle, recordOffset) ||
        !readExact(handle, record.bytes.data(), recordSize)) {
        closeFile(handle);
        return false;
    }
    return closeFile(handle);
}

void resetRecordFiles() {
    recordFound = false;
    recordOffset = 0;
    storedCrc = 0;
    exeStamp = platform::FileStamp{};
    resetByteReader();
}

}  // namespace kqv
