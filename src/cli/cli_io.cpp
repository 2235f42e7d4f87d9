/*
 * Moves records between commands and files or the standard streams. A command's "-" may read
 * standard input only once, until startCommand clears that state, and the input is copied to a
 * temporary file so one reader serves both files and streams. Writes to named files go through
 * updateRecordFile into a single static UpdateResult, and their outcome is handed to a Reporter.
 * loadForUpdate runs the same update in check mode to learn whether a file can later be written.
 * Every failure goes through Context::refuse, which either fills the caller's refusal or prints.
 */
#include "cli/cli_io.h"

#include <cerrno>
#include <cstring>

#include "cli/command_line.h"
#include "cli/file_messages.h"
#include "cli/json.h"
#include "cli/quoted_name.h"
#include "cli/record_compare.h"
#include "cli/report.h"
#include "platform/host/files.h"
#include "platform/host/streams.h"

namespace kqv::cli {

namespace {

constexpr char standardInput[] = "(standard input)";
// This flag and filesChanged live for one command; startCommand resets both.
bool inputTaken = false;
bool filesChanged = false;
constexpr char outputKind[] = "output";

bool takeInput(const Context& c) {
    if (inputTaken) {
        c.refuse(standardInput, "already read; '-' can stand for it only once");
        return false;
    }
    inputTaken = true;
    return true;
}

std::string tooLong(std::size_t limit, const char* what) {
    // The limit is shown in whole MiB, rounded down: 4194304 >> 20 gives "4".
    return "more than " + std::to_string(limit >> 20) + " MiB of " + what + "; nothing read";
}

// Copies standard input into a temporary file, named in path and open as
// handle until the caller closes it, which removes it.
bool copyInput(const Context& c, char* path, std::size_t size, platform::FileHandle& handle) {
    platform::Files& host = platform::files();
    FileOutcome outcome;
    outcome.file = standardInput;
    if (!host.createTemporary(path, size, handle)) {
        outcome.failHere(FileFailure::cannotCreate);
        c.refuseFile(outcome);
        return false;
    }
    char buffer[8192];
    std::size_t total = 0;
    bool tooMuch = false;
    // The chunk that pushes total past the limit is never written, and the loop stops after it.
    // Exactly inputFileLimit bytes are still accepted, because the test is '>'.
    for (std::size_t n; !tooMuch && (n = std::fread(buffer, 1, sizeof buffer, c.in)) > 0;) {
        total += n;
        tooMuch = total > inputFileLimit;
        if (!tooMuch && host.write(handle, buffer, static_cast<std::uint32_t>(n)) != static_cast<std::int32_t>(n)) {
            outcome.failHere(FileFailure::write);
            break;
        }
    }
    // A read error is recorded only when no write failed, so the first failure is the one
    // reported.
    if (!tooMuch && outcome.done() && std::ferror(c.in) != 0) {
        outcome.fail(FileFailure::read, platform::FileError::system(errno));
    }
    if (tooMuch || !outcome.done()) {
        if (tooMuch) {
            c.refuse(standardInput, tooLong(inputFileLimit, "input"));
        } else {
            c.refuseFile(outcome);
        }
        host.close(handle);  // which removes the copy
        return false;
    }
    return true;
}

// The 158 bytes to standard output, which must not be a terminal.
bool writeStandardOutput(const Context& c, ConfigRecord& record) {
    if (platform::isTerminal(c.out)) {
        c.refuse("-", "standard output is a terminal; redirect it to a file or a pipe");
        return false;
    }
    // The checksum is stored into the caller's record before writing, so the caller's copy changes
    // too.
    storeChecksum(record);
    if (std::fwrite(record.bytes.data(), 1, recordSize, c.out) != recordSize || std::fflush(c.out) != 0) {
        c.refuse("-", std::strerror(errno), outputKind);
        return false;
    }
    return true;
}

// Large, and used by one update at a time.
UpdateResult update;
// Shared storage: report.changes points here, so it is valid only until the next writeRecord.
RecordChanges changes;

// The update's checks, as though the record were to change.
class KeepRecord final : public RecordChange {
public:
    // Leaves the record untouched but returns success, so check mode runs every check a real
    // change would.
    bool change(ConfigRecord&) override { return true; }
};

}  // namespace

int Context::usage(const std::string& what) const {
    std::fprintf(err, "kqvcfg: %s\nTry 'kqvcfg --help' for more information.\n", what.c_str());
    return statusUsage;
}

int Context::refuse(std::string_view file, const std::string& what, const char* kind) const {
    // With a refusal target set, nothing is printed; the kind and message are kept and the status
    // is the same.
    if (refusal != nullptr) {
        *refusal = {kind, what};
        return statusRefused;
    }
    std::fprintf(err, "kqvcfg: %s: %s\n", quotedName(file).c_str(), what.c_str());
    return statusRefused;
}

int Context::refuseFile(const FileOutcome& outcome) const {
    return refuse(outcome.file != nullptr ? outcome.file : "", fileMessage(outcome), failureKind(outcome.failure));
}

bool isStandardStream(std::string_view name) { return name == "-"; }

void startCommand() {
    inputTaken = false;
    filesChanged = false;
}

void noteFileChanged() { filesChanged = true; }

bool anyFileChanged() { return filesChanged; }

bool loadRecord(const Context& c, const char* name, ConfigRecord& record, RecordSource& source) {
    if (!isStandardStream(name)) {
        const FileOutcome read = readAnyRecord(name, record, source);
        // The comma expression refuses first, then yields false.
        return read.done() || (c.refuseFile(read), false);
    }
    // Static buffer for the temporary copy's path, reused on each call.
    static char copy[platform::pathCapacity];
    platform::FileHandle handle = platform::noFile;
    if (!takeInput(c) || !copyInput(c, copy, sizeof copy, handle)) {
        return false;
    }
    FileOutcome read = readAnyRecord(copy, record, source);
    platform::files().close(handle);
    // The temporary path is replaced so messages name standard input instead.
    read.file = standardInput;
    return read.done() || (c.refuseFile(read), false);
}

void writeRecord(Reporter& reporter, const char* name, UpdateTarget target, ConfigRecord* record,
                 RecordChange* change, const WriteFlags& flags) {
    FileReport report;
    report.file = name;
    if (isStandardStream(name)) {
        // A dry run to "-" writes nothing but still reports the record as changed.
        if (!flags.dryRun && !writeStandardOutput(reporter.quiet(), *record)) {
            reporter.reportRefused(name);
            return;
        }
        report.changed = true;
        reporter.report(report);
        return;
    }
    UpdateRequest request;
    request.name = name;
    request.target = target;
    request.record = record;
    request.change = change;
    request.mode = flags.dryRun ? UpdateMode::dryRun : UpdateMode::write;
    request.keepTail = true;
    request.keepTimes = flags.keepTimes;
    request.skipWhenSame = true;
    updateRecordFile(request, update);
    const FileOutcome& outcome = update.outcome;
    // A refused change is reported as refused here without printing a file message.
    if (outcome.failure == FileFailure::changeRefused) {
        reporter.reportRefused(name);
        return;
    }
    if (!outcome.done()) {
        reporter.quiet().refuseFile(outcome);
        reporter.reportRefused(name);
        return;
    }
    // Times not kept still counts as done; it becomes a warning on the report.
    if (outcome.failure == FileFailure::timesNotKept) {
        report.warning = {failureKind(outcome.failure), fileMessage(outcome)};
    }
    report.changed = outcome.changed;
    if (reporter.showsChanges()) {
        // The old record is compared only when the update held one; otherwise nullptr is passed.
        compareRecords(update.held ? &update.old : nullptr, update.source.isConfig, update.written,
                       update.held ? update.source.isConfig : true, changes);
        report.changes = &changes;
    }
    // Dry runs never mark a file as changed.
    if (report.changed && !flags.dryRun) {
        noteFileChanged();
    }
    reporter.report(report);
}

bool loadForUpdate(const Context& c, const char* name, ConfigRecord& record, RecordSource& source, bool& writable) {
    writable = false;
    if (isStandardStream(name)) {
        return loadRecord(c, name, record, source);
    }
    KeepRecord keep;
    UpdateRequest request;
    request.name = name;
    request.target = UpdateTarget::asItIs;
    request.change = &keep;
    request.mode = UpdateMode::check;
    request.skipWhenSame = true;
    updateRecordFile(request, update);
    if (!update.held) {
        // A file another writer holds can still be read.
        if (update.outcome.failure == FileFailure::busy) {
            return loadRecord(c, name, record, source);
        }
        c.refuseFile(update.outcome);
        return false;
    }
    record = update.old;
    source = update.source;
    // A held record is returned even when the check failed; it is then loaded but not writable.
    writable = update.outcome.done();
    return true;
}

bool readInputText(const Context& c, std::string& text) {
    if (!takeInput(c)) {
        return false;
    }
    text.clear();
    char buffer[8192];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, c.in)) > 0;) {
        // The size is checked before appending, so text never grows past inputSettingsLimit.
        if (text.size() + n > inputSettingsLimit) {
            c.refuse(standardInput, tooLong(inputSettingsLimit, "settings"), inputKind);
            return false;
        }
        text.append(buffer, n);
    }
    if (std::ferror(c.in) != 0) {
        c.refuse(standardInput, "Read Error.", inputKind);
        return false;
    }
    // A leading UTF-8 byte order mark is dropped.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    return true;
}

}  // namespace kqv::cli
