/*
 * Shared text helpers for reading and refusing setting values: ASCII case folding and comparison,
 * trimming, hex parsing with an optional 0x prefix or h suffix, and filling a ValueRefusal with
 * its message. unknownValue formats into a stack buffer through writeRawValue and keeps only the
 * length that call returns.
 */
#include "cli/values/value_text.h"

#include "cli/quoted_name.h"
#include "core/record/raw_value.h"

namespace kqv::cli::values {

std::string unknownValue(unsigned value, int digits) {
    char text[rawValueMax];
    return std::string(text, writeRawValue(static_cast<std::uint16_t>(value), digits, text));
}
std::string byteText(unsigned value) { return unknownValue(value, 2); }

// Only trailing spaces go; leading spaces and tabs stay. A label with trailing spaces therefore
// matches the same text without them.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view blanksTrimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Folding is ASCII only: every byte outside A-Z, non-ASCII included, compares exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool startsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameText(text.substr(0, prefix.size()), prefix);
}

int hexDigitValue(char c) {
    const char l = lower(c);
    return l >= '0' && l <= '9' ? l - '0' : l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

bool parseHex(std::string_view text, unsigned maxValue, unsigned& value) {
    // The prefix is removed only when something follows it, so "0x" alone fails on 'x'. Prefix and
    // suffix are never both removed, so "0x1Fh" fails on 'h'.
    if (text.size() > 2 && text[0] == '0' && lower(text[1]) == 'x') {
        text.remove_prefix(2);
    } else if (!text.empty() && lower(text.back()) == 'h') {
        text.remove_suffix(1);
    }
    // At most four digits, so the value fits 16 bits before the maxValue test. For example, "0x1F"
    // gives 31, which is accepted when maxValue is at least 31, while "12345" is refused for its
    // length.
    if (text.empty() || text.size() > 4) {
        return false;
    }
    value = 0;
    for (char c : text) {
        const int d = hexDigitValue(c);
        if (d < 0) {
            return false;
        }
        value = value * 16 + static_cast<unsigned>(d);
    }
    return value <= maxValue;
}

bool refuse(ValueRefusal& refusal, std::string_view text, std::string accepted, const std::string& why) {
    // With no why, the message lists what is accepted, as in "'zz' is not accepted; accepted: On,
    // Off". A given why replaces that tail. The result is always false, so a caller can return
    // refuse(...) directly.
    refusal.reason = "'" + escapedText(text) + "' " + (why.empty() ? "is not accepted; accepted: " + accepted : why);
    refusal.accepted = std::move(accepted);
    return false;
}

}  // namespace kqv::cli::values

namespace kqv::cli {

// Only the 0x prefix marks raw text here; "1Fh" and bare digits are not raw.
bool isRawValue(std::string_view text) { return text.size() > 2 && text[0] == '0' && values::lower(text[1]) == 'x'; }

}  // namespace kqv::cli
