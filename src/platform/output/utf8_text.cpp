/*
 * Finds where a byte run stops being complete UTF-8 and encodes single characters as UTF-8. The
 * two functions share no state, so a caller can convert the first completeUtf8Length bytes now and
 * carry the rest over.
 */
#include "platform/output/utf8_text.h"

namespace kqv::platform {

std::size_t completeUtf8Length(const char* text, std::size_t n) {
    // The last lead byte among the final three, and how long its sequence is.
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(text[n - back]);
        if ((b & 0xC0) == 0x80) {
            continue;  // a continuation byte
        }
        const std::size_t length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        // For example, with bytes E2 82 at the end: back 1 is the continuation 82, and back 2 is
        // lead E2 of length 3 > 2, so n - 2 is returned. A complete E2 82 AC gives length 3 at
        // back 3, so all n are returned.
        return length > back ? n - back : n;
    }
    return n;
}

std::size_t encodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace kqv::platform
