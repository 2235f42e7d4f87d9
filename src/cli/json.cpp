#include "cli/json.h"

namespace kqv::cli {

std::string jsonString(std::string_view text) {
    std::string s = "\"";
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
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
