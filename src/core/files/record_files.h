#pragma once
#include <cstdint>

#include "core/record/record.h"
#include "platform/host/files.h"

namespace kqv {

// What the last scan of an executable found: whether it holds the record's
// signature, the offset of the record block, the CRC word stored after it,
// and the file's times as they were before the scan.
extern bool recordFound;
extern std::uint32_t recordOffset;
extern std::uint16_t storedCrc;
extern platform::FileStamp exeStamp;

// Reads the whole file through the byte reader, finding the record block by
// its signature and computing the CRC of everything outside the block's
// bytes 6 to 159. False when the signature is missing or the file ends
// before the CRC word.
bool scanExecutable(std::uint16_t& crc);

// Reads the first 158 bytes of the named file into record and checks its
// signature, checksum and version.
bool readConfigFile(const char* name, ConfigRecord& record);

// Stores the record's checksum and writes the record as the named
// configuration file; an existing file is replaced only once the new one is
// complete. With keepTail, the bytes the existing file holds after its
// record (an editor's final newline, say) follow the new record. The file
// is locked from before the write to the replacement.
bool writeConfigFile(const char* name, ConfigRecord& record, bool keepTail = false);

// Stores the record's checksum and writes the record into the named
// executable's record block in place, once the executable's CRC matches;
// the file's times stay as they were unless keepTimes is false, and the
// file is locked throughout. A missing signature fails silently (recordFound
// tells).
bool patchExecutableFile(const char* name, ConfigRecord& record, bool keepTimes = true);

// Whether patchExecutableFile could write the named executable: it opens
// for update and its CRC matches. Nothing is written.
bool mayPatchExecutableFile(const char* name);

// Reads a record from a file opened for reading only: the file itself when
// its first 158 bytes are a valid configuration record (isConfig), or else
// the record block of an executable whose CRC matches and whose version
// word is the current one. The checksum of a record inside an executable is
// not checked: a shipped executable holds one that was never computed. A
// record of another version is refused with a message that names it.
bool readAnyRecord(const char* name, ConfigRecord& record, bool& isConfig);

void resetRecordFiles();

}  // namespace kqv
