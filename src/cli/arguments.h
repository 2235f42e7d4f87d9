#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kqv::cli {

struct Option {
    const char* name;   // "--json"
    const char* value;  // the name of its value ("PATH"), or nullptr
};

// A command's arguments once its options are taken out, in order; argv's
// own strings.
struct Invocation {
    std::vector<const char*> operands;
    std::vector<std::pair<const Option*, const char*>> options;

    bool has(std::string_view option) const;
    // The value given to option, or nullptr.
    const char* value(std::string_view option) const;
    // Every value given to option, in order.
    std::vector<const char*> values(std::string_view option) const;
};

// What parsing the arguments found.
enum class Parsed { arguments, help, version, usage };

// Splits args into options (of those given) and operands. "--" ends the
// options; "-" is an operand; options may follow operands; a value follows
// its option as the next argument or after '=' ("--exe=PATH"); --help, -h
// and --version are known everywhere. On a usage error, problem says what.
Parsed parseArguments(std::span<const char* const> args, std::span<const Option> options, Invocation& into,
                      std::string& problem);

}  // namespace kqv::cli
