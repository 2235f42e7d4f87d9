/*
 * A strict JSON parser. Reader walks the text once by recursive descent, keeping one position plus
 * the reason and offset of the first failure. document accepts exactly one value, with only
 * blanks, tabs and line ends around it. Given a JsonValue, the walk builds a tree: object names
 * and items are kept in parallel vectors, and numbers keep their literal text beside a double.
 * Given null, it only checks the text, which is how valid works. Strings must be well-formed
 * UTF-8, and their escapes are decoded to UTF-8.
 */
#include "cli/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/output/utf8_text.h"

namespace kqv::cli {

// A linear search that returns the first of any duplicate names. The loop is bounded by both
// vectors, so an array, which has no names, never matches.
const JsonValue* JsonValue::member(std::string_view name) const {
    for (std::size_t i = 0; i < names.size() && i < items.size(); ++i) {
        if (names[i] == name) {
            return &items[i];
        }
    }
    return nullptr;
}

namespace {

// A number's literal, known to follow the grammar, as a double: from_chars
// (which no locale changes), and past its range an infinity or a zero.
double numberValue(std::string_view literal) {
    double value = 0;
    const char* first = literal.data();
    const char* last = first + literal.size();
    // On success, or on any error other than out of range, the parsed value is returned as it
    // stands. The grammar check in number has already ruled out malformed literals.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc::result_out_of_range) {
        return value;
    }
    // Out of range: which side, from the power of ten of its first
    // significant digit (the mantissa is not all zeros, or it would be 0).
    const bool negative = literal.front() == '-';
    std::string_view mantissa = literal.substr(negative ? 1 : 0);
    long long exponent = 0;
    if (const std::size_t e = mantissa.find_first_of("eE"); e != std::string_view::npos) {
        std::string_view digits = mantissa.substr(e + 1);
        const bool down = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            digits.remove_prefix(1);
        }
        for (char c : digits) {
            // Capping at a billion stops the accumulation from overflowing long long, however many
            // exponent digits there are. The cap still decides the sign of place plus exponent
            // correctly.
            exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        }
        exponent = down ? -exponent : exponent;
        mantissa = mantissa.substr(0, e);
    }
    // place is the power of ten of the first nonzero digit. For "123.4e400", the point is at 3 and
    // the first digit at 0, so place is 2; adding 400 gives a positive sum, hence infinity. For
    // "0.00012e-400", place is -(4-1) = -3; adding -400 gives a negative sum, hence zero.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t firstDigit = mantissa.find_first_not_of("0.");
    const long long place = firstDigit < point ? static_cast<long long>(point - firstDigit) - 1
                                               : -static_cast<long long>(firstDigit - point);
    const double magnitude = place + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Any byte left after the value and its trailing whitespace is a failure.
    bool document(JsonValue* out) {
        space();
        if (!value(0, out)) {
            return false;
        }
        space();
        return pos_ == text_.size() || fail("text after the JSON value");
    }

    void report(JsonError& error) const {
        error.offset = failedAt_;
        error.line = 1;
        error.column = 1;
        for (std::size_t i = 0; i < failedAt_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++error.line;
                error.column = 1;
            } else {
                ++error.column;
            }
        }
        error.reason = reason_;
    }

