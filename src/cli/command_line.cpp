#include "cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli_io.h"
#include "cli/cli_settings.h"
#include "cli/cli_values.h"
#include "cli/json.h"
#include "cli/quoted_name.h"
#include "cli/record_compare.h"
#include "cli/record_json.h"
#include "core/files/record_files.h"
#include "core/files/record_update.h"
#include "core/keys/command_key_names.h"
#include "platform/host/files.h"

namespace kqv::cli {

namespace {

constexpr char versionText[] = "kqvcfg 1.00\n";

// The offset of the record in the executable it was read from.
std::optional<std::uint32_t> offsetOf(const RecordSource& source) {
    return source.isConfig ? std::nullopt : std::optional<std::uint32_t>(source.offset);
}

int show(const Context& c, const Invocation& a) {
    const char* name = a.operands[0];
    ConfigRecord r;
    RecordSource source;
    if (!loadRecord(c, name, r, source)) {
        return statusRefused;
    }
    if (a.has("--json")) {
        std::fputs(recordDocument(name, r, source.isConfig, offsetOf(source)).c_str(), c.out);
        return statusDone;
    }
    for (const auto& [n, v] : settingsOf(r)) {
        std::fprintf(c.out, "%s=%s\n", n.c_str(), v.c_str());
    }
    return statusDone;
}

// A record read from an executable whose checksum word was changed by hand
// is no record to copy or pass.
bool checksumHolds(const Context& c, const char* name, const ConfigRecord& r, bool isConfig) {
    if (checksumOf(r, isConfig) == Checksum::mismatch) {
        c.refuse(name, "the record's checksum does not match its contents");
        return false;
    }
    return true;
}

bool loadSound(const Context& c, const char* name, ConfigRecord& r) {
    RecordSource source;
    return loadRecord(c, name, r, source) && checksumHolds(c, name, r, source.isConfig);
}

// One line per file, in order, as "F: OK (...)" or "F: FAILED (reason)";
// or one JSON object per file.
int check(const Context& c, const Invocation& a) {
    const bool json = a.has("--json");
    const bool quiet = a.has("--quiet");
    int status = statusDone;
    for (const char* name : a.operands) {
        std::string reason;
        const Context quietly{c.in, c.out, c.err, &reason};
        ConfigRecord r;
        RecordSource source;
        const bool loaded = loadRecord(quietly, name, r, source);
        const bool isConfig = source.isConfig;
        const bool ok = loaded && checksumHolds(quietly, name, r, isConfig);
        status = ok ? status : statusRefused;
        if (json) {
            const bool writable = loaded && mayUpdate(name, r);
            std::fprintf(c.out,
                         "{\"file\": %s, \"ok\": %s, \"kind\": %s, \"offset\": %s, \"checksum\": %s, "
                         "\"writable\": %s, \"error\": %s}\n",
                         jsonString(name).c_str(), ok ? "true" : "false",
                         !loaded ? "null" : isConfig ? "\"configuration\"" : "\"executable\"",
                         loaded && !isConfig ? std::to_string(source.offset).c_str() : "null",
                         loaded ? jsonString(checksumName(checksumOf(r, isConfig))).c_str() : "null",
                         writable ? "true" : "false", ok ? "null" : jsonString(reason).c_str());
        } else if (!ok) {
            std::fprintf(c.out, "%s: FAILED (%s)\n", quotedName(name).c_str(), reason.c_str());
        } else if (!quiet && isConfig) {
            std::fprintf(c.out, "%s: OK (configuration)\n", quotedName(name).c_str());
        } else if (!quiet) {
            std::fprintf(c.out, "%s: OK (executable, record at offset %u)\n", quotedName(name).c_str(),
                         static_cast<unsigned>(source.offset));
        }
    }
    return status;
}

WriteFlags writeFlags(const Invocation& a) {
    return {a.has("--dry-run") || a.has("-n"), a.has("--json"), !a.has("--touch")};
}

// Blanks and tabs around a name or a value are no part of it.
std::string_view blanksTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

struct Assignment {
    const NamedSetting* setting;
    std::string value;
};

// The NAME=VALUE items of set: its arguments, where "-" stands for the lines
// of standard input but blank lines and those starting with '#'.
bool assignmentTexts(const Context& c, std::span<const char* const> args, std::vector<std::string>& texts) {
    for (const char* arg : args) {
        if (!isStandardStream(arg)) {
            texts.emplace_back(arg);
            continue;
        }
        std::vector<std::string> lines;
        if (!readInputLines(c, lines)) {
            return false;
        }
        for (std::string& line : lines) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!line.empty() && line[0] != '#') {
                texts.push_back(std::move(line));
            }
        }
    }
    return true;
}

