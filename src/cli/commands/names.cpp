// names: the settings, the values of one, or the commands and their options.
#include <cstdio>

#include "cli/cli_settings.h"
#include "cli/cli_values.h"
#include "cli/command_line.h"
#include "cli/commands/commands.h"
#include "cli/quoted_name.h"
#include "cli/record_json.h"

namespace kqv::cli {

// Without an operand, every setting name; with one, the values of that
// setting, or the form its values take; with --commands, each command
// and its options.
int names(const Context& c, const Invocation& a) {
    if (a.has("--commands")) {
        for (const Command& command : commandTable()) {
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
    for (const std::string& value : valueLines(*s)) {
        std::fprintf(c.out, "%s\n", value.c_str());
    }
    return statusDone;
}

}  // namespace kqv::cli
