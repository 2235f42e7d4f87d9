#pragma once
// A small strict JSON parser (RFC 8259) for checking output: any value,
// strings as UTF-8 with every escape decoded, nothing accepted that the
// grammar does not allow (raw control characters, bad escapes, lone
// surrogates, malformed UTF-8, trailing commas, text after the value).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kqv::fuzz {

// A parsed JSON value. An array's elements, or an object's member values,
// are items, in order; an object's member names are names, item by item.
struct JsonValue {
    enum class Type { null, boolean, number, string, array, object };
    Type type = Type::null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::string> names;

    // The member called name, or nullptr.
    const JsonValue* member(std::string_view name) const {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                return &items[i];
            }
        }
        return nullptr;
    }
};

class StrictJson {
public:
    // Parses text, exactly one JSON value, into into; false on bad JSON.
    static bool parse(std::string_view text, JsonValue& into) {
        StrictJson p(text);
        into = JsonValue{};
        p.space();
        if (!p.value(0, &into)) {
            return false;
        }
        p.space();
        return p.pos_ == text.size();
    }

    // An object's members in order, when the text is exactly one object
    // whose values are all strings; false for anything else or bad JSON.
    static bool stringObject(std::string_view text, std::vector<std::pair<std::string, std::string>>& members) {
        StrictJson p(text);
        members.clear();
        p.space();
        if (!p.eat('{')) {
            return false;
        }
        p.space();
        if (!p.eat('}')) {
            do {
                std::string name, value;
                p.space();
                if (!p.string(name)) {
                    return false;
                }
                p.space();
                if (!p.eat(':')) {
                    return false;
                }
                p.space();
                if (!p.string(value)) {
                    return false;
                }
                members.emplace_back(std::move(name), std::move(value));
                p.space();
            } while (p.eat(','));
            if (!p.eat('}')) {
                return false;
            }
        }
        p.space();
        return p.pos_ == text.size();
    }

    // True when text is exactly one JSON value.
    static bool valid(std::string_view text) {
        StrictJson p(text);
        p.space();
        if (!p.value(0, nullptr)) {
            return false;
        }
        p.space();
        return p.pos_ == text.size();
    }

private:
    explicit StrictJson(std::string_view text) : text_(text) {}

    int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
    bool eat(char c) {
        if (peek() == static_cast<unsigned char>(c)) {
            ++pos_;
            return true;
        }
        return false;
    }
    void space() {
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r') {
            ++pos_;
        }
    }
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) {
            return false;
        }
        pos_ += word.size();
        return true;
    }
    bool digits() {
        const std::size_t start = pos_;
        while (peek() >= '0' && peek() <= '9') {
            ++pos_;
        }
        return pos_ > start;
    }
    bool number() {
        eat('-');
        if (!eat('0') && !(peek() >= '1' && peek() <= '9' && digits())) {
            return false;
        }
        if (eat('.') && !digits()) {
            return false;
        }
        if (eat('e') || eat('E')) {
            if (!eat('+')) {
                eat('-');
            }
            return digits();
        }
        return true;
    }
    bool value(int depth, JsonValue* out) {
        if (depth > 64) {
            return false;
        }
        JsonValue ignored;
        JsonValue& v = out != nullptr ? *out : ignored;
        switch (peek()) {
            case '"': v.type = JsonValue::Type::string; return string(v.text);
            case 't': v.type = JsonValue::Type::boolean; v.boolean = true; return literal("true");
            case 'f': v.type = JsonValue::Type::boolean; return literal("false");
            case 'n': v.type = JsonValue::Type::null; return literal("null");
            case '[':
            case '{': {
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
                do {
                    space();
                    std::string name;
                    if (object) {
                        if (!string(name)) {
                            return false;
                        }
                        space();
                        if (!eat(':')) {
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
                return eat(close);
            }
            default: {
                const std::size_t start = pos_;
                if (!number()) {
                    return false;
                }
                v.type = JsonValue::Type::number;
                v.number = std::strtod(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr);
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
            if (d < 0) {
                return false;
            }
            v = v * 16 + static_cast<std::uint32_t>(d);
            ++pos_;
        }
        return true;
    }
    static void putUtf8(std::string& out, std::uint32_t c) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    // One UTF-8 character copied as it stands, when it is well formed.
    bool utf8(std::string& out) {
        const int lead = peek();
        int need = 0;
        std::uint32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF) need = 1, c = static_cast<std::uint32_t>(lead & 0x1F);
        else if (lead >= 0xE0 && lead <= 0xEF) need = 2, c = static_cast<std::uint32_t>(lead & 0x0F);
        else if (lead >= 0xF0 && lead <= 0xF4) need = 3, c = static_cast<std::uint32_t>(lead & 0x07);
        else return false;
        const std::size_t start = pos_++;
        for (int i = 0; i < need; ++i) {
            const int b = peek();
            if (b < 0 || (b & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | static_cast<std::uint32_t>(b & 0x3F);
            ++pos_;
        }
        constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (c < least[need] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        out.append(text_.substr(start, pos_ - start));
        return true;
    }
    bool string(std::string& out) {
        out.clear();
        if (!eat('"')) {
            return false;
        }
        for (;;) {
            const int c = peek();
            if (c < 0x20) {
                return false;  // the end of the text, or a raw control character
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
            const int e = peek();
            ++pos_;
            switch (e) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    std::uint32_t v = 0;
                    if (!hex4(v) || (v >= 0xDC00 && v <= 0xDFFF)) {
                        return false;
                    }
                    if (v >= 0xD800 && v <= 0xDBFF) {
                        std::uint32_t low = 0;
                        if (!eat('\\') || !eat('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                            return false;
                        }
                        v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                    }
                    putUtf8(out, v);
                    break;
                }
                default: return false;
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace kqv::fuzz