// A break-key name that no key has (show gives some stored bytes no name,
// or one set cannot find) stands, beside the break-key bytes, when it is
// the name of those bytes: the bytes say which key it is.
bool namesGivenBytes(const Assignment& name, const std::vector<Assignment>& assignments) {
    if (name.setting->kind != Kind::breakKey) {
        return false;
    }
    for (const Assignment& bytes : assignments) {
        ConfigRecord r = defaultRecord;
        std::string accepted;
        if (bytes.setting->kind == Kind::breakKeyBytes && storeValue(r, *bytes.setting, bytes.value, accepted) &&
            showValue(r, *name.setting) == name.value) {
            return true;
        }
    }
    return false;
}

// Assignments of every setting show prints for a record without custom
// keys, and of no command key: the whole record as show describes it.
bool describesRecordWithoutKeys(const std::vector<Assignment>& assignments) {
    for (const NamedSetting& s : namedSettings()) {
        bool given = false;
        for (const Assignment& a : assignments) {
            given = given || a.setting == &s;
        }
        if (given == (s.kind == Kind::commandKey)) {
            return false;
        }
    }
    return true;
}

// The command keys a call assigned must each be a key a command may take,
// and no other slot of the final set may hold it. A call that gives every
// key, as show lists a record's keys, reproduces that record's table as it
// stands.
bool keysAcceptable(const Context& c, const std::string& file, const ConfigRecord& r,
                    const std::vector<Assignment>& assignments) {
    const auto keysGiven = std::count_if(assignments.begin(), assignments.end(),
                                         [](const Assignment& a) { return a.setting->kind == Kind::commandKey; });
    if (keysGiven == static_cast<std::ptrdiff_t>(commandCount)) {
        return true;
    }
    for (const Assignment& a : assignments) {
        // A raw value is taken as the stored word it is, as show printed it.
        if (a.setting->kind != Kind::commandKey || isRawValue(a.value)) {
            continue;
        }
        const std::size_t slot = a.setting->index;
        const std::uint16_t code = r.word(rec::customKeys + 2 * slot);
        for (std::size_t other = 0; other < commandCount; ++other) {
            if (other != slot && r.word(rec::customKeys + 2 * other) == code) {
                c.refuse(file, a.setting->name + ": " + escapedText(a.value) + " is also the key of key." +
                                   settingName(CommandLabels[other]));
                return false;
            }
        }
    }
    return true;
}

// The assignments of set, made to the record the file holds while the
// update holds the file: all of them, or none when one is refused.
class SetChange final : public RecordChange {
public:
    SetChange(const Context& c, const std::string& file, const std::vector<Assignment>& assignments, bool anyKey,
              bool keySetGiven)
        : c_(c), file_(file), assignments_(assignments), anyKey_(anyKey), keySetGiven_(keySetGiven) {}

    bool change(ConfigRecord& r) override {
        if (!assign(r, false)) {
            return false;
        }
        const bool wholeRecord = describesRecordWithoutKeys(assignments_);
        if (wholeRecord) {
            for (std::size_t slot = 0; slot < commandCount; ++slot) {
                r.setWord(rec::customKeys + 2 * slot, 0);
            }
        }
        if (anyKey_) {
            // As "Customise Keys": the keys start from the chosen built-in set.
            if (!hasCustomKeys(r)) {
                const CommandKeySet& builtIn = builtInKeySet(settingValue(r, setting::keySet));
                for (std::size_t slot = 0; slot < commandCount; ++slot) {
                    r.setWord(rec::customKeys + 2 * slot, builtIn[slot]);
                }
            }
            if (!assign(r, true) || !keysAcceptable(c_, file_, r, assignments_)) {
                return false;
            }
            if (!keySetGiven_) {
                storeSetting(r, setting::keySet, keySetValue::custom);
            }
        }
        // A whole listing reproduces a record as show described it, even one
        // that names the custom set without holding custom keys.
        if (!wholeRecord && settingValue(r, setting::keySet) == keySetValue::custom && !hasCustomKeys(r)) {
            c_.refuse(file_, "key-definitions: Custom needs custom keys; assign a key.* setting as well");
            return false;
        }
        return true;
    }

private:
    const Context& c_;
    const std::string& file_;
    const std::vector<Assignment>& assignments_;
    bool anyKey_;
    bool keySetGiven_;

