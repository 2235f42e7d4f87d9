/*
 * Reads a record either from a configuration file, which is the record itself, or from an
 * executable, where the record is found by scanning for its signature. scanExecutable runs the
 * shared byte reader over the whole file. It feeds the CRC every byte except the record tail and
 * the stored CRC word, and leaves recordFound, recordOffset and storedCrc in globals that
 * scanFailure and the callers read afterwards. readerStart must run on a handle already at offset
 * 0. readRecordFrom tries the configuration form first, then scans.
 */
#include "core/files/record_files.h"

#include <cstring>

#include "core/files/byte_reader.h"
#include "core/files/crc16.h"
#include "core/files/file_access.h"

namespace kqv {

bool recordFound = false;
std::uint32_t recordOffset = 0;
std::uint16_t storedCrc = 0;

namespace {

// Bytes of the block after the signature that the CRC does not cover and
// that precede the CRC word: the rest of the record.
constexpr std::size_t recordTail = recordSize - rec::signatureSize;

bool hasSignature(const ConfigRecord& record) {
    return std::memcmp(record.bytes.data(), rec::signatureText, rec::signatureSize) == 0;
}

bool refuseVersion(const ConfigRecord& record, FileOutcome& outcome) {
    outcome.version = record.word(rec::version);
    return outcome.fail(FileFailure::unknownVersion);
}

}  // namespace

bool scanExecutable(std::uint16_t& crc, ConfigRecord* block) {
    // Cleared first, so a scan that ends before the signature reports noRecord rather than an
    // incomplete record.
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
    // readerPosition is the offset just past the last signature byte; subtracting the signature
    // size gives where the record starts.
    recordOffset = readerPosition() - rec::signatureSize;
    for (std::size_t i = 0; i < recordTail; ++i) {
        if (!readerNextByte(byte)) {
            return false;
        }
        if (block != nullptr) {
            block->bytes[rec::signatureSize + i] = byte;
        }
    }
    if (block != nullptr) {
        // The signature goes in last, so block then holds the whole record as it lies in the file.
        std::memcpy(block->bytes.data(), rec::signatureText, rec::signatureSize);
    }
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    if (!readerNextByte(low) || !readerNextByte(high)) {
        return false;
    }
    // The stored CRC is little-endian, low byte first.
    storedCrc = static_cast<std::uint16_t>(low | (high << 8));
    while (readerNextByte(byte)) {
        value = crc16Update(value, byte);
    }
    // The drain loop stops both at the end of the file and on a failed read; only readFailed tells
    // the two apart.
    if (byteReader.readFailed) {
        return false;
    }
    crc = value;
    return true;
}

// Valid only after a failed scan, since it reads what that scan left. A read failure takes
// precedence; otherwise, whether the signature was met picks incompleteRecord or noRecord.
FileOutcome scanFailure() {
    FileOutcome outcome;
    if (byteReader.readFailed) {
        outcome.fail(FileFailure::read, byteReader.readError);
    } else {
        outcome.fail(recordFound ? FileFailure::incompleteRecord : FileFailure::noRecord);
    }
    return outcome;
}

bool sameFile(const FileIdentity& identity, const platform::FileInfo& info, const ConfigRecord* record) {
    const platform::FileInfo& was = identity.info;
    // A match needs an identity that was captured, a record, and equal kind, device, inode, size,
    // modify time to the nanosecond and record bytes. A difference in any one of them counts as
    // another file.
    return identity.known && info.kind == was.kind &&
           info.device == was.device && info.inode == was.inode && info.size == was.size &&
           info.stamp.modifySeconds == was.stamp.modifySeconds &&
           info.stamp.modifyNanoseconds == was.stamp.modifyNanoseconds && record != nullptr &&
           *record == identity.record;
}

FileOutcome readConfigFile(const char* name, ConfigRecord& record, FileIdentity* identity) {
    FileOutcome outcome;
    outcome.file = name;
    OpenFile file;
    if (!openFileForUpdate(name, file.handle(), outcome) ||
        !readExact(file.handle(), record.bytes.data(), recordSize, outcome)) {
        return outcome;
    }
    if (identity != nullptr) {
        // Only what a later save compares; a file that cannot be described
        // is taken for another then.
        platform::FileInfo ignored;
        identity->known = platform::files().resolve(name, identity->path, sizeof identity->path, ignored) &&
                          platform::files().describe(file.handle(), identity->info);
        identity->record = record;
    }
    // Validation comes after the close, so a close failure is what is reported; either way, record
    // holds the bytes read.
    if (!file.close(outcome)) {
        return outcome;
    }
    if (!validateRecord(record)) {
        outcome.fail(FileFailure::invalidConfig);
    }
    return outcome;
}

bool readRecordFrom(platform::FileHandle handle, ConfigRecord& record, RecordSource& source, FileOutcome& outcome) {
    source = RecordSource{};
    std::uint16_t got = 0;
    if (!readSome(handle, record.bytes.data(), recordSize, got, outcome)) {
        return false;
    }
    if (got == recordSize && validateRecord(record)) {
        source.isConfig = true;
        return true;
    }
    // A file that starts with the signature is a configuration file, however
    // damaged; an executable starts with its own header.
    if (got >= rec::signatureSize && hasSignature(record)) {
        // A complete record with a correct checksum that still fails validation is reported as
        // unknownVersion, with its version word. Any other file that starts with the signature is
        // invalidConfig.
        if (got == recordSize && recordChecksum(record) == record.word(rec::checksum)) {
            return refuseVersion(record, outcome);
        }
        return outcome.fail(FileFailure::invalidConfig);
    }
    // The first read moved the file position. The scan must start at offset 0 so that
    // readerPosition gives true file offsets.
    if (!seekFromStart(handle, 0, outcome)) {
        return false;
    }
    readerStart(handle);
    std::uint16_t crc = 0;
    const bool scanned = scanExecutable(crc, &record);
    // Copied before the failure check, so a caller still learns whether and where a record lay
    // when the scan fails.
    source.found = recordFound;
    source.offset = recordOffset;
    if (!scanned) {
        const FileOutcome why = scanFailure();
        return outcome.fail(why.failure, why.why);
    }
    // The CRC is compared before the version, so a modified executable reports modifiedExe
    // whatever version it holds.
    if (crc != storedCrc) {
        return outcome.fail(FileFailure::modifiedExe);
    }
    return record.word(rec::version) == rec::currentVersion || refuseVersion(record, outcome);
}

FileOutcome readAnyRecord(const char* name, ConfigRecord& record, RecordSource& source) {
    FileOutcome outcome;
    outcome.file = name;
    source = RecordSource{};
    OpenFile file;
    // The explicit close runs only after success. On failure the OpenFile destructor closes the
    // handle, and the first failure stays in the outcome.
    if (openFileForRead(name, file.handle(), outcome) && readRecordFrom(file.handle(), record, source, outcome)) {
        file.close(outcome);
    }
    return outcome;
}

void resetRecordFiles() {
    recordFound = false;
    recordOffset = 0;
    storedCrc = 0;
    resetByteReader();
}

}  // namespace kqv
