#pragma once
// A small strict JSON reader (RFC 8259): any value, strings as UTF-8 with
// every escape decoded, nothing accepted that the grammar does not allow
// (raw control characters, bad escapes, lone surrogates, malformed UTF-8,
// trailing commas, text after the value), and no more than jsonDepthLimit
// arrays and objects one inside another, so that hostile input cannot
// exhaust the stack. Standard library only.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kqv::cli {

// The most arrays and objects one inside another that the reader takes.
constexpr int jsonDepthLimit = 64;

// A parsed JSON value. An array's elements, or an object's member values,
// are items, in order; an object's member names are names, item by item
// (a name given twice is kept twice: the reader judges no meaning).
struct JsonValue {
    enum class Type { null, boolean, number, string, array, object };
    Type type = Type::null;
    bool boolean = false;
    // A number's value, as near as a double holds it (an infinity past the
    // double's range).
    double number = 0;
    // A number written as an integer: digits alone, after an optional minus
    // sign, with no fraction and no exponent ("23", not "23.0" or "2.3e1").
    bool integer = false;
    // A string's text, decoded; a number's literal as written.
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::string> names;

    // The first member called name, or nullptr.
    const JsonValue* member(std::string_view name) const;
};

// Where and why the text is no JSON.
struct JsonError {
    std::size_t offset = 0;  // of the byte the reader stopped at, from 0
    std::size_t line = 1;    // from 1
    std::size_t column = 1;  // in bytes, from 1
    const char* reason = "";  // "unexpected character", "malformed UTF-8", ...
};

class JsonReader {
public:
    // Parses text, exactly one JSON value (blanks around it allowed), into
    // into; false on bad JSON, with error (when given) saying where and why.
    static bool parse(std::string_view text, JsonValue& into, JsonError* error = nullptr);

    // True when text is exactly one JSON value.
    static bool valid(std::string_view text);
};

}  // namespace kqv::cli
