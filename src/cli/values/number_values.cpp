/*
 * Reads the hex numbers of byte settings and the break-key-bytes list. readNumber sorts text into
 * a value, ambiguous digits, or invalid text. readByte turns that result into a byte or a refusal,
 * and ambiguityWhy and ambiguityAccepted word both readings of the digits. storeBreakKeyBytes
 * splits the text on blanks and runs readByte on each token. It writes to the record only after
 * every token has been read.
 */
#include "cli/values/number_values.h"

#include <algorithm>
#include <array>
#include <string>

#include "cli/quoted_name.h"
#include "cli/values/value_text.h"
#include "core/keys/key_names.h"

namespace kqv::cli::values {

namespace {

// A number of the NAME=VALUE form, always hex: "0x1F", "1Fh", bare digits
// that hold a letter ("1F"), or bare digits that mean the same in decimal
// ("7", "07"). Other bare digits ("17") could mean either.
enum class NumberText { value, ambiguous, invalid };

NumberText readNumber(std::string_view text, unsigned& value, bool& prefixed) {
    // When isRawValue accepts the text, its first two characters are dropped as the prefix.
    prefixed = isRawValue(text);
    std::string_view digits = text;
    // A lone "h" is not taken as a suffix; it stays as a digit and fails.
    const bool suffixed = !prefixed && text.size() > 1 && lower(text.back()) == 'h';
    if (prefixed) {
        digits.remove_prefix(2);
    } else if (suffixed) {
        digits.remove_suffix(1);
    }
    // At most four digits, so value stays within 0xFFFF and decimal cannot overflow.
    if (digits.empty() || digits.size() > 4) {
        return NumberText::invalid;
    }
    value = 0;
    unsigned decimal = 0;
    bool letter = false;
    for (char c : digits) {
        const int d = hexDigitValue(c);
        if (d < 0) {
            return NumberText::invalid;
        }
        letter = letter || d >= 10;
        value = value * 16 + static_cast<unsigned>(d);
        decimal = decimal * 10 + static_cast<unsigned>(d);
    }
    // For example, "17" reads as 0x17 = 23 but as decimal 17, so it is ambiguous. "07" reads as 7
    // either way, so it is a value, and "1F" holds a letter, so it is a value too.
    return prefixed || suffixed || letter || value == decimal ? NumberText::value : NumberText::ambiguous;
}

// Why bare digits are refused as a byte, naming the readings that make
// one; said as the whole reason, or after "accepted: ".
struct Readings {
    unsigned asHex = 0;
    unsigned asDecimal = 0;
    // Only ambiguous text reaches this: it has no prefix, suffix or letter, so every character is
    // a decimal digit and c - '0' is its value.
    explicit Readings(std::string_view digits) {
        for (char c : digits) {
            asHex = asHex * 16 + static_cast<unsigned>(c - '0');
            asDecimal = asDecimal * 10 + static_cast<unsigned>(c - '0');
        }
    }
};

std::string ambiguityWhy(std::string_view digits) {
    const Readings r(digits);
    const std::string text(digits);
    // "17": hex 23 fits a byte, so both readings are offered.
    if (r.asHex <= 0xFF) {
        return "could be hex or decimal; write 0x" + text + " for hex (decimal " + text + " is " +
               byteText(r.asDecimal) + ")";
    }
    // "200": hex 0x200 = 512 is too large, while decimal 200 fits, so only the decimal reading is
    // suggested.
    if (r.asDecimal <= 0xFF) {
        return "could be hex or decimal; write " + byteText(r.asDecimal) + " for decimal " + text + " (hex 0x" +
               text + " is more than a byte)";
    }
    // "999": 0x999 and 999 are both over 0xFF.
    return "could be hex or decimal, and is more than a byte (0xFF) either way";
}

std::string ambiguityAccepted(std::string_view digits, const char* accepted) {
    const Readings r(digits);
    const std::string text(digits);
    if (r.asHex <= 0xFF) {
        return "0x" + text + " for hex or " + byteText(r.asDecimal) + " for decimal " + text +
               " (bare digits could be either)";
    }
    if (r.asDecimal <= 0xFF) {
        return byteText(r.asDecimal) + " for decimal " + text + " (bare digits could be hex or decimal)";
    }
    // With no reading that fits, the caller's accepted text is given unchanged.
    return accepted;
}

constexpr char bytesAccepted[] =
    "1 to 8 hex bytes separated by blanks, as 0x01 0x46: the shift byte, then the key's bytes";

}  // namespace

bool readByte(std::string_view text, unsigned low, unsigned high, const char* accepted, unsigned& value,
              ValueRefusal& refusal) {
    bool prefixed = false;
    switch (readNumber(text, value, prefixed)) {
        case NumberText::ambiguous:
            return refuse(refusal, text, ambiguityAccepted(text, accepted), ambiguityWhy(text));
        case NumberText::invalid:
            return refuse(refusal, text, accepted);
        case NumberText::value:
            break;
    }
    // The 0x form takes any byte, as show prints one outside the range.
    if (value > 0xFF || (!prefixed && (value < low || value > high))) {
        return refuse(refusal, text, accepted);
    }
    return true;
}

bool storeBreakKeyBytes(ConfigRecord& r, std::string_view text, ValueRefusal& refusal) {
    // Zero-initialised, so code bytes that are not given are stored as 0.
    std::array<std::uint8_t, 1 + breakKeyCodeSize> bytes{};
    std::size_t n = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (isBlank(text[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < text.size() && !isBlank(text[end])) {
            ++end;
        }
        // A ninth token is refused before it is read.
        if (n == bytes.size()) {
            return refuse(refusal, text, bytesAccepted);
        }
        unsigned value = 0;
        ValueRefusal byteRefusal;
        if (!readByte(text.substr(pos, end - pos), 0, 0xFF, bytesAccepted, value, byteRefusal)) {
            // The whole value, then what is wrong with the byte.
            const std::string which = "byte " + std::to_string(n + 1);
            // A byte refused for its form keeps the general accepted text. An ambiguity suggestion
            // is prefixed with the byte's number, as in "byte 2: 0x17 for hex or ...".
            refusal.accepted = byteRefusal.accepted == bytesAccepted ? bytesAccepted : which + ": " + byteRefusal.accepted;
            refusal.reason = "'" + escapedText(text) + "': " + which + ": " + byteRefusal.reason;
            return false;
        }
        bytes[n++] = static_cast<std::uint8_t>(value);
        pos = end;
    }
    // Empty or all-blank text holds no shift byte and is refused.
    if (n == 0) {
        return refuse(refusal, text, bytesAccepted);
    }
    r.setByte(rec::breakKeyShift, bytes[0]);
    // All code bytes are copied, so "0x01 0x46" stores shift 0x01 and code 0x46, and zeros the
    // rest of the code bytes.
    std::copy(bytes.begin() + 1, bytes.end(), r.bytes.begin() + rec::breakKeyCode);
    return true;
}

}  // namespace kqv::cli::values
