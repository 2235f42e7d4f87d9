#include "cli/json.h"

#include "core/text/utf8.h"

namespace kqv::cli {

std::string jsonString(std::string_view text) {
    std::string s = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80) {
            // A byte that is no part of a UTF-8 character (a file name may
            // hold any bytes) becomes the replacement character.
            const std::size_t n = decodeUtf8(text.substr(i)).length;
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
