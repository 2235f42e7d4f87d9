#include "cli/values/directory_values.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "cli/values/value_text.h"
#include "core/text/utf8.h"
#include "platform/output/cp437.h"
#include "platform/output/utf8_text.h"

namespace kqv::cli::values {

std::string_view directoryBytes(const ConfigRecord& r) {
    const auto* field = reinterpret_cast<const char*>(&r.bytes[rec::installDir]);
    return {field, static_cast<std::size_t>(std::find(field, field + rec::installDirSize, 0) - field)};
}

namespace {

// UTF-8 text back to code page 437 bytes; false on a character the code
// page has no glyph for, or on broken UTF-8.
bool toCp437(std::string_view text, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = decodeUtf8(text.substr(i));
        if (c.length == 0) {
            return false;
        }
        i += c.length;
        const int byte = platform::unicodeToCp437(c.code);
        if (byte <= 0) {
            return false;
        }
        bytes.push_back(static_cast<char>(byte));
    }
    return true;
}

bool isQuoted(std::string_view text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }

}  // namespace

bool shownBare(std::string_view bytes) {
    return (bytes.empty() || (bytes.back() == '\\' && bytes.size() <= longestInstallDir + 1)) &&
           (bytes.empty() || (!isBlank(bytes.front()) && !isBlank(bytes.back()) && bytes.front() != '"'));
}

namespace {

std::string directoryAccepted() {
    return "up to " + std::to_string(longestInstallDir) + " characters of code page 437 (a backslash is " +
           "appended), or up to " + std::to_string(rec::installDirSize) +
           " in double quotes, stored exactly as given";
}

}  // namespace

bool storeDirectory(ConfigRecord& r, std::string_view text, ValueRefusal& refusal) {
    std::string bytes;
    if (isQuoted(text)) {
        // Exactly as given; the terminator only where it fits.
        if (!toCp437(text.substr(1, text.size() - 2), bytes) || bytes.size() > rec::installDirSize) {
            return refuse(refusal, text, directoryAccepted());
        }
        std::memcpy(&r.bytes[rec::installDir], bytes.data(), bytes.size());
        if (bytes.size() < rec::installDirSize) {
            r.setByte(rec::installDir + bytes.size(), 0);
        }
        return true;
    }
    // Up to 60 characters as typed, or as stored: with the backslash the
    // Directory window appends.
    if (!toCp437(text, bytes) ||
        bytes.size() > longestInstallDir + (!bytes.empty() && bytes.back() == '\\' ? 1 : 0)) {
        return refuse(refusal, text, directoryAccepted());
    }
    // As the Directory window stores it: a backslash appended unless the text
    // is empty or ends in one; the bytes after the terminator stay.
    if (!bytes.empty() && bytes.back() != '\\') {
        bytes.push_back('\\');
    }
    std::memcpy(&r.bytes[rec::installDir], bytes.c_str(), bytes.size() + 1);
    return true;
}

}  // namespace kqv::cli::values

namespace kqv::cli {

std::string directoryText(const ConfigRecord& r) {
    std::string s;
    for (const char byte : values::directoryBytes(r)) {
        char utf8[4];
        s.append(utf8, platform::encodeUtf8(platform::cp437ToUnicode(static_cast<std::uint8_t>(byte)), utf8));
    }
    return s;
}

}  // namespace kqv::cli
