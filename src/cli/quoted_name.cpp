/*
 * Renders text for messages so that nothing in it reaches the terminal as a control sequence. Text
 * made only of printable UTF-8 passes unchanged. Otherwise escaped rebuilds it character by
 * character: printable characters are copied, and every other byte becomes a C-style or \x escape.
 * quotedName wraps that result in $'...', escaping single quotes inside it; escapedText adds no
 * wrapper and leaves quotes as they are.
 */
#include "cli/quoted_name.h"

#include <cstdint>

#include "core/text/utf8.h"

namespace kqv::cli {

namespace {

// The length of the printable UTF-8 character at the start of s, or 0 when
// it is a control character, a C1 control or no valid UTF-8.
std::size_t printableLength(std::string_view s) {
    const Utf8Char c = decodeUtf8(s);
    // C0 controls (below 0x20), DEL (0x7F) and the C1 range 0x80 to 0x9F all give 0, so they are
    // escaped rather than printed.
    const bool control = c.code < 0x20 || (c.code >= 0x7F && c.code < 0xA0);
    return control ? 0 : c.length;
}

bool printable(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = printableLength(s.substr(i));
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string escaped(std::string_view s, bool inQuotes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = printableLength(s.substr(i));
        if (n > 0) {
            const char c = s[i];
            // A backslash is always escaped so that it cannot be read as the start of an escape; a
            // single quote is escaped only inside $'...', where it would end the string.
            if (c == '\\' || (inQuotes && c == '\'')) {
                out += '\\';
            }
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        // A rejected character is escaped one byte at a time; a byte with no named escape becomes
        // \x and two lower-case hex digits, so 0x1F gives \x1f.
        const auto b = static_cast<std::uint8_t>(s[i++]);
        switch (b) {
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\v': out += "\\v"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case 0x1B: out += "\\e"; break;
            default:
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 0x0F];
        }
    }
    return out;
}

}  // namespace

std::string quotedName(std::string_view name) {
    return printable(name) ? std::string(name) : "$'" + escaped(name, true) + "'";
}

std::string escapedText(std::string_view text) { return printable(text) ? std::string(text) : escaped(text, false); }

}  // namespace kqv::cli
