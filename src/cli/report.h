#pragma once
#include <string>
#include <string_view>

#include "cli/cli_io.h"
#include "cli/record_compare.h"

namespace kqv::cli {

// What happened to one file of a command.
struct FileReport {
    std::string_view file;
    bool changed = false;  // written, or in a dry run: would be
    bool failed = false;
    Refusal error;    // when failed
    Refusal warning;  // kind empty: none
    const RecordChanges* changes = nullptr;  // what changed, or would
};

// Reports the files of a writing command one by one: in text, a failure or
// a warning on standard error and a dry run's changes on standard output;
// with json, one object per file on standard output, failed or not (a
// failure also goes to standard error).
class Reporter {
public:
    Reporter(const Context& c, bool json, bool dryRun);

    // Whether a report shows what changed: a dry run's lines, or JSON.
    bool showsChanges() const { return json_ || dryRun_; }
    // A context whose refusals are kept for the next report.
    const Context& quiet() const { return quiet_; }
    // The refusal the quiet context kept, as a failed file.
    void reportRefused(std::string_view file);
    void report(const FileReport& r);

    // 0 when every file was done (with exitCode: statusWouldChange when a
    // dry run would change one); statusBusy when the only failures were
    // busy files; else statusRefused.
    int status(bool exitCode) const;

private:
    const Context& c_;
    bool json_;
    bool dryRun_;
    Refusal kept_;
    Context quiet_;
    bool anyFailed_ = false;
    bool onlyBusy_ = true;
    bool anyChanged_ = false;
};

// A refusal as the JSON object {"kind": ..., "message": ...}, or null.
std::string refusalJson(const Refusal& r);

}  // namespace kqv::cli
