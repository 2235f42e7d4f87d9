#include "cli/command_line.h"

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/cli_values.h"
#include "cli/json.h"
#include "cli/quoted_name.h"
#include "cli/write_target.h"
#include "core/files/file_access.h"
#include "core/files/record_files.h"
#include "core/keys/command_key_names.h"

namespace kqv::cli {

namespace {

constexpr char usageText[] =
    "Usage: kqvcfg [--exe PATH] [FILE]\n"
    "       kqvcfg COMMAND ARGUMENT...\n"
    "\n"
    "Without a command, kqvcfg runs full-screen. FILE is loaded at start as the\n"
    "Load window loads it; --exe names the executable that \"Modify KQV.EXE\" offers.\n"
    "\n"
    "Commands:\n"
    "  show [--json] FILE       print every setting of FILE as NAME=VALUE\n"
    "  check FILE...            check each file; status 1 if any fails\n"
    "  set FILE NAME=VALUE...   change settings in FILE in place (all or nothing)\n"
    "  defaults OUT             write the default record as a configuration file\n"
    "  extract EXE OUT          write the record held in EXE as a configuration file\n"
    "  apply CFG EXE            write the record of CFG into EXE\n"
    "  diff A B                 print the settings that differ, as NAME: A -> B\n"
    "  --help, --version\n"
    "\n"
    "FILE, A and B are configuration files or executables that hold the record.\n"
    "An executable is written only after its CRC check, in place, keeping its\n"
    "date and time. Names and values are those `show` prints; labels match\n"
    "without regard to case.\n"
    "\n"
    "Exit status: 0 done, 1 a file or value refused (nothing written), 2 usage error.\n"
    "\n"
    "Example:\n"
    "  kqvcfg show KQV.CFG\n"
    "  kqvcfg set KQV.CFG default-radix=16 colour.cs-ip-bar=1F key.run=F9\n"
    "  kqvcfg apply KQV.CFG KQV.EXE\n";

constexpr char versionText[] = "kqvcfg 1.00\n";

// The last message of the file routines, without its centring blanks.
std::string fileMessage;

void keepMessage(const char* message) {
    std::string_view m = message;
    while (!m.empty() && m.front() == ' ') {
        m.remove_prefix(1);
    }
    while (!m.empty() && m.back() == ' ') {
        m.remove_suffix(1);
    }
    fileMessage = m;
}

struct Context {
    std::FILE* out;
    std::FILE* err;

