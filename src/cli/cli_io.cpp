#include "cli/cli_io.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "cli/command_line.h"
#include "cli/json.h"
#include "cli/record_compare.h"
#include "cli/quoted_name.h"
#include "cli/write_target.h"
#include "core/files/file_access.h"
#include "core/files/record_files.h"

namespace kqv::cli {

namespace {

constexpr char standardInput[] = "(standard input)";

// The last message of the file routines, without its centring blanks, and
// errno as it was when the message came.
std::string fileMessage;
const char* rawMessage = "";
int messageErrno = 0;
bool inputTaken = false;

void keepMessage(const char* message) {
    messageErrno = errno;
    rawMessage = message;
    std::string_view m = message;
    while (!m.empty() && m.front() == ' ') {
        m.remove_prefix(1);
    }
    while (!m.empty() && m.back() == ' ') {
        m.remove_suffix(1);
    }
    fileMessage = m;
}

// Before each file operation: errno too, so that a message keeps only what
// the operation itself set.
void clearMessage() {
    fileMessage.clear();
    rawMessage = "";
    messageErrno = 0;
    errno = 0;
}

// The messages of a failed system call, which have a reason to add.
bool hasReason() {
    for (const char* m : {openMessage, createMessage, readMessage, writeMessage}) {
        if (std::strcmp(rawMessage, m) == 0) {
            return true;
        }
    }
    return false;
}

// The directory a file of that name is created in.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Why a file could not be opened, read, created or written: what it is
// when it is no regular file, else what the system says.
std::string reasonFor(const std::string& path, bool writing) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int missing = errno;
        if (writing && missing == ENOENT) {
            if (::access(directoryOf(path).c_str(), W_OK) != 0) {
                return std::strerror(errno);
            }
        }
        return std::strerror(missing);
    }
    if (S_ISDIR(st.st_mode)) {
        return "Is a directory";
    }
    if (S_ISFIFO(st.st_mode)) {
        return "Is a FIFO";
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        return "Is a device";
    }
    if (S_ISSOCK(st.st_mode)) {
        return "Is a socket";
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return std::strerror(errno);
    }
    if (writing && (st.st_mode & 0222) == 0) {
        return "Read-only file";
    }
    if (writing && ::access(path.c_str(), W_OK) != 0) {
        return std::strerror(errno);
    }
    return messageErrno != 0 ? std::strerror(messageErrno) : "";
}

// Copies standard input into a temporary file, whose name is left in path.
bool copyInput(std::FILE* in, std::string& path) {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir != nullptr && *dir != 0 ? dir : "/tmp") + "/kqvcfg-input-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        return false;
    }
    char buffer[8192];
    bool ok = true;
    for (std::size_t n; ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        for (std::size_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(fd, buffer + done, n - done);
            ok = w > 0;
            done += w > 0 ? static_cast<std::size_t>(w) : 0;
        }
    }
    ok = ok && std::ferror(in) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(path.c_str());
    }
    return ok;
}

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

int Context::refuseFile(std::string_view file, bool writing) const {
    // The file routines name the cause of every failure they report.
    std::string text = fileMessage;
    if (hasReason() && !isStandardStream(file) && file != standardInput) {
        const std::string reason = reasonFor(std::string(file), writing);
        if (!reason.empty()) {
            text += " (" + reason + ")";
        }
    }
    return refuse(file, text);
}

bool isStandardStream(std::string_view name) { return name == "-"; }

void startFileMessages() {
    setFileMessageSink(keepMessage);
    setFileFailureSink(keepMessage);
    inputTaken = false;
}

bool loadRecord(const Context& c, const char* name, ConfigRecord& record, bool& isConfig) {
    clearMessage();
    if (!isStandardStream(name)) {
        if (readAnyRecord(name, record, isConfig)) {
            return true;
        }
        c.refuseFile(name);
        return false;
    }
    if (inputTaken) {
        c.refuse(standardInput, "already read; '-' can stand for it only once");
        return false;
    }
    inputTaken = true;
    std::string copy;
    if (!copyInput(c.in, copy)) {
        c.refuse(standardInput, "Read Error.");
        return false;
    }
    const bool read = readAnyRecord(copy.c_str(), record, isConfig);
    ::unlink(copy.c_str());
    if (!read) {
        c.refuseFile(standardInput);
    }
    return read;
}

