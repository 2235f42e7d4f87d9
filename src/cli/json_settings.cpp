#include "cli/json_settings.h"

#include <algorithm>

#include "cli/cli_settings.h"
#include "cli/json_reader.h"
#include "cli/quoted_name.h"
#include "cli/record_json.h"
#include "core/text/hex_digits.h"

namespace kqv::cli {

namespace {

using Assignments = std::vector<std::pair<const NamedSetting*, std::string>>;
using Type = JsonValue::Type;

// The members of the document that describe its source, not the settings.
constexpr std::string_view sourceMembers[] = {"file", "kind", "offset", "checksum", "record"};

bool isSourceMember(std::string_view name) {
    return std::find(std::begin(sourceMembers), std::end(sourceMembers), name) != std::end(sourceMembers);
}

bool isByte(const JsonValue& v) { return v.type == Type::number && v.integer && v.number >= 0 && v.number <= 255; }

// A byte as storeValue takes it back: "0x" and two upper-case hex digits.
std::string byteText(const JsonValue& v) {
    std::string text = "0x00";
    writeHexDigits(static_cast<std::uint16_t>(v.number), 2, &text[2]);
    return text;
}

// Whether names[i] is one of the names before it. Only known names get
// this far, so that a long list of unknown ones costs no quadratic time.
bool givenBefore(const std::vector<std::string>& names, std::size_t i) {
    const auto at = names.begin() + static_cast<std::ptrdiff_t>(i);
    return std::find(names.begin(), at, names[i]) != at;
}

enum class Taken { assignment, nothing, wrong };

// The text storeValue takes for v as the value of s; nothing for a key.*
// of null; wrong, with expected saying what fits, for a value of the wrong
// type or out of range.
Taken valueText(const NamedSetting& s, const JsonValue& v, std::string& text, const char*& expected) {
    switch (s.kind) {
        case Kind::colour:
        case Kind::irqBase:
            expected = "an integer 0 to 255";
            if (!isByte(v)) {
                return Taken::wrong;
            }
            text = byteText(v);
            return Taken::assignment;
        case Kind::breakKeyBytes:
            expected = "an array of 1 to 8 integers 0 to 255";
            if (v.type != Type::array || v.items.empty() || v.items.size() > 8 ||
                !std::all_of(v.items.begin(), v.items.end(), isByte)) {
                return Taken::wrong;
            }
            text.clear();
            for (const JsonValue& b : v.items) {
                text += (text.empty() ? "" : " ") + byteText(b);
            }
            return Taken::assignment;
        case Kind::commandKey:
            expected = "a key name (a string) or null";
            if (v.type == Type::null) {
                return Taken::nothing;
            }
            break;
        case Kind::directory:
            expected = "a string";
            if (v.type != Type::string) {
                return Taken::wrong;
            }
            text = '"' + v.text + '"';
            return Taken::assignment;
        default:
            expected = "a string";
            break;
    }
    if (v.type != Type::string) {
        return Taken::wrong;
    }
    text = v.text;
    return Taken::assignment;
}

bool fromSettings(const JsonValue& settings, Assignments& assignments, std::string& problem) {
    for (std::size_t i = 0; i < settings.names.size(); ++i) {
        const NamedSetting* s = findSetting(settings.names[i]);
        if (s == nullptr) {
            problem = "no setting called '" + escapedText(settings.names[i]) + "'";
            return false;
        }
        if (givenBefore(settings.names, i)) {
            problem = s->name + " is given more than once";
            return false;
        }
        std::string text;
        const char* expected = "";
        switch (valueText(*s, settings.items[i], text, expected)) {
            case Taken::assignment: assignments.emplace_back(s, std::move(text)); break;
            case Taken::nothing: break;
            case Taken::wrong: problem = s->name + ": expected " + expected; return false;
        }
    }
    return true;
}

// The settings of the document, or of the object when it is the settings
// alone; nullptr, with problem, when a member of the document is refused.
const JsonValue* settingsOf(const JsonValue& doc, std::string& problem) {
    const JsonValue* settings = doc.member("settings");
    if (settings == nullptr) {
        // Members of the document without its settings: not the settings
        // alone either.
        for (const std::string& name : doc.names) {
            if (name == "format" || isSourceMember(name)) {
                problem = "the document has no settings member";
                return nullptr;
            }
        }
        return &doc;
    }
    for (std::size_t i = 0; i < doc.names.size(); ++i) {
        const std::string& name = doc.names[i];
        const JsonValue& v = doc.items[i];
        if (name != "format" && name != "settings" && !isSourceMember(name)) {
            problem = "unknown member '" + escapedText(name) + "' in the document";
            return nullptr;
        }
        if (givenBefore(doc.names, i)) {
            problem = "member '" + name + "' is given more than once";
            return nullptr;
        }
        if (name == "format") {
            if (v.type != Type::number) {
                problem = "format: expected the number " + std::to_string(documentFormat);
                return nullptr;
            }
            if (!v.integer || v.number != documentFormat) {
                // A literal of any length, shortened for the message.
                const std::string shown = v.text.size() > 24 ? v.text.substr(0, 24) + "..." : v.text;
                problem = "format " + shown + " is not the known " + std::to_string(documentFormat);
                return nullptr;
            }
        } else if (name == "settings" && v.type != Type::object) {
            problem = "settings: expected an object of setting names and values";
            return nullptr;
        }
    }
    return settings;
}

}  // namespace

bool settingsFromJson(std::string_view text, Assignments& assignments, std::string& problem) {
    assignments.clear();
    problem.clear();
    JsonValue doc;
    JsonError error;
    if (!JsonReader::parse(text, doc, &error)) {
        problem = "not valid JSON: " + std::string(error.reason) + " at line " + std::to_string(error.line) +
                  ", column " + std::to_string(error.column);
        return false;
    }
    if (doc.type != Type::object) {
        problem = "expected a JSON object: the document show --json prints, or its settings";
        return false;
    }
    const JsonValue* settings = settingsOf(doc, problem);
    if (settings == nullptr || !fromSettings(*settings, assignments, problem)) {
        assignments.clear();
        return false;
    }
    return true;
}

}  // namespace kqv::cli
