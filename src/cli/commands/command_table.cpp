/*
 * Holds the fixed table of commands, which the command line looks up by name, lists in the help
 * and checks arguments against. Each entry gives the name, a synopsis and summary for the help (a
 * newline in a summary starts an indented line), the options it takes, the fewest and most
 * operands, the usage message for a wrong count, and the handler. The order of the entries is the
 * order of the help listing, and it also settles ties in the nearest-command suggestion.
 */
#include "cli/commands/commands.h"

namespace kqv::cli {

namespace {

// any as the most operands means the count has no upper limit.
constexpr std::size_t any = SIZE_MAX;
constexpr Option showOptions[] = {{"--json", nullptr}};
constexpr Option checkOptions[] = {{"--json", nullptr}, {"--quiet", nullptr}};
// An option whose second member is nullptr takes no value; --file is the only option here that
// takes one, named FILE.
constexpr Option setOptions[] = {{"--dry-run", nullptr}, {"-n", nullptr},        {"--json", nullptr},
                                 {"--touch", nullptr},   {"--exit-code", nullptr}, {"--file", "FILE"}};
constexpr Option copyOptions[] = {
    {"--dry-run", nullptr}, {"-n", nullptr}, {"--json", nullptr}, {"--exit-code", nullptr}};
constexpr Option applyOptions[] = {{"--dry-run", nullptr}, {"-n", nullptr},
                                   {"--json", nullptr},    {"--touch", nullptr},
                                   {"--exit-code", nullptr}};
// diff accepts both -q and --quiet, while check accepts only --quiet.
constexpr Option diffOptions[] = {{"--json", nullptr}, {"--quiet", nullptr}, {"-q", nullptr}};
// names allows zero or one operand, so with no SETTING it lists the setting names.
constexpr Option namesOptions[] = {{"--commands", nullptr}, {"--json", nullptr}};

// A synopsis longer than 24 characters, such as set's, is printed on a line of its own in the
// help, with the summary below it.
constexpr Command commands[] = {
    {"show", "show [--json] FILE", "print every setting of FILE as NAME=VALUE;\n"
                                   "--json: the record as one typed JSON document", showOptions, 1, 1,
     "show takes one file", show},
    {"check", "check [--quiet] [--json] FILE...", "a line per FILE: F: OK (...) or F: FAILED (why);\n"
                                                  "--quiet: the failures only; --json: an object\n"
                                                  "per file; status 1 if any fails", checkOptions, 1, any,
     "check takes one or more files", check},
    {"set", "set [-n] [--json] [--touch] [--exit-code] FILE NAME=VALUE...",
     "change settings in FILE in place (all or\n"
     "nothing); a - reads NAME=VALUE lines or a JSON\n"
     "document from standard input; --file FILE\n"
     "(repeatable) in place of FILE changes several", setOptions, 1, any,
     "set takes a file and one or more NAME=VALUE", set},
    {"defaults", "defaults [-n] [--json] [--exit-code] OUT", "write the default record as a configuration file",
     copyOptions, 1, 1, "defaults takes one output file", defaults},
    {"extract", "extract [-n] [--json] [--exit-code] EXE OUT", "write the record held in EXE as a configuration file",
     copyOptions, 2, 2, "extract takes an executable and an output file", extract},
    {"apply", "apply [-n] [--json] [--touch] [--exit-code] SRC TARGET...",
     "write the record of SRC (a configuration file\n"
     "or an executable) into each TARGET: patched\n"
     "into an executable, over a configuration file", applyOptions, 2, any,
     "apply takes a configuration file or executable and one or more targets", apply},
    {"diff", "diff [--json] [-q] A B", "print the settings that differ, as\n"
                                   "NAME: A -> B, the checksum word, then the\n"
                                   "offsets of differing bytes no setting shows;\n"
                                   "-q: status only; status 0 when none differ,\n"
                                   "1 when some do, 2 on trouble", diffOptions, 2, 2,
     "diff takes two files", diff},
    {"names", "names [--json] [SETTING]", "list the setting names, or the values\n"
                                          "SETTING takes; --json: every setting, its kind,\n"
                                          "default and values; --commands: the commands\n"
                                          "and their options", namesOptions, 0, 1,
     "names takes at most one setting", names},
};

}  // namespace

// The span covers the whole constexpr array, so a new entry needs no other change here.
std::span<const Command> commandTable() { return commands; }

}  // namespace kqv::cli
