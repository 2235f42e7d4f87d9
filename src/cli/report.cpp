/*
 * Reporter turns per-file outcomes into text or JSON and tallies them. quiet_ shares the context's
 * streams but keeps refusals in kept_, and reportRefused turns the kept refusal into a failed
 * report. Each report updates anyFailed_, onlyBusy_ and anyChanged_, so status gives its answer
 * only after every file has been reported.
 */
#include "cli/report.h"

#include "cli/command_line.h"
#include "cli/json.h"
#include "cli/quoted_name.h"
#include "cli/record_json.h"

namespace kqv::cli {

Reporter::Reporter(const Context& c, bool json, bool dryRun)
    : c_(c), json_(json), dryRun_(dryRun), quiet_{c.in, c.out, c.err, &kept_} {}

void Reporter::reportRefused(std::string_view file) {
    FileReport r;
    r.file = file;
    r.failed = true;
    // The kept refusal is copied and then cleared, so the next file starts with no refusal.
    r.error = kept_;
    kept_ = {};
    report(r);
}

void Reporter::report(const FileReport& r) {
    if (r.failed) {
        anyFailed_ = true;
        // onlyBusy_ starts true and stays true only while every failure has the busy kind.
        onlyBusy_ = onlyBusy_ && r.error.kind == busyKind;
        std::fprintf(c_.err, "kqvcfg: %s: %s\n", quotedName(r.file).c_str(), r.error.message.c_str());
    }
    if (!r.warning.kind.empty()) {
        std::fprintf(c_.err, "kqvcfg: %s: warning: %s\n", quotedName(r.file).c_str(), r.warning.message.c_str());
    }
    // A failed file never counts as changed, even if changed is set.
    anyChanged_ = anyChanged_ || (!r.failed && r.changed);
    if (json_) {
        std::string text = "{\"format\": " + std::to_string(documentFormat) + ", \"file\": " + jsonString(r.file) +
                           ", \"changed\": " + (r.changed ? "true" : "false") +
                           ", \"dry_run\": " + (dryRun_ ? "true" : "false");
        if (r.changes != nullptr) {
            text += ", \"changes\": {" + changesJson(*r.changes) + "}";
        }
        text += ", \"warning\": " + refusalJson(r.warning) + ", \"error\": " + refusalJson(r.error) + "}\n";
        std::fputs(text.c_str(), c_.out);
    } else if (dryRun_ && r.changed && r.changes != nullptr) {
        std::fputs(changesText(*r.changes).c_str(), c_.out);
    }
}

int Reporter::status(bool exitCode) const {
    if (anyFailed_) {
        return onlyBusy_ ? statusBusy : statusRefused;
    }
    // For example, a dry run with one file that would change gives statusWouldChange with
    // exitCode, and statusDone without it.
    return exitCode && dryRun_ && anyChanged_ ? statusWouldChange : statusDone;
}

std::string refusalJson(const Refusal& r) {
    if (r.kind.empty()) {
        return "null";
    }
    return "{\"kind\": " + jsonString(r.kind) + ", \"message\": " + jsonString(r.message) + "}";
}

}  // namespace kqv::cli