    // The assignments of command keys, or of everything else.
    bool assign(ConfigRecord& r, bool keys) {
        for (const Assignment& a : assignments_) {
            if ((a.setting->kind == Kind::commandKey) != keys) {
                continue;
            }
            std::string accepted;
            if (!storeValue(r, *a.setting, a.value, accepted) && !namesGivenBytes(a, assignments_)) {
                c_.refuse(file_, a.setting->name + ": '" + escapedText(a.value) + "' is not accepted; accepted: " +
                                     accepted);
                return false;
            }
        }
        return true;
    }
};

int set(const Context& c, const Invocation& call) {
    const std::string file(call.operands[0]);
    if (isStandardStream(file)) {
        return c.usage("set changes a file in place; '-' is no file to change");
    }
    std::vector<std::string> texts;
    if (!assignmentTexts(c, std::span(call.operands).subspan(1), texts)) {
        return statusRefused;
    }
    if (texts.empty()) {
        return c.usage("set takes a file and one or more NAME=VALUE");
    }
    std::vector<Assignment> assignments;
    bool anyKey = false;
    bool keySetGiven = false;
    for (const std::string& text : texts) {
        const std::size_t eq = text.find('=');
        if (eq == std::string::npos) {
            return c.usage("not NAME=VALUE: '" + escapedText(text) + "'");
        }
        const std::string_view name = blanksTrimmed(std::string_view(text).substr(0, eq));
        const NamedSetting* s = findSetting(name);
        if (s == nullptr) {
            return c.usage("no setting called '" + escapedText(name) + "'");
        }
        for (const Assignment& earlier : assignments) {
            if (earlier.setting == s) {
                return c.usage(s->name + " is given more than once");
            }
        }
        assignments.push_back({s, std::string(blanksTrimmed(std::string_view(text).substr(eq + 1)))});
        anyKey = anyKey || s->kind == Kind::commandKey;
        keySetGiven = keySetGiven || s->kind == Kind::keySet;
    }

    SetChange change(c, file, assignments, anyKey, keySetGiven);
    return writeRecord(c, file.c_str(), UpdateTarget::asItIs, nullptr, &change, true, writeFlags(call));
}

int defaults(const Context& c, const Invocation& a) {
    ConfigRecord r = defaultRecord;
    return writeRecord(c, a.operands[0], UpdateTarget::configuration, &r, nullptr, false, writeFlags(a));
}

int extract(const Context& c, const Invocation& a) {
    ConfigRecord r;
    if (!loadSound(c, a.operands[0], r)) {
        return statusRefused;
    }
    return writeRecord(c, a.operands[1], UpdateTarget::configuration, &r, nullptr, false, writeFlags(a));
}

// The record of a configuration file or of another executable into an
// executable.
int apply(const Context& c, const Invocation& a) {
    const char* from = a.operands[0];
    if (isStandardStream(a.operands[1])) {
        return c.usage("apply writes into an executable in place; '-' is no executable");
    }
    ConfigRecord r;
    if (!loadSound(c, from, r)) {
        return statusRefused;
    }
    return writeRecord(c, a.operands[1], UpdateTarget::executable, &r, nullptr, false, writeFlags(a));
}

// Exits as diff and cmp do: 0 when the records are the same, 1 when they
// differ (in a setting or in bytes no setting shows), 2 on trouble.
int diff(const Context& c, const Invocation& a) {
    ConfigRecord records[2];
    for (int i = 0; i < 2; ++i) {
        RecordSource source;
        if (!loadRecord(c, a.operands[static_cast<std::size_t>(i)], records[i], source)) {
            return statusUsage;
        }
    }
    const std::string text = differences(records[0], records[1]);
    std::fputs(text.c_str(), c.out);
    return text.empty() ? statusDone : statusRefused;
}

// A word that is no file: no such file exists and it has neither a dot nor
// a directory separator, as "KQV.CFG" or "./show" have.
bool looksLikeCommand(std::string_view word) {
    if (word.find_first_of("./") != std::string_view::npos || word.starts_with("-")) {
        return false;
    }
    static char path[platform::pathCapacity];
    platform::FileInfo info;
    const std::string name(word);
    return !platform::files().resolve(name.c_str(), path, sizeof path, info) ||
           info.kind == platform::NodeKind::missing;
}

// Without an operand, every setting name; with one, the values of that
// setting that have names; with --commands, each command and its options.
int names(const Context& c, const Invocation& a);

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

