// The commands that read records and write none: show, check and diff.
#include <string>

#include "cli/command_line.h"
#include "cli/commands/commands.h"
#include "cli/json.h"
#include "cli/quoted_name.h"
#include "cli/record_compare.h"
#include "cli/record_json.h"
#include "cli/report.h"

namespace kqv::cli {

namespace {

// The offset of the record in the executable it was read from.
std::optional<std::uint32_t> offsetOf(const RecordSource& source) {
    return source.isConfig ? std::nullopt : std::optional<std::uint32_t>(source.offset);
}

void checkLine(const Context& c, const char* name, const RecordSource& source, const Refusal* failure) {
    if (failure != nullptr) {
        std::fprintf(c.out, "%s: FAILED (%s)\n", quotedName(name).c_str(), failure->message.c_str());
    } else if (source.isConfig) {
        std::fprintf(c.out, "%s: OK (configuration)\n", quotedName(name).c_str());
    } else {
        std::fprintf(c.out, "%s: OK (executable, record at offset %u)\n", quotedName(name).c_str(),
                     static_cast<unsigned>(source.offset));
    }
}

void checkObject(const Context& c, const char* name, bool loaded, const ConfigRecord& r, const RecordSource& source,
                 bool writable, const Refusal* failure) {
    const bool isConfig = source.isConfig;
    std::fprintf(c.out,
                 "{\"format\": %d, \"file\": %s, \"ok\": %s, \"kind\": %s, \"offset\": %s, \"checksum\": %s, "
                 "\"writable\": %s, \"error\": %s}\n",
                 documentFormat, jsonString(name).c_str(), failure == nullptr ? "true" : "false",
                 !loaded ? "null" : isConfig ? "\"configuration\"" : "\"executable\"",
                 loaded && !isConfig ? std::to_string(source.offset).c_str() : "null",
                 loaded ? jsonString(checksumName(checksumOf(r, isConfig))).c_str() : "null",
                 writable ? "true" : "false", failure == nullptr ? "null" : refusalJson(*failure).c_str());
}

RecordChanges changes;

}  // namespace

bool checksumHolds(const Context& c, const char* name, const ConfigRecord& r, bool isConfig) {
    if (checksumOf(r, isConfig) == Checksum::mismatch) {
        c.refuse(name, "the record's checksum does not match its contents: it was changed by hand (damaged)",
                 damagedKind);
        return false;
    }
    return true;
}

// The settings, then, for a damaged record, the damage and status 1.
int show(const Context& c, const Invocation& a) {
    const char* name = a.operands[0];
    ConfigRecord r;
    RecordSource source;
    if (!loadRecord(c, name, r, source)) {
        return statusRefused;
    }
    if (a.has("--json")) {
        std::fputs(recordDocument(name, r, source.isConfig, offsetOf(source)).c_str(), c.out);
    } else {
        for (const auto& [n, v] : settingsOf(r)) {
            std::fprintf(c.out, "%s=%s\n", n.c_str(), v.c_str());
        }
    }
    return checksumHolds(c, name, r, source.isConfig) ? statusDone : statusRefused;
}

// One line per file, in order, as "F: OK (...)" or "F: FAILED (reason)";
// or one JSON object per file. --quiet leaves out the files that pass.
// With --json, each file is read once, by the update's own checks.
int check(const Context& c, const Invocation& a) {
    const bool json = a.has("--json");
    const bool quiet = a.has("--quiet");
    int status = statusDone;
    for (const char* name : a.operands) {
        Refusal why;
        const Context quietly{c.in, c.out, c.err, &why};
        ConfigRecord r;
        RecordSource source;
        bool writable = false;
        const bool loaded =
            json ? loadForUpdate(quietly, name, r, source, writable) : loadRecord(quietly, name, r, source);
        const bool ok = loaded && checksumHolds(quietly, name, r, source.isConfig);
        if (!ok) {
            status = statusRefused;
        } else if (quiet) {
            continue;
        }
        if (json) {
            checkObject(c, name, loaded, r, source, writable, ok ? nullptr : &why);
        } else {
            checkLine(c, name, source, ok ? nullptr : &why);
        }
    }
    return status;
}

// Exits as diff and cmp do: 0 when the records are the same, 1 when they
// differ (in a setting, in the checksum word or in bytes no setting shows),
// 2 on trouble, a damaged record included (its differences are still
// printed).
int diff(const Context& c, const Invocation& a) {
    ConfigRecord records[2];
    RecordSource sources[2];
    for (std::size_t i = 0; i < 2; ++i) {
        if (!loadRecord(c, a.operands[i], records[i], sources[i])) {
            return statusUsage;
        }
    }
    compareRecords(&records[0], sources[0].isConfig, records[1], sources[1].isConfig, changes);
    if (a.has("--json")) {
        std::fprintf(c.out, "{\"format\": %d, \"a\": %s, \"b\": %s, \"equal\": %s, %s}\n", documentFormat,
                     jsonString(a.operands[0]).c_str(), jsonString(a.operands[1]).c_str(),
                     changes.empty() ? "true" : "false", changesJson(changes).c_str());
    } else if (!a.has("--quiet") && !a.has("-q")) {
        std::fputs(changesText(changes).c_str(), c.out);
    }
    bool sound = true;
    for (std::size_t i = 0; i < 2; ++i) {
        sound = checksumHolds(c, a.operands[i], records[i], sources[i].isConfig) && sound;
    }
    if (!sound) {
        return statusUsage;
    }
    return changes.empty() ? statusDone : statusRefused;
}

}  // namespace kqv::cli
