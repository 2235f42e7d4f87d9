#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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
    // The message of the file operation on file that failed, with the
    // system's reason where there is one. writing: the file was to be
    // written or created.
    int refuseFile(std::string_view file, bool writing = false) const;
};

// The name "-" stands for standard input or standard output.
bool isStandardStream(std::string_view name);

// Collects the file routines' messages for refuseFile.
void startFileMessages();

// Reads the record of a configuration file or an executable; "-" reads it
// from standard input (once per run). False after a message.
bool loadRecord(const Context& c, const char* name, ConfigRecord& record, bool& isConfig);

// How an update writes: dryRun runs every check and prints what would
// change, as diff prints it, without writing; json prints
// {"file": ..., "changed": ...} instead; keepTimes keeps an executable's
// date and time.
struct UpdateMode {
    bool dryRun = false;
    bool json = false;
    bool keepTimes = true;
};

// Writes the record as a configuration file, or into the executable it was
// read from; "-" writes the configuration file to standard output, which
// must not be a terminal. Only a new name, an empty file or a configuration
// file is replaced by a configuration file; keepTail keeps what a replaced
// configuration file holds after its record. Nothing is written when the
// file already holds exactly these bytes, and mode says how to write and
// report. An executable given where a configuration file
// was expected, or the reverse, is refused with what it is.
int updateRecord(const Context& c, const char* name, ConfigRecord record, bool asConfig, bool keepTail,
                 const UpdateMode& mode);

// Whether the file could be written as it is (a configuration file
// replaced, an executable patched), without writing it.
bool mayUpdate(const char* name, bool isConfig);

// The lines of standard input; false when it cannot be read.
bool readInputLines(const Context& c, std::vector<std::string>& lines);

}  // namespace kqv::cli