constexpr std::size_t any = SIZE_MAX;
constexpr Option showOptions[] = {{"--json", nullptr}};
constexpr Option checkOptions[] = {{"--json", nullptr}, {"--quiet", nullptr}};
constexpr Option writeOptions[] = {{"--dry-run", nullptr}, {"-n", nullptr}};
constexpr Option updateOptions[] = {{"--dry-run", nullptr}, {"-n", nullptr}, {"--json", nullptr}, {"--touch", nullptr}};
constexpr Option namesOptions[] = {{"--commands", nullptr}, {"--json", nullptr}};
constexpr Option screenOptions[] = {{"--exe", "PATH"}};

constexpr Command commands[] = {
    {"show", "show [--json] FILE", "print every setting of FILE as NAME=VALUE;\n"
                                   "--json: the record as one typed JSON document", showOptions, 1, 1,
     "show takes one file", show},
    {"check", "check [--quiet] [--json] FILE...", "a line per FILE: F: OK (...) or F: FAILED (why);\n"
                                                  "--quiet: the failures only; --json: an object\n"
                                                  "per file; status 1 if any fails", checkOptions, 1, any,
     "check takes one or more files", check},
    {"set", "set [-n] [--json] [--touch] FILE NAME=VALUE...", "change settings in FILE in place (all or\n"
                                      "nothing); a - reads NAME=VALUE lines from\n"
                                      "standard input", updateOptions, 2, any,
     "set takes a file and one or more NAME=VALUE", set},
    {"defaults", "defaults [-n] OUT", "write the default record as a configuration file", writeOptions, 1, 1,
     "defaults takes one output file", defaults},
    {"extract", "extract [-n] EXE OUT", "write the record held in EXE as a configuration file", writeOptions, 2, 2,
     "extract takes an executable and an output file", extract},
    {"apply", "apply [-n] [--json] [--touch] SRC EXE", "write the record of SRC (a configuration file\n"
                                                       "or an executable) into EXE", updateOptions, 2, 2,
     "apply takes a configuration file or executable and an executable", apply},
    {"diff", "diff A B", "print the settings that differ, as\n"
                         "NAME: A -> B, then the offsets of differing\n"
                         "bytes no setting shows; status 0 when none\n"
                         "do, 1 when some do, 2 on trouble", {}, 2, 2,
     "diff takes two files", diff},
    {"names", "names [--json] [SETTING]", "list the setting names, or the values\n"
                                          "SETTING names; --json: every setting, its kind\n"
                                          "and values; --commands: the commands and\n"
                                          "their options", namesOptions, 0, 1,
     "names takes at most one setting", names},
};

