#include "cli/quoted_name.h"

#include <cstdint>

namespace kqv::cli {

namespace {

// The length of the printable UTF-8 character at the start of s, or 0 when
// it is a control character, a C1 control or no valid UTF-8.
std::size_t printableLength(std::string_view s) {
    const auto b0 = static_cast<std::uint8_t>(s[0]);
    if (b0 < 0x80) {
        return b0 >= 0x20 && b0 != 0x7F ? 1 : 0;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, code = b0 & 0x1Fu, least = 0xA0;  // C1 controls (80h-9Fh) are not printable
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, code = b0 & 0x0Fu, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, code = b0 & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (b & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < least || code > 0x10FFFF || surrogate ? 0 : length;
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
            if (c == '\\' || (inQuotes && c == '\'')) {
                out += '\\';
            }
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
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
