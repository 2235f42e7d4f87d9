// The differences between two records as values, and their text and JSON
// renderings (diff, diff --json, dry runs).
#include "cli/record_compare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "cli/cli_settings.h"
#include "cli/cli_values.h"
#include "cli/json.h"
#include "fuzz/strict_json.h"

namespace kqv::test {
namespace {

using fuzz::JsonValue;
using Type = JsonValue::Type;

// A parsed value written back compactly, so that a whole document is
// checked against one expected text.
std::string compact(const JsonValue& v) {
    // Rebuilds text from the parsed tree without spaces, so only the content and member order of
    // changesJson's output are compared, never its layout.
    switch (v.type) {
        case Type::null: return "null";
        case Type::boolean: return v.boolean ? "true" : "false";
        // The cast drops any fraction; the expected texts here hold only whole numbers.
        case Type::number: return std::to_string(static_cast<long long>(v.number));
        case Type::string: return cli::jsonString(v.text);
        case Type::array:
        case Type::object: {
            const bool object = v.type == Type::object;
            std::string s = object ? "{" : "[";
            // An object keeps its names and items as parallel vectors, so names[i] pairs with
            // items[i].
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                s += i == 0 ? "" : ",";
                s += object ? cli::jsonString(v.names[i]) + ":" : "";
                s += compact(v.items[i]);
            }
            return s + (object ? "}" : "]");
        }
    }
    // Reached only if type holds a value outside the listed enumerators.
    return "";
}

// The changes as one parsed JSON object, compact.
std::string parsedJson(const cli::RecordChanges& c) {
    // changesJson yields the members without enclosing braces, so they are wrapped here to form
    // one object; a parse failure reports the text that failed.
    const std::string text = "{" + cli::changesJson(c) + "}";
    JsonValue v;
    EXPECT_TRUE(fuzz::StrictJson::parse(text, v)) << text;
    return compact(v);
}

// A sealed default record whose directory is C:\KQV\, the starting point every change below is
// measured against.
ConfigRecord base() {
    ConfigRecord r = defaultRecord;
    const char dir[] = "C:\\KQV\\";
    // sizeof counts the terminator, so 8 bytes are copied and the string ends inside the field;
    // the bytes after it keep their defaults.
    std::memcpy(&r.bytes[rec::installDir], dir, sizeof dir);
    // Resealing makes the checksum valid, so compareRecords reports no checksum change unless a
    // case alters the word itself.
    storeChecksum(r);
    return r;
}

void set(ConfigRecord& r, const char* name, const char* value) {
    std::string accepted;
    // findSetting is dereferenced unchecked, so name must be a known setting; on refusal the
    // message includes whatever storeValue wrote to accepted.
    ASSERT_TRUE(cli::storeValue(r, *cli::findSetting(name), value, accepted)) << name << accepted;
}

std::string shown(const ConfigRecord& r, const char* name) {
    // Gives the value text as show prints it, so expected diff lines are built from the records
    // rather than from fixed strings.
    return cli::showValue(r, *cli::findSetting(name));
}

// A value of a line as show prints it: decoded when it is a JSON string.
std::string lineValue(const std::string& text) {
    if (!text.starts_with('"')) {
        return text;
    }
    JsonValue v;
    EXPECT_TRUE(fuzz::StrictJson::parse(text, v) && v.type == Type::string) << text;
    return v.text;
}

TEST(RecordChanges, EqualRecordsGiveNone) {
    const ConfigRecord r = base();
    cli::RecordChanges c;
    // The same record on both sides, as a configuration file, leaves nothing to report in any of
    // the three parts.
    cli::compareRecords(&r, false, r, false, c);
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(cli::changesText(c), "");
    // An empty result still lists all three members: two empty arrays and a null checksum.
    EXPECT_EQ(parsedJson(c), R"({"settings":[],"checksum":null,"bytes":[]})");
}

// A checksum word as the text shows it.
std::string wordText(unsigned word) {
    // %04Xh needs six bytes with the terminator, e.g. 0x1234 gives 1234h; eight leave room for any
    // 16-bit word.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04Xh", word);
    return digits;
}

TEST(RecordChanges, EachKindOfChangeInTextAndJson) {
    const ConfigRecord a = base();
    // The sealed checksum of a, used to build expected words; sum ^ 0x0101 flips the lowest bit of
    // each byte, so that word always differs from sum.
    const unsigned sum = a.word(rec::checksum);
    // A copy with the border already changed, so the expected line takes both sides from shown
    // instead of fixed strings.
    ConfigRecord bordered = a;
    set(bordered, "colour.border", "1E");
    // One kind of change: how b is made from a, whether b is resealed afterwards, the kind of both
    // files, and the expected text and JSON.
    struct Case {
        const char* what;
        std::function<void(ConfigRecord&)> change;
        bool seal;      // the checksum stored after the change
        bool isConfig;  // both records
        std::string text;  // "..." at the end: a prefix
        std::string json;  // likewise
    };
    // In the second case setting one custom key makes other keys move from (none) too, which is
    // why its expectations are prefixes.
    const std::vector<Case> cases = {
        {"a colour", [](ConfigRecord& r) { set(r, "colour.border", "1E"); }, true, true,
         "colour.border: " + shown(a, "colour.border") + " -> " + shown(bordered, "colour.border") + "\n",
         R"({"settings":[{"name":"colour.border","a":2,"b":30}],"checksum":null,"bytes":[]})"},
        {"custom keys in one record", [](ConfigRecord& r) { set(r, "key.toggle-swapping", "F9"); }, true, true,
         "key.toggle-swapping: (none) -> F9\nkey.replay-command: (none) -> ...",
         R"({"settings":[{"name":"key.toggle-swapping","a":null,"b":"F9"},{"name":"key.replay-command","a":null,...)"},
        {"a free flag bit", [](ConfigRecord& r) { r.setByte(rec::flagsA, r.byte(rec::flagsA) ^ 0x08); }, true, true,
         "record bytes no setting shows differ at offsets 10\n",
         R"({"settings":[],"checksum":null,"bytes":[{"offset":10,"a":)" + std::to_string(a.byte(rec::flagsA)) +
             R"(,"b":)" + std::to_string(a.byte(rec::flagsA) ^ 0x08) + "}]}"},
        {"bytes after the directory's terminator",
         [](ConfigRecord& r) {
             // The expected offsets put installDir at 42: +10 and +11 give 52-53 and +40 gives 82.
             // All lie after the terminator of C:\KQV\, so no setting shows them, and adjacent
             // offsets are merged into one range.
             r.setByte(rec::installDir + 10, 0x41);
             r.setByte(rec::installDir + 11, 0xFF);
             r.setByte(rec::installDir + 40, 0x01);
         },
         true, true, "record bytes no setting shows differ at offsets 52-53, 82\n",
         R"({"settings":[],"checksum":null,"bytes":[{"offset":52,"a":0,"b":65},{"offset":53,"a":0,"b":255},)"
         R"({"offset":82,"a":0,"b":1}]})"},
        {"an executable's zeroed checksum", [](ConfigRecord& r) { r.setWord(rec::checksum, 0); }, false, false,
         "record checksum: valid -> unset\n",
         R"({"settings":[],"checksum":{"a":"valid","b":"unset","a_word":)" + std::to_string(sum) +
             R"(,"b_word":0},"bytes":[]})"},
        {"a wrong checksum word",
         [sum](ConfigRecord& r) { r.setWord(rec::checksum, static_cast<std::uint16_t>(sum ^ 0x0101)); }, false, true,
         "record checksum: valid -> mismatch (" + wordText(sum ^ 0x0101) + ")\n",
         R"({"settings":[],"checksum":{"a":"valid","b":"mismatch","a_word":)" + std::to_string(sum) +
             R"(,"b_word":)" + std::to_string(sum ^ 0x0101) + R"(},"bytes":[]})"},
        {"a value holding arrows",
         [](ConfigRecord& r) { std::memcpy(&r.bytes[rec::installDir], "-> C:\\A ->\\", 12); }, true, true,
         R"(directory: C:\KQV\ -> "-\u003e C:\\A -\u003e\\")" "\n",
         R"({"settings":[{"name":"directory","a":"C:\\KQV\\","b":"-> C:\\A ->\\"}],"checksum":null,"bytes":[]})"},
        {"an empty value", [](ConfigRecord& r) { r.setByte(rec::installDir, 0); }, true, true,
         R"(directory: C:\KQV\ -> "")" "\n", R"({"settings":[{"name":"directory","a":"C:\\KQV\\","b":""}],...)"},
        {"a value that reads as the mark of none",
         [](ConfigRecord& r) { std::memcpy(&r.bytes[rec::installDir], "(none)", 7); }, true, true,
         R"(directory: C:\KQV\ -> ")" "...",
         R"x({"settings":[{"name":"directory","a":"C:\\KQV\\","b":"(none)"}],"checksum":null,"bytes":[]})x"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from a fresh copy of a, so changes never accumulate between cases.
        ConfigRecord b = a;
        k.change(b);
        // Resealing keeps the checksum out of the report so only the intended change is seen;
        // cases that test the checksum leave the word as their change set it.
        if (k.seal) {
            storeChecksum(b);
        }
        cli::RecordChanges c;
        // isConfig is given for both sides; false treats the records as an executable's, where a
        // zeroed word reads as unset rather than mismatch.
        cli::compareRecords(&a, k.isConfig, b, k.isConfig, c);
        EXPECT_FALSE(c.empty());
        const std::string text = cli::changesText(c);
        const std::string json = parsedJson(c);
        for (const auto& [got, wanted] : {std::pair{text, k.text}, std::pair{json, k.json}}) {
            // An expected text ending in ... is a prefix: only the part before the three dots is
            // compared.
            if (wanted.ends_with("...")) {
                EXPECT_EQ(got.substr(0, wanted.size() - 3), wanted.substr(0, wanted.size() - 3));
            } else {
                EXPECT_EQ(got, wanted);
            }
        }
        // Every line of a setting splits at its one arrow into the values
        // as show prints them.
        std::size_t at = 0;
        // Setting lines come first in the text and in the order of c.settings; at walks the text
        // one line per setting.
        for (const cli::SettingChange& s : c.settings) {
            const std::size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            const std::size_t arrow = line.find(" -> ");
            ASSERT_TRUE(line.starts_with(s.setting->name + ": ") && arrow != std::string::npos) << line;
            EXPECT_EQ(line.find("->", arrow + 3), std::string::npos) << line;
            // The value before the arrow starts after the name and its colon and space, hence the
            // offset name.size() + 2.
            EXPECT_EQ(lineValue(line.substr(s.setting->name.size() + 2, arrow - s.setting->name.size() - 2)), s.a);
            EXPECT_EQ(lineValue(line.substr(arrow + 4)), s.b);
        }
    }
}

TEST(RecordChanges, TwoWrongChecksumWordsDiffer) {
    ConfigRecord a = base();
    ConfigRecord b = a;
    // Two executable records with different wrong words, 0x1234 and 0xABCD, which the JSON gives
    // in decimal as 4660 and 43981.
    a.setWord(rec::checksum, 0x1234);
    b.setWord(rec::checksum, 0xABCD);
    cli::RecordChanges c;
    cli::compareRecords(&a, false, b, false, c);
    EXPECT_EQ(cli::changesText(c), "record checksum: mismatch (1234h) -> mismatch (ABCDh)\n");
    EXPECT_EQ(parsedJson(c),
              R"({"settings":[],"checksum":{"a":"mismatch","b":"mismatch","a_word":4660,"b_word":43981},"bytes":[]})");
    // With equal wrong words the records match; c is reused, so this relies on compareRecords
    // replacing its earlier contents.
    b.setWord(rec::checksum, 0x1234);
    cli::compareRecords(&a, false, b, false, c);
    EXPECT_TRUE(c.empty());
}

TEST(RecordChanges, ATargetWithoutARecordChangesFromNone) {
    ConfigRecord b = base();
    set(b, "key.toggle-swapping", "F9");
    cli::RecordChanges c;
    // A null source stands for a target that had no record: every named setting is listed as
    // changing from none, and no checksum or byte difference is reported.
    cli::compareRecords(nullptr, false, b, true, c);
    ASSERT_EQ(c.settings.size(), cli::namedSettings().size());
    EXPECT_FALSE(c.checksumDiffers);
    EXPECT_TRUE(c.bytes.empty());
    // keyboard-keeper is the first named setting, so both renderings start with it.
    EXPECT_TRUE(cli::changesText(c).starts_with("keyboard-keeper: (none) -> None\n"));
    EXPECT_TRUE(parsedJson(c).starts_with(R"({"settings":[{"name":"keyboard-keeper","a":null,"b":"None"},)"));
    EXPECT_TRUE(parsedJson(c).ends_with(R"(],"checksum":null,"bytes":[]})"));
}

}  // namespace
}  // namespace kqv::test
