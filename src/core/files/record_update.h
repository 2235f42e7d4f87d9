#pragma once
#include <cstdint>

#include "core/files/file_outcome.h"
#include "core/files/record_files.h"
#include "core/record/record.h"

namespace kqv {

// The one way a record reaches a file, whichever front end writes it. In
// order: the name is resolved once (links followed by the system; anything
// that stops the resolution is a refusal), the update lock is taken on the
// file found, what the file holds is read, the write rule is applied (a
// new name, an empty file or a configuration file may be replaced by a
// configuration file; a file holding a record block is only patched in
// place; anything else is refused), what can be checked before writing is
// checked (permission, the times of a patch, a file changed since it was
// loaded), and only then is the file written.

enum class UpdateTarget : std::uint8_t {
    configuration,  // a whole configuration file
    executable,     // an executable's record block, in place
    asItIs,         // whichever of the two the file is
    // An executable's record block in place (of any version: the repair of
    // a record of another version), or a whole configuration file over a
    // configuration file.
    anyRecord,
};

enum class UpdateMode : std::uint8_t {
    write,
    dryRun,  // every check, nothing written: changed tells whether the file would change
    check,   // every check, as though the record differed from the one the file holds
};

// The change an update makes to the record the file holds.
class RecordChange {
public:
    // False refuses the update, once the change has said why.
    virtual bool change(ConfigRecord& record) = 0;

protected:
    ~RecordChange() = default;
};

struct UpdateRequest {
    const char* name = nullptr;
    UpdateTarget target = UpdateTarget::configuration;
    // The record to write: its checksum is stored in it first, and stays
    // there whatever the outcome. Or, instead, the change to make to the
    // record the file holds.
    ConfigRecord* record = nullptr;
    RecordChange* change = nullptr;
    UpdateMode mode = UpdateMode::write;
    // A replaced configuration file keeps what follows its record (an
    // editor's final newline, say).
    bool keepTail = false;
    // A patched executable keeps its date and time.
    bool keepTimes = true;
    // Nothing is written when the file already holds exactly these bytes;
    // otherwise the file is written whatever it holds.
    bool skipWhenSame = false;
    // The file of that name must still be this one, as loaded or saved.
    const FileIdentity* expected = nullptr;
};

struct UpdateResult {
    FileOutcome outcome;  // changed: the file was written (in a dry run: would be)
    bool held = false;    // the file held a record, of the kind written
    ConfigRecord old{};   // that record
    RecordSource source{};  // where it was read from
    ConfigRecord written{};  // the record written, or to be written
    FileIdentity identity{};  // the configuration file as written
};

void updateRecordFile(const UpdateRequest& request, UpdateResult& result);

}  // namespace kqv
