/*
 * Decides from a terminal type name and whether its terminfo has a mouse key if mouse reporting
 * may be turned on.
 */
#include "terminal/terminal_mouse.h"

#include <cstring>

#include "platform/input/key_decoder.h"

namespace kqv::terminal {

bool reportsMouse(const char* term, bool hasMouseKey) {
    if (term == nullptr || platform::flavourOf(term) == platform::TerminalFlavour::linuxConsole) {
        return false;
    }
    // The prefix test passes "xterm-256color"; "kitty" may appear anywhere, so "xterm-kitty"
    // passes too.
    return hasMouseKey || std::strncmp(term, "xterm", 5) == 0 || std::strstr(term, "kitty") != nullptr;
}

}  // namespace kqv::terminal