namespace {

// The 158 bytes to standard output, which must not be a terminal.
int writeStandardOutput(const Context& c, ConfigRecord& record) {
    const int fd = ::fileno(c.out);
    if (fd >= 0 && ::isatty(fd) != 0) {
        return c.refuse("-", "standard output is a terminal; redirect it to a file or a pipe");
    }
    storeChecksum(record);
    if (std::fwrite(record.bytes.data(), 1, recordSize, c.out) != recordSize || std::fflush(c.out) != 0) {
        return c.refuse("-", std::strerror(errno));
    }
    return statusDone;
}

// The checks of a write that are not the write itself; false after a
// message.
bool checkWritable(const Context& c, const char* name, bool asConfig) {
    clearMessage();
    if (!asConfig) {
        return mayPatchExecutableFile(name) || (c.refuseFile(name, true), false);
    }
    std::string why;
    if (!mayWriteConfigFile(name, why)) {
        c.refuse(name, why);
        return false;
    }
    if (::access(directoryOf(name).c_str(), W_OK) != 0) {
        c.refuse(name, "Unable to create file. (" + std::string(std::strerror(errno)) + ")");
        return false;
    }
    return true;
}

off_t sizeOf(const char* name) {
    struct stat st {};
    return ::stat(name, &st) == 0 ? st.st_size : -1;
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

}  // namespace

bool mayUpdate(const char* name, bool isConfig) {
    std::string ignored;
    const Context quiet{nullptr, nullptr, nullptr, &ignored};
    return !isStandardStream(name) && ::access(name, W_OK) == 0 && checkWritable(quiet, name, isConfig);
}

int updateRecord(const Context& c, const char* name, ConfigRecord record, bool asConfig, bool keepTail,
                 const UpdateMode& mode) {
    if (isStandardStream(name)) {
        return mode.dryRun ? statusDone : writeStandardOutput(c, record);
    }
    storeChecksum(record);
    const UpdateLock lock(name);
    if (!lock.held()) {
        return c.refuseFile(name, true);
    }
    // What the file holds now, when it holds a record.
    ConfigRecord old;
    bool oldConfig = false;
    clearMessage();
    const off_t size = sizeOf(name);
    const bool holdsRecord = size >= 0 && readAnyRecord(name, old, oldConfig);
    if (!asConfig && holdsRecord && oldConfig) {
        return c.refuse(name, "is a configuration file, not an executable");
    }
    const bool same = holdsRecord && oldConfig == asConfig && old == record &&
                      (!asConfig || keepTail || size == static_cast<off_t>(recordSize));
    if (!same && mode.dryRun && !checkWritable(c, name, asConfig)) {
        return statusRefused;
    }
    if (!same && !mode.dryRun) {
        clearMessage();
        std::string why;
        if (asConfig && !mayWriteConfigFile(name, why)) {
            return c.refuse(name, why);
        }
        const bool written = asConfig ? writeConfigFile(name, record, keepTail)
                                      : patchExecutableFile(name, record, mode.keepTimes);
        if (!written) {
            return c.refuseFile(name, true);
        }
    }
    if (mode.json) {
        std::fprintf(c.out, "{\"file\": %s, \"changed\": %s}\n", jsonString(name).c_str(), same ? "false" : "true");
    } else if (mode.dryRun && !same) {
        std::fputs(wouldChange(holdsRecord && oldConfig == asConfig ? &old : nullptr, record).c_str(), c.out);
    }
    return statusDone;
}

bool readInputLines(const Context& c, std::vector<std::string>& lines) {
    if (inputTaken) {
        c.refuse(standardInput, "already read; '-' can stand for it only once");
        return false;
    }
    inputTaken = true;
    std::string line;
    for (int ch; (ch = std::fgetc(c.in)) != EOF;) {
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
