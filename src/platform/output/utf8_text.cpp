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
        return length > back ? n - back : n;
    }
    return n;
}

}  // namespace kqv::platform
