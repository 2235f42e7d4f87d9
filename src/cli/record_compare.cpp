/*
 * Compares two configuration records setting by setting and byte by byte, and formats the result
 * as text lines or as JSON members. compareRecords fills a RecordChanges with three things: the
 * settings whose shown values differ, each side's checksum state, and the offsets whose differing
 * bits no setting shows. changesText and changesJson then read only that structure. When there is
 * no first record, every shown setting is listed against "(none)", and the checksum and byte lists
 * are left empty.
 */
#include "cli/record_compare.h"

#include <string_view>

#include "cli/cli_settings.h"
#include "cli/cli_values.h"
#include "cli/json.h"
#include "cli/record_json.h"
#include "core/text/hex_digits.h"

namespace kqv::cli {

// key.* settings are left out when the record holds no custom keys.
SettingList settingsOf(const ConfigRecord& r) {
    SettingList list;
    const bool keys = hasCustomKeys(r);
    for (const NamedSetting& s : namedSettings()) {
        if (s.kind != Kind::commandKey || keys) {
            list.emplace_back(s.name, showValue(r, s));
        }
    }
    return list;
}

// A stored word equal to the computed sum is valid. A stored zero counts as unset only for a
// record that is not a config: a zero word with a sum of 0x1234 is unset there, but a mismatch for
// a config.
Checksum checksumOf(const ConfigRecord& r, bool isConfig) {
    if (recordChecksum(r) == r.word(rec::checksum)) {
        return Checksum::valid;
    }
    return !isConfig && r.word(rec::checksum) == 0 ? Checksum::unset : Checksum::mismatch;
}

const char* checksumName(Checksum c) {
    switch (c) {
        case Checksum::valid: return "valid";
        case Checksum::unset: return "unset";
        case Checksum::mismatch: return "mismatch";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

namespace {

constexpr char noValue[] = "(none)";

// The position of the directory's terminator, or the field's size when it
// has none.
std::size_t directoryEnd(const ConfigRecord& r) {
    // For a directory of four characters followed by a zero byte, this gives 4; a field with no
    // zero byte gives installDirSize.
    std::size_t i = 0;
    while (i < rec::installDirSize && r.byte(rec::installDir + i) != 0) {
        ++i;
    }
    return i;
}

// The bits of the byte at offset that no setting shows in either record;
// none of the checksum word's.
std::uint8_t hiddenBits(std::size_t offset, const ConfigRecord& a, const ConfigRecord& b) {
    // The byte at field takes the low 8 bits of the free mask, and the byte after it takes the
    // high 8 bits.
    auto ofWord = [offset](std::size_t field, std::uint16_t free) {
        return static_cast<std::uint8_t>(offset == field ? free & 0xFF : free >> 8);
    };
    if (offset < rec::signatureSize || offset == rec::version || offset == rec::version + 1) {
        return 0xFF;
    }
    if (offset == rec::flagsA || offset == rec::flagsA + 1) {
        return ofWord(rec::flagsA, rec::flagsAFree);
    }
    if (offset == rec::flagsB || offset == rec::flagsB + 1) {
        return ofWord(rec::flagsB, rec::flagsBFree);
    }
    if (offset >= rec::installDir && offset < rec::installDir + rec::installDirSize) {
        const std::size_t i = offset - rec::installDir;
        // A directory byte is hidden only when it lies past both terminators. If the directories
        // end at 3 and 5, only bytes from index 6 onward are hidden; a difference before that
        // shows through the directory setting.
        return i > directoryEnd(a) && i > directoryEnd(b) ? 0xFF : 0;
    }
    if (offset >= rec::customKeys) {
        // If either record has custom keys, the key.* settings show these bytes, so none of them
        // are hidden.
        return !hasCustomKeys(a) && !hasCustomKeys(b) ? 0xFF : 0;
    }
    return 0;
}

// The value as show prints it, "(none)" for a key.* of a record without
// custom keys.
std::string shownValue(const ConfigRecord& r, const NamedSetting& s) {
    // Giving "(none)" here means a record that gains or loses custom keys compares unequal on
    // every key.*.
    return s.kind == Kind::commandKey && !hasCustomKeys(r) ? std::string(noValue) : showValue(r, s);
}

bool startsOrEndsBlank(std::string_view v) {
    constexpr std::string_view noBreakSpace = "\xC2\xA0";
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // Callers must pass a non-empty value. lineValue ensures this by testing empty() before
    // calling.
    return blank(v.front()) || blank(v.back()) || v.starts_with(noBreakSpace) || v.ends_with(noBreakSpace);
}

bool hasControl(std::string_view v) {
    for (const char c : v) {
        const auto b = static_cast<unsigned char>(c);
        // Only single control bytes are caught here; C1 controls, which are two bytes in UTF-8,
        // pass through.
        if (b < 0x20 || b == 0x7F) {
            return true;
        }
    }
    return false;
}

// A value of a line of changesText: as it stands, or as a JSON string
// whose '>' are escaped when it could be misread (see the header). absent:
// v is the mark of no value, which stands as it is.
std::string lineValue(const std::string& v, bool absent) {
    if (absent) {
        return v;
    }
    // A value is quoted when it could be misread as another value: empty, the literal "(none)",
    // starting with a quote, blank at either edge, holding control bytes, or containing the "->"
    // separator.
    const bool quote = v.empty() || v == noValue || v.front() == '"' || startsOrEndsBlank(v) ||
                       hasControl(v) || v.find("->") != std::string::npos;
    if (!quote) {
        return v;
    }
    std::string quoted;
    for (const char c : jsonString(v)) {
        if (c == '>') {
            quoted += "\\u003e";
        } else {
            quoted.push_back(c);
        }
    }
    return quoted;
}

std::string checksumText(Checksum state, std::uint16_t word) {
    std::string text = checksumName(state);
    if (state == Checksum::mismatch) {
        char digits[4];
        writeHexDigits(word, 4, digits);
        // The digits are appended by count, so no terminator is needed; a stored word 0x1234 gives
        // "mismatch (1234h)".
        text.append(" (").append(digits, sizeof digits).append("h)");
    }
    return text;
}

// The lines of c; values quoted where they could be misread.
std::string lines(const RecordChanges& c) {
    std::string text;
    for (const SettingChange& s : c.settings) {
        // A side whose JSON form is null holds the no-value mark, which is printed bare instead of
        // quoted.
        const std::string a = lineValue(s.a, s.aJson == "null");
        const std::string b = lineValue(s.b, s.bJson == "null");
        text += s.setting->name + ": " + a + " -> " + b + "\n";
    }
    if (c.checksumDiffers) {
        text += "record checksum: " + checksumText(c.checksumA, c.checksumWordA) + " -> " +
                checksumText(c.checksumB, c.checksumWordB) + "\n";
    }
    // Runs of offsets, as "11, 75-105".
    std::string offsets;
    for (std::size_t i = 0; i < c.bytes.size();) {
        std::size_t last = i;
        // Consecutive offsets fold into runs, so 11 and 75 through 105 give "11, 75-105". This
        // relies on bytes being in ascending order, as compareRecords scans them.
        while (last + 1 < c.bytes.size() && c.bytes[last + 1].offset == c.bytes[last].offset + 1) {
            ++last;
        }
        offsets += (offsets.empty() ? "" : ", ") + std::to_string(c.bytes[i].offset);
        if (last > i) {
            offsets += "-" + std::to_string(c.bytes[last].offset);
        }
        i = last + 1;
    }
    if (!offsets.empty()) {
        text += "record bytes no setting shows differ at offsets " + offsets + "\n";
    }
    return text;
}

}  // namespace

void compareRecords(const ConfigRecord* a, bool aIsConfig, const ConfigRecord& b, bool bIsConfig,
                    RecordChanges& into) {
    // Resetting first keeps nothing from an earlier comparison in a reused structure.
    into = RecordChanges{};
    const bool bKeys = hasCustomKeys(b);
    if (a == nullptr) {
        for (const NamedSetting& s : namedSettings()) {
            if (s.kind != Kind::commandKey || bKeys) {
                into.settings.push_back({&s, noValue, showValue(b, s), "null", settingJson(b, s)});
            }
        }
        return;
    }
    for (const NamedSetting& s : namedSettings()) {
        std::string va = shownValue(*a, s);
        std::string vb = shownValue(b, s);
        if (va != vb) {
            into.settings.push_back({&s, std::move(va), std::move(vb), settingJson(*a, s), settingJson(b, s)});
        }
    }
    into.checksumA = checksumOf(*a, aIsConfig);
    into.checksumB = checksumOf(b, bIsConfig);
    into.checksumWordA = a->word(rec::checksum);
    into.checksumWordB = b.word(rec::checksum);
    // The checksum is reported when the two states differ, or when both are mismatches with
    // different stored words.
    into.checksumDiffers = into.checksumA != into.checksumB ||
                           (into.checksumA == Checksum::mismatch && into.checksumWordA != into.checksumWordB);
    for (std::size_t i = 0; i < recordSize; ++i) {
        // The bits that differ are masked by the hidden bits. If a flag byte goes from 0x05 to
        // 0x07 and only 0xF0 is hidden, then 0x02 & 0xF0 is 0 and the byte is not listed.
        if (((a->byte(i) ^ b.byte(i)) & hiddenBits(i, *a, b)) != 0) {
            into.bytes.push_back({i, a->byte(i), b.byte(i)});
        }
    }
}

std::string changesText(const RecordChanges& c) {
    return lines(c);
}

std::string changesJson(const RecordChanges& c) {
    // Produces the members only, without surrounding braces, for a caller to place inside a larger
    // object. The checksum member is null when it does not differ.
    std::string text = "\"settings\": [";
    for (std::size_t i = 0; i < c.settings.size(); ++i) {
        const SettingChange& s = c.settings[i];
        text += std::string(i == 0 ? "" : ", ") + "{\"name\": " + jsonString(s.setting->name) +
                ", \"a\": " + s.aJson + ", \"b\": " + s.bJson + "}";
    }
    text += "], \"checksum\": ";
    if (c.checksumDiffers) {
        text += std::string("{\"a\": \"") + checksumName(c.checksumA) + "\", \"b\": \"" + checksumName(c.checksumB) +
                "\", \"a_word\": " + std::to_string(c.checksumWordA) +
                ", \"b_word\": " + std::to_string(c.checksumWordB) + "}";
    } else {
        text += "null";
    }
    text += ", \"bytes\": [";
    for (std::size_t i = 0; i < c.bytes.size(); ++i) {
        const ByteChange& d = c.bytes[i];
        text += std::string(i == 0 ? "" : ", ") + "{\"offset\": " + std::to_string(d.offset) +
                ", \"a\": " + std::to_string(d.a) + ", \"b\": " + std::to_string(d.b) + "}";
    }
    return text + "]";
}

}  // namespace kqv::cli
