#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_outcome.h"
#include "core/files/record_files.h"
#include "core/files/record_update.h"
#include "core/record/record.h"

namespace kqv::cli {

// Why a file was refused: a kind a script can act on ("busy",
// "damaged", "refused", or the file layer's failure, see failureKind) and
// the message, without the program's and the file's names.
struct Refusal {
    std::string kind;
    std::string message;
};

// The kinds of refusal the command line makes itself.
inline constexpr char refusedKind[] = "refused";  // a value or a change refused
inline constexpr char damagedKind[] = "damaged";  // a record whose checksum does not match its contents
inline constexpr char inputKind[] = "input";      // what standard input gave could not be taken
inline constexpr char busyKind[] = "busy";

// Where a command reads, writes and reports, and how it refuses.
struct Context {
    std::FILE* in;
    std::FILE* out;
    std::FILE* err;
    // When set, a refusal is kept here instead of going to err.
    Refusal* refusal = nullptr;

    int usage(const std::string& what) const;
    int refuse(std::string_view file, const std::string& what, const char* kind = refusedKind) const;
    // What stopped a file operation, on the file it names.
    int refuseFile(const FileOutcome& outcome) const;
};

// The name "-" stands for standard input or standard output.
bool isStandardStream(std::string_view name);

// The most standard input gives: an executable read from "-", and the
// settings of set (NAME=VALUE lines or a JSON document).
constexpr std::size_t inputFileLimit = std::size_t{64} << 20;
constexpr std::size_t inputSettingsLimit = std::size_t{1} << 20;

// Forgets that standard input was read and files were changed, for a new
// command.
void startCommand();

// A file was changed by this command; its report may yet fail to go out.
void noteFileChanged();
bool anyFileChanged();

// Reads the record of a configuration file or an executable; "-" reads it
// from standard input (once per run). False after a message.
bool loadRecord(const Context& c, const char* name, ConfigRecord& record, RecordSource& source);

class Reporter;

// How a command writes: dryRun runs every check and reports what would
// change without writing; keepTimes keeps an executable's date and time.
struct WriteFlags {
    bool dryRun = false;
    bool keepTimes = true;
};

// Writes a record through the update routine, as target (record, or the
// change of the record the file holds; a change refuses through the
// reporter's quiet context), and reports the file. Nothing is written when
// the file already holds exactly these bytes; what follows a configuration
// file's record is kept. "-" writes the configuration file to standard
// output, which must not be a terminal.
void writeRecord(Reporter& reporter, const char* name, UpdateTarget target, ConfigRecord* record,
                 RecordChange* change, const WriteFlags& flags);

// Reads the record of a file as the update routine reads it, with every
// check of an update as though the record were to change: one read of the
// file. writable tells whether it could be written as it is (a
// configuration file replaced, an executable patched with its times kept).
// False after a refusal when the record cannot be read.
bool loadForUpdate(const Context& c, const char* name, ConfigRecord& record, RecordSource& source, bool& writable);

// The whole of standard input, a UTF-8 byte-order mark at its start left
// out; false after a message when it cannot be read or is too long.
bool readInputText(const Context& c, std::string& text);

}  // namespace kqv::cli
