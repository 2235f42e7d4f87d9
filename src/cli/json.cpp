#include "cli/json.h"

namespace kqv::cli {

namespace {

// The length of the well-formed UTF-8 character at text[i], or 0.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, c = lead & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (b & 0x3F);
    }
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    return c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0 : n;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string s = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80) {
            // A byte that is no part of a UTF-8 character (a file name may
            // hold any bytes) becomes the replacement character.
            const std::size_t n = utf8Length(text, i);
            s += n == 0 ? std::string_view("\\ufffd") : text.substr(i, n);
            i += n == 0 ? 1 : n;
            continue;
        }
        ++i;
        if (c == '"' || c == '\\') {
            s.push_back('\\');
            s.push_back(c);
        } else if (b < 0x20 || b == 0x7F) {
            constexpr char digits[] = "0123456789abcdef";
            s += "\\u00";
            s.push_back(digits[b >> 4]);
            s.push_back(digits[b & 0xF]);
        } else {
            s.push_back(c);
        }
    }
    s.push_back('"');
    return s;
}

}  // namespace kqv::cli
