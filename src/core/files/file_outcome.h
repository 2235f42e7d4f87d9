#pragma once
#include <cstdint>

#include "platform/host/files.h"

namespace kqv {

// What stopped a file operation. Each front end words these its own way;
// nothing below it formats a message.
enum class FileFailure : std::uint8_t {
    none,
    cannotOpen,    // the file could not be opened (for an update: or may not be written)
    cannotCreate,  // the new file could not be made, or the file may not be replaced
    read,
    write,
    seek,
    close,
    busy,            // another writer kept the file locked
    invalidConfig,   // a configuration file whose signature, checksum or version is wrong
    unknownVersion,  // a sound record of another version than the known one
    modifiedExe,     // the executable's CRC does not match
    noRecord,        // no record block in the file
    incompleteRecord,  // the file ends inside the record block
    // What a configuration file may not replace.
    holdsRecordBlock,  // an executable: only patched in place
    damagedConfig,     // a configuration file that does not check
    notConfigFile,     // anything else
    unreadable,        // what it holds cannot be read
    // What an executable's record may not be written into.
    notExecutable,  // a configuration file
    // A patch that would keep the file's times, which the caller may not set.
    timesNotKeepable,
    // The record was written, but the file's times could not be set back:
    // the file changed.
    timesNotKept,
    // The file is no longer what was last loaded or saved under its name.
    changedOnDisk,
    // The caller's own change of the record refused it, and said why.
    changeRefused,
};

constexpr int fileFailureCount = static_cast<int>(FileFailure::changeRefused) + 1;

// The outcome of a file operation: whether the file changed, and what
// stopped it, with why (the system's reason taken at the call that
// failed) and which file.
struct FileOutcome {
    FileFailure failure = FileFailure::none;
    platform::FileError why{};
    const char* file = nullptr;
    std::uint16_t version = 0;  // unknownVersion: the version word found
    bool changed = false;

    // The operation did what it was asked to (perhaps with a warning).
    bool done() const { return failure == FileFailure::none || failure == FileFailure::timesNotKept; }

    // Records a failure at the call that met it; false, for that call to
    // return.
    bool fail(FileFailure f, platform::FileError w = {}) {
        failure = f;
        why = w;
        return false;
    }
    // The same, with why the host's last call failed.
    bool failHere(FileFailure f) { return fail(f, platform::files().lastError()); }
};

}  // namespace kqv
