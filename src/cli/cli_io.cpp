#include "cli/cli_io.h"

#include <cerrno>
#include <cstring>

#include "cli/command_line.h"
#include "cli/file_messages.h"
#include "cli/json.h"
#include "cli/quoted_name.h"
#include "cli/record_compare.h"
#include "platform/host/files.h"
#include "platform/host/streams.h"

namespace kqv::cli {

namespace {

constexpr char standardInput[] = "(standard input)";
bool inputTaken = false;

bool takeInput(const Context& c) {
    if (inputTaken) {
        c.refuse(standardInput, "already read; '-' can stand for it only once");
        return false;
    }
    inputTaken = true;
    return true;
}

std::string tooLong(std::size_t limit, const char* what) {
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
    for (std::size_t n; !tooMuch && (n = std::fread(buffer, 1, sizeof buffer, c.in)) > 0;) {
        total += n;
        tooMuch = total > inputFileLimit;
        if (!tooMuch && host.write(handle, buffer, static_cast<std::uint32_t>(n)) != static_cast<std::int32_t>(n)) {
            outcome.failHere(FileFailure::write);
            break;
        }
    }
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
int writeStandardOutput(const Context& c, ConfigRecord& record) {
    if (platform::isTerminal(c.out)) {
        return c.refuse("-", "standard output is a terminal; redirect it to a file or a pipe");
    }
    storeChecksum(record);
    if (std::fwrite(record.bytes.data(), 1, recordSize, c.out) != recordSize || std::fflush(c.out) != 0) {
        return c.refuse("-", std::strerror(errno));
    }
    return statusDone;
}

// What a dry run would change, as diff prints it; every setting for a file
// that holds no record yet.
std::string wouldChange(const ConfigRecord* old, const ConfigRecord& record) {
    if (old == nullptr) {
        std::string text;
        for (const auto& [n, v] : settingsOf(record)) {
            text += n + ": (none) -> " + v + "\n";
        }
        return text;
    }
    std::string text = differences(*old, record);
    if (text.empty() && old->word(rec::checksum) != record.word(rec::checksum)) {
        text += std::string("record checksum: ") + checksumName(checksumOf(*old, false)) + " -> valid\n";
    }
    return text;
}

// Large, and used by one update at a time.
UpdateResult update;

}  // namespace

int Context::usage(const std::string& what) const {
    std::fprintf(err, "kqvcfg: %s\nTry 'kqvcfg --help' for more information.\n", what.c_str());
    return statusUsage;
}

int Context::refuse(std::string_view file, const std::string& what) const {
    if (refusal != nullptr) {
        *refusal = what;
        return statusRefused;
    }
    std::fprintf(err, "kqvcfg: %s: %s\n", quotedName(file).c_str(), what.c_str());
    return statusRefused;
}

int Context::refuseFile(const FileOutcome& outcome) const {
    return refuse(outcome.file != nullptr ? outcome.file : "", fileMessage(outcome));
}

bool isStandardStream(std::string_view name) { return name == "-"; }

void startCommand() { inputTaken = false; }

bool loadRecord(const Context& c, const char* name, ConfigRecord& record, RecordSource& source) {
    if (!isStandardStream(name)) {
        const FileOutcome read = readAnyRecord(name, record, source);
        return read.done() || (c.refuseFile(read), false);
    }
    static char copy[platform::pathCapacity];
    platform::FileHandle handle = platform::noFile;
    if (!takeInput(c) || !copyInput(c, copy, sizeof copy, handle)) {
        return false;
    }
    FileOutcome read = readAnyRecord(copy, record, source);
    platform::files().close(handle);
    read.file = standardInput;
    return read.done() || (c.refuseFile(read), false);
}

int writeRecord(const Context& c, const char* name, UpdateTarget target, ConfigRecord* record,
                RecordChange* change, bool keepTail, const WriteFlags& flags) {
    if (isStandardStream(name)) {
        return flags.dryRun ? statusDone : writeStandardOutput(c, *record);
    }
    UpdateRequest request;
    request.name = name;
    request.target = target;
    request.record = record;
    request.change = change;
    request.mode = flags.dryRun ? UpdateMode::dryRun : UpdateMode::write;
    request.keepTail = keepTail;
    request.keepTimes = flags.keepTimes;
    request.skipWhenSame = true;
    updateRecordFile(request, update);
    const FileOutcome& outcome = update.outcome;
    if (!outcome.done()) {
        return outcome.failure == FileFailure::changeRefused ? statusRefused : c.refuseFile(outcome);
    }
    if (outcome.failure == FileFailure::timesNotKept) {
        std::fprintf(c.err, "kqvcfg: %s: warning: %s\n", quotedName(name).c_str(), fileMessage(outcome).c_str());
    }
    if (flags.json) {
        std::fprintf(c.out, "{\"file\": %s, \"changed\": %s}\n", jsonString(name).c_str(),
                     outcome.changed ? "true" : "false");
    } else if (flags.dryRun && outcome.changed) {
        std::fputs(wouldChange(update.held ? &update.old : nullptr, update.written).c_str(), c.out);
    }
    return statusDone;
}

bool mayUpdate(const char* name, const ConfigRecord& record) {
    if (isStandardStream(name)) {
        return false;
    }
    ConfigRecord copy = record;
    UpdateRequest request;
    request.name = name;
    request.target = UpdateTarget::asItIs;
    request.record = &copy;
    request.mode = UpdateMode::check;
    request.skipWhenSame = true;
    updateRecordFile(request, update);
    return update.outcome.done();
}

bool readInputLines(const Context& c, std::vector<std::string>& lines) {
    if (!takeInput(c)) {
        return false;
    }
    std::string line;
    std::size_t total = 0;
    for (int ch; (ch = std::fgetc(c.in)) != EOF;) {
        if (++total > inputLinesLimit) {
            c.refuse(standardInput, tooLong(inputLinesLimit, "NAME=VALUE lines"));
            return false;
        }
        if (ch == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(ch));
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    if (std::ferror(c.in) != 0) {
        c.refuse(standardInput, "Read Error.");
        return false;
    }
    return true;
}

}  // namespace kqv::cli