private:
    // Notes the first failure, where the reader stands; always false.
    bool fail(const char* reason) { return failAt(pos_, reason); }
    // reason_ is set only while no reason has been recorded. The failures that follow as the
    // recursion unwinds, such as expect after a nested error, therefore never move the reported
    // place.
    bool failAt(std::size_t at, const char* reason) {
        if (*reason_ == '\0') {
            reason_ = reason;
            failedAt_ = at;
        }
        return false;
    }
    bool unexpected() { return fail(pos_ < text_.size() ? "unexpected character" : "unexpected end of text"); }

    // Bytes are read as unsigned so that 0x80 and above compare as 128 to 255, and -1 marks the
    // end of the text.
    int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
    bool eat(char c) {
        if (peek() == static_cast<unsigned char>(c)) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool expect(char c) { return eat(c) || unexpected(); }
    void space() {
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r') {
            ++pos_;
        }
    }
    bool literal(std::string_view word) {
        for (char c : word) {
            if (!expect(c)) {
                return false;
            }
        }
        return true;
    }
    bool digits() {
        const std::size_t start = pos_;
        while (peek() >= '0' && peek() <= '9') {
            ++pos_;
        }
        // At least one digit is required. Otherwise the failure is recorded where the digit was
        // missing.
        return pos_ > start || unexpected();
    }
    // A number's literal; integer when it has neither fraction nor exponent.
    bool number(bool& integer) {
        eat('-');
        // This follows the JSON grammar. A leading '+' is refused. "01" reads only "0", so the "1"
        // then fails as text after the value or as an unexpected character. A '-' with nothing
        // after it also fails here.
        if (!eat('0') && !(peek() >= '1' && peek() <= '9' && digits())) {
            return unexpected();
        }
        integer = true;
        if (eat('.')) {
            integer = false;
            if (!digits()) {
                return false;
            }
        }
        if (eat('e') || eat('E')) {
            integer = false;
            if (!eat('+')) {
                eat('-');
            }
            return digits();
        }
        return true;
    }
    bool value(int depth, JsonValue* out) {
        JsonValue ignored;
        // Without an output, values are built into a local that is thrown away. The whole text is
        // still walked and checked.
        JsonValue& v = out != nullptr ? *out : ignored;
        switch (peek()) {
            case '"': v.type = JsonValue::Type::string; return string(v.text);
            // literal matches the whole word starting at the byte just peeked, so "tru" or "trux"
            // fails at the first wrong or missing byte.
            case 't': v.type = JsonValue::Type::boolean; v.boolean = true; return literal("true");
            case 'f': v.type = JsonValue::Type::boolean; return literal("false");
            case 'n': v.type = JsonValue::Type::null; return literal("null");
            case '[':
            case '{': {
                // Depth starts at 0 for the top value and grows by one per nesting level. The
                // limit bounds the recursion, so deeply nested input cannot exhaust the stack.
                if (depth >= jsonDepthLimit) {
                    return fail("arrays and objects nested too deeply");
                }
                const bool object = eat('{');
                if (!object) {
                    eat('[');
                }
                v.type = object ? JsonValue::Type::object : JsonValue::Type::array;
                const char close = object ? '}' : ']';
                space();
                if (eat(close)) {
                    return true;
                }
                // After a ',' another member is required, so "[1,]" fails with an unexpected
                // character at the ']'. A missing ',' between members fails at expect(close).
                do {
                    space();
                    std::string name;
                    if (object) {
                        if (!string(name)) {
                            return false;
                        }
                        space();
                        if (!expect(':')) {
                            return false;
                        }
                        space();
                    }
                    JsonValue item;
                    if (!value(depth + 1, out != nullptr ? &item : nullptr)) {
                        return false;
                    }
                    if (out != nullptr) {
                        if (object) {
                            v.names.push_back(std::move(name));
                        }
                        v.items.push_back(std::move(item));
                    }
                    space();
                } while (eat(','));
                return expect(close);
            }
            default: {
                const std::size_t start = pos_;
                bool integer = false;
                if (!number(integer)) {
                    return false;
                }
                v.type = JsonValue::Type::number;
                v.integer = integer;
                // The literal is kept beside the double, so a caller can read an integer exactly
                // even when it is too large for a double to hold.
                v.text.assign(text_.substr(start, pos_ - start));
                v.number = numberValue(v.text);
                return true;
            }
        }
    }
    bool hex4(std::uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = peek();
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            // The failure points at the first byte that is not a hex digit, not at the backslash.
            if (d < 0) {
                return fail("a \\u escape without four hex digits");
            }
            v = v * 16 + static_cast<std::uint32_t>(d);
            ++pos_;
        }
        return true;
    }
    static void putUtf8(std::string& out, std::uint32_t c) {
        char utf8[4];
        out.append(utf8, platform::encodeUtf8(c, utf8));
    }
    // One UTF-8 character copied as it stands, when it is well formed: no
    // overlong form, no surrogate, nothing past U+10FFFF.
    bool utf8(std::string& out) {
        const std::size_t start = pos_;
        const int lead = peek();
        int need = 0;
        std::uint32_t c = 0;
        // Lead bytes C0 and C1 could only start overlong forms, and leads above F4 only values
        // past U+10FFFF, so both are refused here. Continuation bytes or stray bytes in the lead
        // position fail as well.
        if (lead >= 0xC2 && lead <= 0xDF) need = 1, c = static_cast<std::uint32_t>(lead & 0x1F);
        else if (lead >= 0xE0 && lead <= 0xEF) need = 2, c = static_cast<std::uint32_t>(lead & 0x0F);
        else if (lead >= 0xF0 && lead <= 0xF4) need = 3, c = static_cast<std::uint32_t>(lead & 0x07);
        else return failAt(start, "malformed UTF-8");
        ++pos_;
        for (int i = 0; i < need; ++i) {
            const int b = peek();
            if (b < 0 || (b & 0xC0) != 0x80) {
                return failAt(start, "malformed UTF-8");
            }
            c = (c << 6) | static_cast<std::uint32_t>(b & 0x3F);
            ++pos_;
        }
        constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // This catches overlong forms of the longer sequences. For example, E0 80 80 decodes to 0,
        // which is below 0x800, so it is refused. Surrogates and values past U+10FFFF are refused
        // too, and every failure is reported at the lead byte.
        if (c < least[need] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return failAt(start, "malformed UTF-8");
        }
        out.append(text_.substr(start, pos_ - start));
        return true;
    }
    bool string(std::string& out) {
        out.clear();
        if (!expect('"')) {
            return false;
        }
        for (;;) {
            const int c = peek();
            if (c < 0) {
                return fail("a string without its closing quote");
            }
            // Raw control bytes below 0x20 must be escaped. DEL (0x7F) is taken as it stands.
            if (c < 0x20) {
                return fail("a control character in a string");
            }
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c >= 0x80) {
                if (!utf8(out)) {
                    return false;
                }
                continue;
            }
            ++pos_;
            if (c != '\\') {
                out.push_back(static_cast<char>(c));
                continue;
            }
            // Escape failures point at the backslash rather than at the letter after it.
            const std::size_t escape = pos_ - 1;
            switch (peek()) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    ++pos_;
                    std::uint32_t v = 0;
                    if (!hex4(v)) {
                        return false;
                    }
                    // A low surrogate is refused unless a high surrogate comes before it.
                    if (v >= 0xDC00 && v <= 0xDFFF) {
                        return failAt(escape, "a lone surrogate");
                    }
                    if (v >= 0xD800 && v <= 0xDBFF) {
                        std::uint32_t low = 0;
                        if (!eat('\\') || !eat('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                            return failAt(escape, "a lone surrogate");
                        }
                        v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                    }
                    putUtf8(out, v);
                    // hex4 has already moved past the digits, so this branch skips the ++pos_ that
                    // steps over the one-letter escapes.
                    continue;
                }
                default: return failAt(escape, "a bad escape");
            }
            ++pos_;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    const char* reason_ = "";
    std::size_t failedAt_ = 0;
};

}  // namespace

bool JsonReader::parse(std::string_view text, JsonValue& into, JsonError* error) {
    // The output is reset so that no earlier content survives. On failure it may still hold the
    // parts read before the failing one.
    into = JsonValue{};
    Reader reader(text);
    if (reader.document(&into)) {
        return true;
    }
    if (error != nullptr) {
        reader.report(*error);
    }
    return false;
}

// Only checks the text; no tree is built.
bool JsonReader::valid(std::string_view text) { return Reader(text).document(nullptr); }

}  // namespace kqv::cli
