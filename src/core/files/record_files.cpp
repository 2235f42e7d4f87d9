#include "core/files/record_files.h"

#include <cstdio>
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

// Why a scan ended before the CRC word: a failed read, a file without the
// signature, or one that ends inside the block.
bool scanEnded() {
    if (byteReader.readFailed) {
        reportFileFailure(readMessage);
    } else {
        reportFileFailure(recordFound ? incompleteRecordReason : noRecordReason);
    }
    return false;
}

// A record whose signature and checksum hold but whose version is not the
// current one: the message names the version found.
bool refuseVersion(const ConfigRecord& record) {
    static char message[64];
    std::snprintf(message, sizeof message, "record version %04Xh is not the known %04Xh",
                  static_cast<unsigned>(record.word(rec::version)), static_cast<unsigned>(rec::currentVersion));
    reportFileMessage(message);
    return false;
}

bool hasSignature(const ConfigRecord& record) {
    return std::memcmp(record.bytes.data(), rec::signatureText, rec::signatureSize) == 0;
}

// Copies what the named file holds after its record to handle; a file that
// cannot be opened holds nothing to keep.
bool copyTail(const char* name, FileHandle handle) {
    OpenFile old;
    if (!platform::files().openForRead(name, old.handle())) {
        return true;
    }
    bool ok = seekFromStart(old.handle(), recordSize);
    std::uint8_t buffer[512];
    std::uint16_t got = 0;
    while (ok) {
        if (!readSome(old.handle(), buffer, sizeof buffer, got)) {
            reportFileMessage(readMessage);
            ok = false;
        } else if (got == 0) {
            break;
        } else {
            ok = writeExact(handle, buffer, got);
        }
    }
    return ok;
}

}  // namespace

bool scanExecutable(std::uint16_t& crc) {
    recordFound = false;
    std::uint16_t value = 0;
    std::size_t match = 0;
    std::uint8_t byte = 0;
    for (;;) {
        if (!readerNextByte(byte)) {
            return scanEnded();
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
            return scanEnded();
        }
    }
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    if (!readerNextByte(low) || !readerNextByte(high)) {
        return scanEnded();
    }
    storedCrc = static_cast<std::uint16_t>(low | (high << 8));
    while (readerNextByte(byte)) {
        value = crc16Update(value, byte);
    }
    crc = value;
    return true;
}

bool readConfigFile(const char* name, ConfigRecord& record) {
    OpenFile file;
    if (!openFileForUpdate(name, file.handle()) || !readExact(file.handle(), record.bytes.data(), recordSize) ||
        !file.close()) {
        return false;
    }
    if (!validateRecord(record)) {
        reportFileMessage(invalidCfgMessage);
        return false;
    }
    return true;
}

bool writeConfigFile(const char* name, ConfigRecord& record, bool keepTail) {
    storeChecksum(record);
    const UpdateLock lock(name);
    if (!lock.held()) {
        return false;
    }
    OpenFile file;
    // The new contents replace the old file only once they are complete
    // and on the disk; closing an uncommitted file leaves the old one.
    return createFile(name, file.handle()) && writeExact(file.handle(), record.bytes.data(), recordSize) &&
           (!keepTail || copyTail(name, file.handle())) && commitFile(file.handle()) && file.close();
}

bool patchExecutableFile(const char* name, ConfigRecord& record, bool keepTimes) {
    recordFound = false;
    storeChecksum(record);
    const UpdateLock lock(name);
    if (!lock.held()) {
        return false;
    }
    OpenFile file;
    const FileHandle& handle = file.handle();
    // The record and the times are flushed to the disk before the file is
    // closed: a failed flush is a write error, and once it has succeeded the
    // close has nothing left to lose, so its result is ignored.
    if (!openFileForUpdate(name, file.handle()) || !getFileStamp(handle, exeStamp) || !checkExecutable(handle) ||
        !seekFromStart(handle, recordOffset) || !writeExact(handle, record.bytes.data(), recordSize) ||
        (keepTimes && !setFileStamp(handle, exeStamp)) || !commitFile(handle)) {
        return false;
    }
    file.close();
    return true;
}

bool mayPatchExecutableFile(const char* name) {
    recordFound = false;
    OpenFile file;
    return openFileForUpdate(name, file.handle()) && checkExecutable(file.handle()) && file.close();
}

bool readAnyRecord(const char* name, ConfigRecord& record, bool& isConfig) {
    recordFound = false;
    isConfig = false;
    OpenFile file;
    const FileHandle& handle = file.handle();
    if (!openFileForRead(name, file.handle())) {
        return false;
    }
    std::uint16_t got = 0;
    if (!readSome(handle, record.bytes.data(), recordSize, got)) {
        reportFileMessage(readMessage);
        return false;
    }
    if (got == recordSize && validateRecord(record)) {
        isConfig = true;
        return file.close();
    }
    // A file that starts with the signature is a configuration file, however
    // damaged; an executable starts with its own header.
    if (got >= rec::signatureSize && hasSignature(record)) {
        if (got == recordSize && recordChecksum(record) == record.word(rec::checksum)) {
            return refuseVersion(record);
        }
        reportFileMessage(invalidCfgMessage);
        return false;
    }
    if (!seekFromStart(handle, 0) || !checkExecutable(handle) || !seekFromStart(handle, recordOffset) ||
        !readExact(handle, record.bytes.data(), recordSize) || !file.close()) {
        return false;
    }
    return record.word(rec::version) == rec::currentVersion || refuseVersion(record);
}

void resetRecordFiles() {
    recordFound = false;
    recordOffset = 0;
    storedCrc = 0;
    exeStamp = platform::FileStamp{};
    resetByteReader();
}

}  // namespace kqv
