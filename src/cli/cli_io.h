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

// Writes the record as a configuration file, or into the executable it was
// read from; "-" writes the configuration file to standard output, which
// must not be a terminal. Only a new name, an empty file or a configuration
// file is replaced by a configuration file; keepTail keeps what a replaced
// configuration file holds after its record. The status of the command.
int writeRecord(const Context& c, const char* name, ConfigRecord& record, bool asConfig, bool keepTail = false);

// The lines of standard input; false when it cannot be read.
bool readInputLines(const Context& c, std::vector<std::string>& lines);

}  // namespace kqv::cli
