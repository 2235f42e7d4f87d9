// set: settings changed in place, in one file or several.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/cli_values.h"
#include "cli/command_line.h"
#include "cli/commands/commands.h"
#include "cli/json_settings.h"
#include "cli/quoted_name.h"
#include "cli/record_compare.h"
#include "cli/report.h"
#include "core/keys/command_key_names.h"

namespace kqv::cli {

namespace {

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
        // The update has read the record from a file that checks; inside an
        // executable its checksum is not part of that check.
        if (checksumOf(r, false) == Checksum::mismatch) {
            c_.refuse(file_, "the record's checksum does not match its contents: it was changed by hand (damaged); "
                             "apply a sound record to repair it",
                      damagedKind);
            return false;
        }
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
            ValueRefusal refusal;
            if (!storeValue(r, *a.setting, a.value, refusal) && !namesGivenBytes(a, assignments_)) {
                c_.refuse(file_, a.setting->name + ": " + refusal.reason);
                return false;
            }
        }
        return true;
    }
};

// The value of s, appended to assignments; a usage status when s was
// given already.
int addOnce(const Context& c, const NamedSetting* s, std::string value, std::vector<Assignment>& assignments) {
    for (const Assignment& earlier : assignments) {
        if (earlier.setting == s) {
            return c.usage(s->name + " is given more than once");
        }
    }
    assignments.push_back({s, std::move(value)});
    return statusDone;
}

// The assignment NAME=VALUE, appended to assignments; a usage status
// when it is none.
int addAssignment(const Context& c, std::string_view text, std::vector<Assignment>& assignments) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        return c.usage("not NAME=VALUE: '" + escapedText(text) + "'");
    }
    const std::string_view name = blanksTrimmed(text.substr(0, eq));
    const NamedSetting* s = findSetting(name);
    if (s == nullptr) {
        return c.usage("no setting called '" + escapedText(name) + "'");
    }
    return addOnce(c, s, std::string(blanksTrimmed(text.substr(eq + 1))), assignments);
}

// What standard input gives: one JSON document when its first character
// but blanks is '{' (no NAME=VALUE line starts so), else NAME=VALUE lines,
// blank lines and those starting with '#' left out.
int addInputAssignments(const Context& c, std::vector<Assignment>& assignments) {
    std::string text;
    if (!readInputText(c, text)) {
        return statusRefused;
    }
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '{') {
        std::vector<std::pair<const NamedSetting*, std::string>> given;
        std::string problem;
        if (!settingsFromJson(text, given, problem)) {
            return c.usage("(standard input): " + problem);
        }
        for (auto& [setting, value] : given) {
            if (const int status = addOnce(c, setting, std::move(value), assignments); status != statusDone) {
                return status;
            }
        }
        return statusDone;
    }
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (!line.empty() && line[0] != '#') {
            if (const int status = addAssignment(c, line, assignments); status != statusDone) {
                return status;
            }
        }
    }
    return statusDone;
}

}  // namespace

// set FILE NAME=VALUE..., or set --file FILE... NAME=VALUE...: each file
// locked, changed and reported on its own; all of a file's settings or
// none.
int set(const Context& c, const Invocation& call) {
    std::vector<const char*> files = call.values("--file");
    std::span<const char* const> items(call.operands);
    if (files.empty()) {
        if (items.size() < 2) {
            return c.usage("set takes a file and one or more NAME=VALUE");
        }
        files.push_back(items[0]);
        items = items.subspan(1);
    }
    for (const char* file : files) {
        if (isStandardStream(file)) {
            return c.usage("set changes a file in place; '-' is no file to change");
        }
    }
    std::vector<Assignment> assignments;
    for (const char* item : items) {
        const int status = isStandardStream(item) ? addInputAssignments(c, assignments)
                                                  : addAssignment(c, item, assignments);
        if (status != statusDone) {
            return status;
        }
    }
    if (assignments.empty()) {
        return c.usage("set takes a file and one or more NAME=VALUE");
    }
    const bool anyKey = std::any_of(assignments.begin(), assignments.end(),
                                    [](const Assignment& a) { return a.setting->kind == Kind::commandKey; });
    const bool keySetGiven = std::any_of(assignments.begin(), assignments.end(),
                                         [](const Assignment& a) { return a.setting->kind == Kind::keySet; });
    const WriteFlags flags = writeFlags(call);
    Reporter reporter(c, call.has("--json"), flags.dryRun);
    for (const char* file : files) {
        const std::string name(file);
        SetChange change(reporter.quiet(), name, assignments, anyKey, keySetGiven);
        writeRecord(reporter, file, UpdateTarget::asItIs, nullptr, &change, flags);
    }
    return reporter.status(call.has("--exit-code"));
}

}  // namespace kqv::cli
