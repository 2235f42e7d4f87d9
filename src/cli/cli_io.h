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

// Where a command reads, writes and reports, and how it refuses.
struct Context {
    std::FILE* in;
    std::FILE* out;
    std::FILE* err;
    // When set, a refusal's text (without the program's and the file's
    // names) is kept here instead of going to err.
    std::string* refusal = nullptr;

    int usage(const std::string& what) const;
    int refuse(std::string_view file, const std::string& what) const;
    // What stopped a file operation, on the file it names.
    int refuseFile(const FileOutcome& outcome) const;
};

// The name "-" stands for standard input or standard output.
bool isStandardStream(std::string_view name);

// The most standard input gives: an executable read from "-", and the
// NAME=VALUE lines of set.
constexpr std::size_t inputFileLimit = std::size_t{64} << 20;
constexpr std::size_t inputLinesLimit = std::size_t{1} << 20;

// Forgets that standard input was read, for a new command.
void startCommand();

// Reads the record of a configuration file or an executable; "-" reads it
// from standard input (once per run). False after a message.
bool loadRecord(const Context& c, const char* name, ConfigRecord& record, RecordSource& source);

// How a command writes: dryRun runs every check and prints what would
// change, as diff prints it, without writing; json prints
// {"file": ..., "changed": ...} instead; keepTimes keeps an executable's
// date and time.
struct WriteFlags {
    bool dryRun = false;
    bool json = false;
    bool keepTimes = true;
};

// Writes a record through the update routine, as target (record, or the
// change of the record the file holds), and reports as flags say. Nothing
// is written when the file already holds exactly these bytes. "-" writes
// the configuration file to standard output, which must not be a
// terminal.
int writeRecord(const Context& c, const char* name, UpdateTarget target, ConfigRecord* record,
                RecordChange* change, bool keepTail, const WriteFlags& flags);

// Whether the file could be written as it is (a configuration file
// replaced, an executable patched with its times kept): the update's own
// checks, nothing written.
bool mayUpdate(const char* name, const ConfigRecord& record);

// The lines of standard input; false after a message when it cannot be
// read or is too long.
bool readInputLines(const Context& c, std::vector<std::string>& lines);

}  // namespace kqv::cli
