/*
 * Builds the JSON that show --json prints for a record, and the catalogue of every setting.
 * settingJson turns one setting of a record into a typed JSON value. recordDocument puts the
 * record's bytes and every entry of namedSettings into one line. settingCatalogue builds each
 * setting's entry from its kind, what it accepts, and its default, which is settingJson read from
 * defaultRecord. Both documents start with documentFormat.
 */
#include "cli/record_json.h"

#include "cli/cli_settings.h"
#include "cli/cli_values.h"
#include "cli/json.h"
#include "cli/record_compare.h"
#include "core/text/hex_digits.h"

namespace kqv::cli {

// Numbers come straight from the record's bytes; a colour's byte is found by adding the setting's
// index to rec::colours.
std::string settingJson(const ConfigRecord& r, const NamedSetting& s) {
    switch (s.kind) {
        case Kind::irqBase:
            return std::to_string(r.byte(rec::picIrqBase));
        case Kind::colour:
            return std::to_string(r.byte(rec::colours + s.index));
        case Kind::breakKeyBytes: {
            // The shift byte comes first, then every one of the breakKeyCodeSize code bytes, even
            // zeros. That is the same 1 + breakKeyCodeSize count that acceptedJson reports.
            std::string list = "[" + std::to_string(r.byte(rec::breakKeyShift));
            for (std::size_t i = 0; i < rec::breakKeyCodeSize; ++i) {
                list += ", " + std::to_string(r.byte(rec::breakKeyCode + i));
            }
            return list + "]";
        }
        case Kind::commandKey:
            // A key.* member is always present; it holds null when the record has no custom keys,
            // rather than a shown label.
            return hasCustomKeys(r) ? jsonString(showValue(r, s)) : "null";
        case Kind::directory:
            // Its exact text: a string needs no quotes to keep its blanks.
            return jsonString(directoryText(r));
        // Options, key sets and the break key are strings holding the text that show prints.
        default:
            return jsonString(showValue(r, s));
    }
}

namespace {

// Options and key sets share one kind name. The empty string is reached only for a value outside
// the listed enumerators.
const char* kindName(Kind k) {
    switch (k) {
        case Kind::option:
        case Kind::keySet: return "option";
        case Kind::irqBase: return "number";
        case Kind::colour: return "colour";
        case Kind::breakKey: return "break key";
        case Kind::breakKeyBytes: return "bytes";
        case Kind::commandKey: return "key";
        case Kind::directory: return "directory";
    }
    return "";
}

// An empty list gives "[]"; a separator goes before every element but the first.
std::string stringArray(const std::vector<std::string>& values) {
    std::string list = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        list += (i == 0 ? "" : ", ") + jsonString(values[i]);
    }
    return list + "]";
}

// What a setting accepts, as members after its kind.
std::string acceptedJson(const NamedSetting& s) {
    switch (s.kind) {
        case Kind::irqBase:
            return "\"min\": " + std::to_string(lowestIrqBase) + ", \"max\": " + std::to_string(highestIrqBase);
        case Kind::colour:
            return "\"min\": 0, \"max\": 255";
        case Kind::breakKeyBytes:
            return "\"count\": " + std::to_string(1 + rec::breakKeyCodeSize) + ", \"min\": 0, \"max\": 255";
        case Kind::directory:
            return "\"max_length\": " + std::to_string(longestInstallDir);
        default:
            // Settings with named values list the names that valueNames gives.
            return "\"values\": " + stringArray(valueNames(s));
    }
}

}  // namespace

std::string recordDocument(std::string_view file, const ConfigRecord& r, bool isConfig,
                           std::optional<std::uint32_t> offset) {
    // Each record byte takes two hex digits, so byte i fills characters 2i and 2i+1. For example,
    // byte 3 fills characters 6 and 7.
    std::string bytes(2 * recordSize, '0');
    for (std::size_t i = 0; i < recordSize; ++i) {
        writeHexDigits(r.bytes[i], 2, &bytes[2 * i]);
    }
    std::string text = "{\"format\": " + std::to_string(documentFormat) + ", \"file\": " + jsonString(file) +
                       ", \"kind\": " + (isConfig ? "\"configuration\"" : "\"executable\"") +
                       ", \"offset\": " + (offset ? std::to_string(*offset) : "null") + ", \"checksum\": \"" +
                       checksumName(checksumOf(r, isConfig)) + "\", \"record\": \"" + bytes +
                       "\", \"settings\": {";
    bool first = true;
    for (const NamedSetting& s : namedSettings()) {
        text += (first ? "" : ", ") + jsonString(s.name) + ": " + settingJson(r, s);
        first = false;
    }
    // The first brace closes settings and the second the document. The newline ends the single
    // line the document takes.
    return text + "}}\n";
}

std::string settingCatalogue() {
    std::string text = "{\"format\": " + std::to_string(documentFormat) + ", \"settings\": [";
    bool first = true;
    for (const NamedSetting& s : namedSettings()) {
        // The ",\n " separator keeps each entry on its own line, which the shell completion
        // depends on.
        text += std::string(first ? "" : ",\n ") + "{\"name\": " + jsonString(s.name) + ", \"kind\": \"" +
                kindName(s.kind) + "\", " + acceptedJson(s) + ", \"default\": " + settingJson(defaultRecord, s) +
                ", \"syntax\": " + jsonString(valueSyntax(s)) + "}";
        first = false;
    }
    return text + "]}\n";
}

}  // namespace kqv::cli
