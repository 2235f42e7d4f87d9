// The commands that write a whole record: defaults, extract and apply.
#include <span>

#include "cli/command_line.h"
#include "cli/commands/commands.h"
#include "cli/report.h"

namespace kqv::cli {

namespace {

bool loadSound(const Context& c, const char* name, ConfigRecord& r) {
    RecordSource source;
    return loadRecord(c, name, r, source) && checksumHolds(c, name, r, source.isConfig);
}

// A report in JSON leaves no room on standard output for a record.
bool jsonBesideRecord(const Invocation& a, std::span<const char* const> outputs) {
    if (!a.has("--json")) {
        return false;
    }
    for (const char* name : outputs) {
        if (isStandardStream(name)) {
            return true;
        }
    }
    return false;
}

int writeTo(const Context& c, const Invocation& a, std::span<const char* const> targets, UpdateTarget target,
            ConfigRecord& r) {
    const WriteFlags flags = writeFlags(a);
    Reporter reporter(c, a.has("--json"), flags.dryRun);
    for (const char* name : targets) {
        // Each target gets the record as it was given: the update stores
        // its checksum into it.
        ConfigRecord copy = r;
        writeRecord(reporter, name, target, &copy, nullptr, flags);
    }
    return reporter.status(a.has("--exit-code"));
}

}  // namespace

WriteFlags writeFlags(const Invocation& a) { return {a.has("--dry-run") || a.has("-n"), !a.has("--touch")}; }

int defaults(const Context& c, const Invocation& a) {
    if (jsonBesideRecord(a, a.operands)) {
        return c.usage("--json reports on standard output; it cannot write the record there as well");
    }
    ConfigRecord r = defaultRecord;
    return writeTo(c, a, a.operands, UpdateTarget::configuration, r);
}

int extract(const Context& c, const Invocation& a) {
    if (jsonBesideRecord(a, std::span(a.operands).subspan(1))) {
        return c.usage("--json reports on standard output; it cannot write the record there as well");
    }
    ConfigRecord r;
    if (!loadSound(c, a.operands[0], r)) {
        return statusRefused;
    }
    return writeTo(c, a, std::span(a.operands).subspan(1), UpdateTarget::configuration, r);
}

// The record of a configuration file or an executable into each target as
// what it is: patched into an executable, written as a configuration file
// over a configuration file.
int apply(const Context& c, const Invocation& a) {
    const std::span<const char* const> targets = std::span(a.operands).subspan(1);
    for (const char* name : targets) {
        if (isStandardStream(name)) {
            return c.usage("apply writes into files in place; '-' is no file (extract writes to standard output)");
        }
    }
    ConfigRecord r;
    if (!loadSound(c, a.operands[0], r)) {
        return statusRefused;
    }
    return writeTo(c, a, targets, UpdateTarget::anyRecord, r);
}

}  // namespace kqv::cli