const Command* findCommand(std::string_view name) {
    for (const Command& command : commands) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

void printHelp(std::FILE* out) {
    std::fputs("Usage: kqvcfg [--exe PATH] [FILE]\n"
               "       kqvcfg COMMAND [OPTION]... ARGUMENT...\n"
               "\n"
               "Without a command, kqvcfg runs full-screen. FILE is loaded at start as the\n"
               "Load window loads it, or, when it is an executable, its record is opened and\n"
               "it becomes the executable \"Modify KQV.EXE\" offers; --exe names that\n"
               "executable.\n"
               "\n"
               "Commands:\n",
               out);
    for (const Command& command : commands) {
        std::string summary = command.summary;
        for (std::size_t nl = 0; (nl = summary.find('\n', nl)) != std::string::npos; ++nl) {
            summary.insert(nl + 1, std::string(27, ' '));
        }
        // A synopsis too long for its column has a line of its own.
        if (std::strlen(command.synopsis) > 24) {
            std::fprintf(out, "  %s\n%27s%s\n", command.synopsis, "", summary.c_str());
        } else {
            std::fprintf(out, "  %-24s %s\n", command.synopsis, summary.c_str());
        }
    }
    std::fputs("  --help, --version\n"
               "\n"
               "FILE, A and B are configuration files or executables that hold the record.\n"
               "A - reads the file from standard input, and OUT - writes the 158 bytes to\n"
               "standard output. -- ends the options. An executable is written only after\n"
               "its CRC check, in place, keeping its date and time (tools that compare\n"
               "times miss the change; --touch gives it the time of the change). Nothing\n"
               "is written when the file already holds the same bytes; -n, --dry-run\n"
               "checks and prints what would change, as diff does, and writes nothing;\n"
               "--json prints {\"file\": F, \"changed\": true|false}. Names and values are\n"
               "those `show` prints; labels match without regard to case, blanks around\n"
               "a value are ignored, and a name may be given once per call.\n"
               "\n"
               "Exit status: 0 done, 1 a file or value refused (nothing written) or an\n"
               "output that could not be written, 2 usage error; diff: 0 same, 1 differ,\n"
               "2 trouble.\n"
               "\n"
               "Example:\n"
               "  kqvcfg show KQV.CFG\n"
               "  kqvcfg set KQV.CFG default-radix=16 colour.cs-ip-bar=1F key.run=F9\n"
               "  kqvcfg show KQV.CFG | kqvcfg set OTHER.CFG -\n"
               "  kqvcfg apply KQV.CFG KQV.EXE\n",
               out);
}

int names(const Context& c, const Invocation& a) {
    if (a.has("--commands")) {
        for (const Command& command : commands) {
            std::fputs(command.name, c.out);
            for (const Option& o : command.options) {
                std::fprintf(c.out, " %s", o.name);
            }
            std::fputc('\n', c.out);
        }
        return statusDone;
    }
    if (a.has("--json")) {
        if (!a.operands.empty()) {
            return c.usage("names --json lists every setting; it takes no setting");
        }
        std::fputs(settingCatalogue().c_str(), c.out);
        return statusDone;
    }
    if (a.operands.empty()) {
        for (const NamedSetting& s : namedSettings()) {
            std::fprintf(c.out, "%s\n", s.name.c_str());
        }
        return statusDone;
    }
    const NamedSetting* s = findSetting(a.operands[0]);
    if (s == nullptr) {
        return c.usage("no setting called '" + escapedText(a.operands[0]) + "'");
    }
    for (const std::string& value : valueNames(*s)) {
        std::fprintf(c.out, "%s\n", value.c_str());
    }
    return statusDone;
}

// Parses the arguments of a command or of the full-screen program: the
// status when they end the run (help, version, a usage error), else
// runFullScreen.
int parse(const Context& c, std::span<const char* const> args, std::span<const Option> options,
          Invocation& into) {
    std::string problem;
    switch (parseArguments(args, options, into, problem)) {
        case Parsed::help:
            printHelp(c.out);
            return statusDone;
        case Parsed::version:
            std::fputs(versionText, c.out);
            return statusDone;
        case Parsed::usage:
            return c.usage(problem);
        case Parsed::arguments:
            break;
    }
    return runFullScreen;
}

// A command's status once its output is out: a failed write on standard
// output or standard error (a full disk, a closed pipe) is a failure.
int finished(const Context& c, int status) {
    if (std::fflush(c.out) != 0 || std::ferror(c.out) != 0) {
        const int cause = errno;
        std::fprintf(c.err, "kqvcfg: write error on standard output (%s)\n", std::strerror(cause));
        std::fflush(c.err);
        return status == statusDone ? statusRefused : status;
    }
    if (std::fflush(c.err) != 0 || std::ferror(c.err) != 0) {
        return status == statusDone ? statusRefused : status;
    }
    return status;
}

int run(const Context& c, int argc, const char* const* argv, ScreenOptions& screen) {
    const std::span<const char* const> args(argv + 1, argv + argc);
    Invocation invocation;
    const Command* command = args.empty() ? nullptr : findCommand(args[0]);
    if (command == nullptr) {
        if (const int status = parse(c, args, screenOptions, invocation); status != runFullScreen) {
            return status;
        }
        if (invocation.operands.size() > 1) {
            return c.usage("more than one file to load");
        }
        if (!invocation.operands.empty() && isStandardStream(invocation.operands[0])) {
            return c.usage("the full-screen program reads its keys from standard input, not a file");
        }
        if (!args.empty() && looksLikeCommand(args[0])) {
            return c.usage("unknown command '" + escapedText(args[0]) + "'");
        }
        screen.exe = invocation.value("--exe");
        screen.file = invocation.operands.empty() ? nullptr : invocation.operands[0];
        return runFullScreen;
    }
    if (const int status = parse(c, args.subspan(1), command->options, invocation); status != runFullScreen) {
        return status;
    }
    if (invocation.operands.size() < command->fewest || invocation.operands.size() > command->most) {
        return c.usage(command->wrongCount);
    }
    startCommand();
    return command->handler(c, invocation);
}

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err,
                   ScreenOptions& screen) {
    screen = ScreenOptions{};
    const Context c{in, out, err};
    const int status = run(c, argc, argv, screen);
    return status == runFullScreen ? status : finished(c, status);
}

int runCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err, ScreenOptions& screen) {
    return runCommandLine(argc, argv, stdin, out, err, screen);
}

}  // namespace kqv::cli
