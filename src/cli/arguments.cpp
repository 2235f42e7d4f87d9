/*
 * Sorts each argument into operands or option/value pairs in one pass over argv, and stops early
 * with help, version or a usage problem. Invocation's lookups then scan the stored pairs in order,
 * matching on each Option's name. Values are pointers into argv's strings, so an Invocation lasts
 * only as long as argv.
 */
#include "cli/arguments.h"
#include "cli/quoted_name.h"

namespace kqv::cli {

bool Invocation::has(std::string_view option) const {
    for (const auto& [o, v] : options) {
        if (option == o->name) {
            return true;
        }
    }
    return false;
}

// The loop keeps overwriting found, so a repeated option yields its last value: "--exe=a --exe=b"
// gives "b".
const char* Invocation::value(std::string_view option) const {
    const char* found = nullptr;
    for (const auto& [o, v] : options) {
        if (option == o->name) {
            found = v;
        }
    }
    return found;
}

std::vector<const char*> Invocation::values(std::string_view option) const {
    std::vector<const char*> found;
    for (const auto& [o, v] : options) {
        if (option == o->name) {
            found.push_back(v);
        }
    }
    return found;
}

Parsed parseArguments(std::span<const char* const> args, std::span<const Option> options, Invocation& into,
                      std::string& problem) {
    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // After "--", every argument is an operand, including ones that start with '-'.
        if (optionsDone || arg == "-" || !arg.starts_with("-")) {
            into.operands.push_back(args[i]);
            continue;
        }
        if (arg == "--") {
            optionsDone = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            return Parsed::help;
        }
        if (arg == "--version") {
            return Parsed::version;
        }
        // An option's value follows it, or is joined to it by '='.
        const Option* known = nullptr;
        const char* value = nullptr;
        // The loop does not break, so if two table entries match, the later one wins. Only options
        // that take a value accept the joined form: for {"--exe", "PATH"}, "--exe=x" sets value to
        // the "x" inside argv's own string, while "--json=1" for a flag is an unknown option.
        for (const Option& o : options) {
            const std::string_view name = o.name;
            if (arg == name) {
                known = &o;
            } else if (o.value != nullptr && arg.starts_with(name) && arg.size() > name.size() &&
                       arg[name.size()] == '=') {
                known = &o;
                value = args[i] + name.size() + 1;
            }
        }
        if (known == nullptr) {
            problem = "unknown option '" + escapedText(arg) + "'";
            return Parsed::usage;
        }
        // The next argument is taken as the value even when it starts with '-'.
        if (known->value != nullptr && value == nullptr) {
            if (i + 1 == args.size()) {
                problem = std::string(known->name) + " needs a ";
                // The value's name is lower-cased for the message, so "PATH" gives "--exe needs a
                // path".
                for (const char* c = known->value; *c != 0; ++c) {
                    problem.push_back(*c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c);
                }
                return Parsed::usage;
            }
            value = args[++i];
        }
        // Options that take no value are stored with a nullptr value.
        into.options.emplace_back(known, value);
    }
    return Parsed::arguments;
}

}  // namespace kqv::cli
