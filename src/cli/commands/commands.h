#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "cli/arguments.h"
#include "cli/cli_io.h"

namespace kqv::cli {

// A command of the command line: its name, its help, the options it takes
// and how many operands, and what runs it.
struct Command {
    const char* name;
    const char* synopsis;
    const char* summary;
    std::span<const Option> options;
    std::size_t fewest;
    std::size_t most;
    const char* wrongCount;  // the usage error when the operands do not fit
    int (*handler)(const Context&, const Invocation&);
};

// Every command, in the order help lists them.
std::span<const Command> commandTable();

int show(const Context& c, const Invocation& a);
int check(const Context& c, const Invocation& a);
int set(const Context& c, const Invocation& a);
int defaults(const Context& c, const Invocation& a);
int extract(const Context& c, const Invocation& a);
int apply(const Context& c, const Invocation& a);
int diff(const Context& c, const Invocation& a);
int names(const Context& c, const Invocation& a);

// The options every writing command shares.
WriteFlags writeFlags(const Invocation& a);

// A record whose checksum does not match its contents (changed by hand
// inside an executable): said on c, as a damaged record. False then.
bool checksumHolds(const Context& c, const char* name, const ConfigRecord& r, bool isConfig);

}  // namespace kqv::cli
