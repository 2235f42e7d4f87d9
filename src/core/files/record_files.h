#pragma once
#include <cstdint>

#include "core/files/file_outcome.h"
#include "core/record/record.h"
#include "platform/host/files.h"

namespace kqv {

// What the last scan of an executable found: whether it holds the record's
// signature, the offset of the record block and the CRC word stored after
// it. The full-screen program's patch reads them; others get them back as
// a RecordSource.
extern bool recordFound;
extern std::uint32_t recordOffset;
extern std::uint16_t storedCrc;

// Reads the whole file through the byte reader, finding the record block by
// its signature and computing the CRC of everything outside the block's
// bytes 6 to 159. False when the signature is missing, the file ends
// before the CRC word or a read fails (scanFailure tells which). With
// block, the 158 bytes of the record block are kept there on the way.
bool scanExecutable(std::uint16_t& crc, ConfigRecord* block = nullptr);
// Why the last scan ended before the CRC word.
FileOutcome scanFailure();

// Where a record was read from.
struct RecordSource {
    bool isConfig = false;  // a configuration file: the record is its first 158 bytes
    bool found = false;     // an executable's record block was found
    std::uint32_t offset = 0;  // the block's offset in the executable
};

// A file as it was read or written: it is the same file still while its
// name resolves to path and none of the rest has changed.
struct FileIdentity {
    bool known = false;
    char path[platform::pathCapacity] = {};
    platform::FileInfo info{};
    ConfigRecord record{};  // its first 158 bytes
};

// Whether the file under identity's path, as info describes it and holding
// record at its start (nullptr: no record), is still the one identity
// describes.
bool sameFile(const FileIdentity& identity, const platform::FileInfo& info, const ConfigRecord* record);

// Reads the first 158 bytes of the named file, opened for reading and
// writing as the Load window opens it, into record and checks its
// signature, checksum and version. With identity, the file read is
// described there.
FileOutcome readConfigFile(const char* name, ConfigRecord& record, FileIdentity* identity = nullptr);

// Reads the record an open file holds, from its start: the file itself
// when its first 158 bytes are a valid configuration record, or else the
// record block of an executable whose CRC matches. The checksum of a
// record inside an executable is not checked: a shipped executable holds
// one that was never computed. A sound record of another version is read
// into record and refused as unknownVersion.
bool readRecordFrom(platform::FileHandle handle, ConfigRecord& record, RecordSource& source, FileOutcome& outcome);

// readRecordFrom on the named file, opened for reading only.
FileOutcome readAnyRecord(const char* name, ConfigRecord& record, RecordSource& source);

void resetRecordFiles();

}  // namespace kqv
