#include "cli/command_line.h"

#include <sys/stat.h>

#include <cstdint>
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
#include "core/files/file_access.h"
#include "core/files/record_files.h"
#include "core/keys/command_key_names.h"

namespace kqv::cli {

namespace {

constexpr char versionText[] = "kqvcfg 1.00\n";

bool load(const Context& c, const char* name, ConfigRecord& record, bool& isConfig) {
    return loadRecord(c, name, record, isConfig);
}

// Every shown setting of a record, in page order.
std::vector<std::pair<std::string, std::string>> settingsOf(const ConfigRecord& r) {
    std::vector<std::pair<std::string, std::string>> list;
    const bool keys = hasCustomKeys(r);
    for (const NamedSetting& s : namedSettings()) {
        if (s.kind != Kind::commandKey || keys) {
            list.emplace_back(s.name, showValue(r, s));
        }
    }
    return list;
}

int show(const Context& c, const Invocation& a) {
    const bool json = a.has("--json");
    const char* name = a.operands[0];
    ConfigRecord r;
    bool isConfig = false;
    if (!load(c, name, r, isConfig)) {
        return statusRefused;
    }
    const auto list = settingsOf(r);
    if (!json) {
        for (const auto& [n, v] : list) {
            std::fprintf(c.out, "%s=%s\n", n.c_str(), v.c_str());
        }
        return statusDone;
    }
    std::string text = "{\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        text += "  " + jsonString(list[i].first) + ": " + jsonString(list[i].second);
        text += i + 1 < list.size() ? ",\n" : "\n";
    }
    text += "}\n";
    std::fputs(text.c_str(), c.out);
    return statusDone;
}

int check(const Context& c, const Invocation& a) {
    int status = statusDone;
    for (const char* name : a.operands) {
        ConfigRecord r;
        bool isConfig = false;
        if (!load(c, name, r, isConfig)) {
            status = statusRefused;
        } else if (isConfig) {
            std::fprintf(c.out, "%s: ok, configuration file\n", quotedName(name).c_str());
        } else {
            std::fprintf(c.out, "%s: ok, executable, record at offset %u\n", quotedName(name).c_str(),
                         static_cast<unsigned>(recordOffset));
        }
    }
    return status;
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
// and no other slot of the final set may hold it.
bool keysAcceptable(const Context& c, const std::string& file, const ConfigRecord& r,
                    const std::vector<Assignment>& assignments) {
    for (const Assignment& a : assignments) {
        if (a.setting->kind != Kind::commandKey) {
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
        const NamedSetting* s = findSetting(std::string_view(text).substr(0, eq));
        if (s == nullptr) {
            return c.usage("no setting called '" + escapedText(text.substr(0, eq)) + "'");
        }
        assignments.push_back({s, text.substr(eq + 1)});
        anyKey = anyKey || s->kind == Kind::commandKey;
        keySetGiven = keySetGiven || s->kind == Kind::keySet;
    }

    ConfigRecord r;
    bool isConfig = false;
    // From the read to the write, a second writer waits for this one.
    const UpdateLock lock(file.c_str());
    if (!lock.held()) {
        return c.refuseFile(file);
    }
    if (!load(c, file.c_str(), r, isConfig)) {
        return statusRefused;
    }
    auto apply = [&](bool keys) {
        for (const Assignment& a : assignments) {
            if ((a.setting->kind == Kind::commandKey) != keys) {
                continue;
            }
            std::string accepted;
            if (!storeValue(r, *a.setting, a.value, accepted) && !namesGivenBytes(a, assignments)) {
                c.refuse(file, a.setting->name + ": '" + escapedText(a.value) + "' is not accepted; accepted: " +
                                   accepted);
                return false;
            }
        }
        return true;
    };
    if (!apply(false)) {
        return statusRefused;
    }
    if (describesRecordWithoutKeys(assignments)) {
        for (std::size_t slot = 0; slot < commandCount; ++slot) {
            r.setWord(rec::customKeys + 2 * slot, 0);
        }
    }
    if (anyKey) {
        // As "Customise Keys": the keys start from the chosen built-in set.
        if (!hasCustomKeys(r)) {
            const CommandKeySet& builtIn = builtInKeySet(settingValue(r, setting::keySet));
            for (std::size_t slot = 0; slot < commandCount; ++slot) {
                r.setWord(rec::customKeys + 2 * slot, builtIn[slot]);
            }
        }
        if (!apply(true) || !keysAcceptable(c, file, r, assignments)) {
            return statusRefused;
        }
        if (!keySetGiven) {
            storeSetting(r, setting::keySet, keySetValue::custom);
        }
    }
    if (settingValue(r, setting::keySet) == keySetValue::custom && !hasCustomKeys(r)) {
        return c.refuse(file, "key-definitions: Custom needs custom keys; assign a key.* setting as well");
    }
    return writeRecord(c, file.c_str(), r, isConfig, true);
}

int defaults(const Context& c, const Invocation& a) {
    ConfigRecord r = defaultRecord;
    return writeRecord(c, a.operands[0], r, true);
}

int extract(const Context& c, const Invocation& a) {
    const char* from = a.operands[0];
    ConfigRecord r;
    bool isConfig = false;
    if (!load(c, from, r, isConfig)) {
        return statusRefused;
    }
    return writeRecord(c, a.operands[1], r, true);
}

int apply(const Context& c, const Invocation& a) {
    const char* from = a.operands[0];
    if (isStandardStream(a.operands[1])) {
        return c.usage("apply writes into an executable in place; '-' is no executable");
    }
    ConfigRecord r;
    bool isConfig = false;
    if (!load(c, from, r, isConfig)) {
        return statusRefused;
    }
    if (!isConfig) {
        return c.refuse(from, "not a configuration file");
    }
    return writeRecord(c, a.operands[1], r, false);
}

// Exits as diff and cmp do: 0 when the settings are the same, 1 when they
// differ, 2 on trouble.
int diff(const Context& c, const Invocation& a) {
    std::vector<std::pair<std::string, std::string>> lists[2];
    for (int i = 0; i < 2; ++i) {
        const char* name = a.operands[static_cast<std::size_t>(i)];
        ConfigRecord r;
        bool isConfig = false;
        if (!load(c, name, r, isConfig)) {
            return statusUsage;
        }
        lists[i] = settingsOf(r);
    }
    auto valueIn = [](const auto& list, const std::string& name) -> std::string {
        for (const auto& [n, v] : list) {
            if (n == name) {
                return v;
            }
        }
        return "(none)";
    };
    int status = statusDone;
    for (const NamedSetting& s : namedSettings()) {
        const std::string va = valueIn(lists[0], s.name);
        const std::string vb = valueIn(lists[1], s.name);
        if (va != vb) {
            std::fprintf(c.out, "%s: %s -> %s\n", s.name.c_str(), va.c_str(), vb.c_str());
            status = statusRefused;
        }
    }
    return status;
}

// A word that is no file: no such file exists and it has neither a dot nor
// a directory separator, as "KQV.CFG" or "./show" have.
bool looksLikeCommand(std::string_view word) {
    if (word.find_first_of("./") != std::string_view::npos || word.starts_with("-")) {
        return false;
    }
    struct stat st {};
    return ::stat(std::string(word).c_str(), &st) != 0;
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
constexpr Option namesOptions[] = {{"--commands", nullptr}};
constexpr Option screenOptions[] = {{"--exe", "PATH"}};

constexpr Command commands[] = {
    {"show", "show [--json] FILE", "print every setting of FILE as NAME=VALUE", showOptions, 1, 1,
     "show takes one file", show},
    {"check", "check FILE...", "check each file; status 1 if any fails", {}, 1, any,
     "check takes one or more files", check},
    {"set", "set FILE NAME=VALUE...", "change settings in FILE in place (all or nothing);\n"
                                      "a - reads NAME=VALUE lines from standard input", {}, 2, any,
     "set takes a file and one or more NAME=VALUE", set},
    {"defaults", "defaults OUT", "write the default record as a configuration file", {}, 1, 1,
     "defaults takes one output file", defaults},
    {"extract", "extract EXE OUT", "write the record held in EXE as a configuration file", {}, 2, 2,
     "extract takes an executable and an output file", extract},
    {"apply", "apply CFG EXE", "write the record of CFG into EXE", {}, 2, 2,
     "apply takes a configuration file and an executable", apply},
    {"diff", "diff A B", "print the settings that differ, as NAME: A -> B;\n"
                         "status 0 when none do, 1 when some do, 2 on trouble", {}, 2, 2,
     "diff takes two files", diff},
    {"names", "names [SETTING]", "list the setting names, or the values SETTING names;\n"
                                 "--commands: the commands and their options", namesOptions, 0, 1,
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
        std::fprintf(out, "  %-24s %s\n", command.synopsis, summary.c_str());
    }
    std::fputs("  --help, --version\n"
               "\n"
               "FILE, A and B are configuration files or executables that hold the record.\n"
               "A - reads the file from standard input, and OUT - writes the 158 bytes to\n"
               "standard output. -- ends the options. An executable is written only after\n"
               "its CRC check, in place, keeping its date and time. Names and values are\n"
               "those `show` prints; labels match without regard to case.\n"
               "\n"
               "Exit status: 0 done, 1 a file or value refused (nothing written), 2 usage error.\n"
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

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err,
                   ScreenOptions& screen) {
    screen = ScreenOptions{};
    const Context c{in, out, err};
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
    startFileMessages();
    return command->handler(c, invocation);
}

int runCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err, ScreenOptions& screen) {
    return runCommandLine(argc, argv, stdin, out, err, screen);
}

}  // namespace kqv::cli