    int usage(const std::string& what) const {
        std::fprintf(err, "kqvcfg: %s\nTry 'kqvcfg --help' for more information.\n", what.c_str());
        return statusUsage;
    }
    int refuse(std::string_view file, const std::string& what) const {
        std::fprintf(err, "kqvcfg: %s: %s\n", quotedName(file).c_str(), what.c_str());
        return statusRefused;
    }
    // The message of a file operation that failed: the file routines name
    // the cause of every failure.
    int refuseFile(std::string_view file) const { return refuse(file, fileMessage); }
};

bool load(const char* name, ConfigRecord& record, bool& isConfig) {
    fileMessage.clear();
    return readAnyRecord(name, record, isConfig);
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

int show(const Context& c, std::vector<std::string_view> args) {
    bool json = false;
    if (!args.empty() && args[0] == "--json") {
        json = true;
        args.erase(args.begin());
    }
    if (args.size() != 1) {
        return c.usage("show takes one file");
    }
    const std::string name(args[0]);
    ConfigRecord r;
    bool isConfig = false;
    if (!load(name.c_str(), r, isConfig)) {
        return c.refuseFile(name);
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

int check(const Context& c, const std::vector<std::string_view>& args) {
    if (args.empty()) {
        return c.usage("check takes one or more files");
    }
    int status = statusDone;
    for (std::string_view arg : args) {
        const std::string name(arg);
        ConfigRecord r;
        bool isConfig = false;
        if (!load(name.c_str(), r, isConfig)) {
            status = c.refuseFile(name);
        } else if (isConfig) {
            std::fprintf(c.out, "%s: ok, configuration file\n", quotedName(name).c_str());
        } else {
            std::fprintf(c.out, "%s: ok, executable, record at offset %u\n", quotedName(name).c_str(),
                         static_cast<unsigned>(recordOffset));
        }
    }
    return status;
}

// Writes a record to a configuration file, or into the executable it was
// read from; keepTail keeps what a configuration file holds after its record.
int writeRecord(const Context& c, const std::string& name, ConfigRecord& r, bool asConfig, bool keepTail = false) {
    fileMessage.clear();
    const UpdateLock lock(name.c_str());
    if (!lock.held()) {
        return c.refuseFile(name);
    }
    std::string why;
    if (asConfig && !mayWriteConfigFile(name.c_str(), why)) {
        return c.refuse(name, why);
    }
    const bool written =
        asConfig ? writeConfigFile(name.c_str(), r, keepTail) : patchExecutableFile(name.c_str(), r);
    return written ? statusDone : c.refuseFile(name);
}

struct Assignment {
    const NamedSetting* setting;
    std::string_view value;
};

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

int set(const Context& c, const std::vector<std::string_view>& args) {
    if (args.size() < 2) {
        return c.usage("set takes a file and one or more NAME=VALUE");
    }
    const std::string file(args[0]);
    std::vector<Assignment> assignments;
    bool anyKey = false;
    bool keySetGiven = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::size_t eq = args[i].find('=');
        if (eq == std::string_view::npos) {
            return c.usage("not NAME=VALUE: '" + escapedText(args[i]) + "'");
        }
        const NamedSetting* s = findSetting(args[i].substr(0, eq));
        if (s == nullptr) {
            return c.usage("no setting called '" + escapedText(args[i].substr(0, eq)) + "'");
        }
        assignments.push_back({s, args[i].substr(eq + 1)});
        anyKey = anyKey || s->kind == Kind::commandKey;
        keySetGiven = keySetGiven || s->kind == Kind::keySet;
    }

    ConfigRecord r;
    bool isConfig = false;
    // From the read to the write, a second writer waits for this one.
    const UpdateLock lock(file.c_str());
    if (!lock.held() || !load(file.c_str(), r, isConfig)) {
        return c.refuseFile(file);
    }
    auto apply = [&](bool keys) {
        for (const Assignment& a : assignments) {
            if ((a.setting->kind == Kind::commandKey) != keys) {
                continue;
            }
            std::string accepted;
            if (!storeValue(r, *a.setting, a.value, accepted)) {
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
    return writeRecord(c, file, r, isConfig, true);
}

int defaults(const Context& c, const std::vector<std::string_view>& args) {
    if (args.size() != 1) {
        return c.usage("defaults takes one output file");
    }
    ConfigRecord r = defaultRecord;
    return writeRecord(c, std::string(args[0]), r, true);
}

int extract(const Context& c, const std::vector<std::string_view>& args) {
    if (args.size() != 2) {
        return c.usage("extract takes an executable and an output file");
    }
    const std::string from(args[0]);
    ConfigRecord r;
    bool isConfig = false;
    if (!load(from.c_str(), r, isConfig)) {
        return c.refuseFile(from);
    }
    return writeRecord(c, std::string(args[1]), r, true);
}

int apply(const Context& c, const std::vector<std::string_view>& args) {
    if (args.size() != 2) {
        return c.usage("apply takes a configuration file and an executable");
    }
    const std::string from(args[0]);
    ConfigRecord r;
    bool isConfig = false;
    if (!load(from.c_str(), r, isConfig)) {
        return c.refuseFile(from);
    }
    if (!isConfig) {
        return c.refuse(from, "not a configuration file");
    }
    return writeRecord(c, std::string(args[1]), r, false);
}

int diff(const Context& c, const std::vector<std::string_view>& args) {
    if (args.size() != 2) {
        return c.usage("diff takes two files");
    }
    std::vector<std::pair<std::string, std::string>> lists[2];
    for (int i = 0; i < 2; ++i) {
        const std::string name(args[static_cast<std::size_t>(i)]);
        ConfigRecord r;
        bool isConfig = false;
        if (!load(name.c_str(), r, isConfig)) {
            return c.refuseFile(name);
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
    for (const NamedSetting& s : namedSettings()) {
        const std::string a = valueIn(lists[0], s.name);
        const std::string b = valueIn(lists[1], s.name);
        if (a != b) {
            std::fprintf(c.out, "%s: %s -> %s\n", s.name.c_str(), a.c_str(), b.c_str());
        }
    }
    return statusDone;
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

// The full-screen program's arguments: [--exe PATH] [FILE].
int screenArguments(const Context& c, const std::vector<std::string_view>& args, const char* const* argv,
                    ScreenOptions& screen) {
    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!optionsDone && args[i] == "--") {
            optionsDone = true;
        } else if (!optionsDone && args[i] == "--exe") {
            if (i + 1 == args.size()) {
                return c.usage("--exe needs a path");
            }
            screen.exe = argv[++i + 1];
        } else if (!optionsDone && args[i].starts_with("-") && args[i].size() > 1) {
            return c.usage("unknown option '" + escapedText(args[i]) + "'");
        } else if (screen.file == nullptr) {
            screen.file = argv[i + 1];
        } else {
            return c.usage("more than one file to load");
        }
    }
    return runFullScreen;
}

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err, ScreenOptions& screen) {
    screen = ScreenOptions{};
    const Context c{out, err};
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        return runFullScreen;
    }
    const std::string_view command = args[0];
    if (command == "--help" || command == "-h") {
        std::fputs(usageText, out);
        return statusDone;
    }
    if (command == "--version") {
        std::fputs(versionText, out);
        return statusDone;
    }
    setFileMessageSink(keepMessage);
    setFileFailureSink(keepMessage);
    const std::vector<std::string_view> rest(args.begin() + 1, args.end());
    if (command == "show") {
        return show(c, rest);
    }
    if (command == "check") {
        return check(c, rest);
    }
    if (command == "set") {
        return set(c, rest);
    }
    if (command == "defaults") {
        return defaults(c, rest);
    }
    if (command == "extract") {
        return extract(c, rest);
    }
    if (command == "apply") {
        return apply(c, rest);
    }
    if (command == "diff") {
        return diff(c, rest);
    }
    if (looksLikeCommand(command)) {
        return c.usage("unknown command '" + escapedText(command) + "'");
    }
    return screenArguments(c, args, argv, screen);
}

}  // namespace kqv::cli
