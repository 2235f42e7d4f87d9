/*
 * Decides whether a whole configuration file may be written over a path by looking at what already
 * lies there. Missing, non-regular and empty paths pass at once. Otherwise contentsOf reads the
 * file and sorts it into one of four kinds: a full valid record, a file that starts with the
 * record signature, an executable in which the byte scanner meets the signature, or anything else.
 * Only the first kind may be replaced; for the others, why names the kind.
 */
#include "cli/write_target.h"

#include <sys/stat.h>

#include <cstring>

#include "core/files/byte_reader.h"
#include "core/files/record_files.h"
#include "platform/host/files.h"

namespace kqv::cli {

namespace {

enum class Contents : std::uint8_t { config, damagedConfig, executable, other };

Contents contentsOf(platform::FileHandle handle) {
    platform::Files& host = platform::files();
    ConfigRecord r;
    // On a short or failed read, got is below recordSize, so only the signature test can still
    // classify the file.
    const std::int32_t got = host.read(handle, r.bytes.data(), recordSize);
    if (got == static_cast<std::int32_t>(recordSize) && validateRecord(r)) {
        return Contents::config;
    }
    if (got >= static_cast<std::int32_t>(rec::signatureSize) &&
        std::memcmp(r.bytes.data(), rec::signatureText, rec::signatureSize) == 0) {
        return Contents::damagedConfig;
    }
    // The CRC is discarded. Only recordFound, which scanExecutable sets as soon as the signature
    // is met, decides between executable and other, even if the scan stops later.
    std::uint16_t crc = 0;
    if (host.seek(handle, 0)) {
        readerStart(handle);
        scanExecutable(crc);
    }
    return recordFound ? Contents::executable : Contents::other;
}

}  // namespace

bool mayWriteConfigFile(const char* name, std::string& why) {
    struct stat st {};
    // A missing file is created; one that cannot be looked at or is no
    // regular file is refused by the creation itself, with its message.
    if (::stat(name, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
        return true;
    }
    platform::FileHandle handle = platform::noFile;
    if (!platform::files().openForRead(name, handle)) {
        why = "cannot be read; refusing to replace it";
        return false;
    }
    const Contents contents = contentsOf(handle);
    platform::files().close(handle);
    switch (contents) {
        case Contents::config: return true;
        case Contents::damagedConfig:
            why = "is not a valid configuration file; refusing to replace it";
            return false;
        case Contents::executable:
            why = "holds a KQV record; refusing to replace it with a configuration file (use apply)";
            return false;
        case Contents::other: break;
    }
    why = "is not a configuration file; refusing to replace it";
    return false;
}

}  // namespace kqv::cli
