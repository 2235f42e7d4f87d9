// Settings read from JSON for `set FILE -`: the document show --json prints
// or its settings alone, each value as the text storeValue takes; and the
// strictness of the JSON reader beneath.
#include <cmath>
#include <cstring>

#include "cli/cli_settings.h"
#include "cli/cli_values.h"
#include "cli/json_reader.h"
#include "cli/json_settings.h"
#include "support/cli_fixture.h"

namespace kqv::test {
namespace {

using cli::JsonReader;
using cli::JsonValue;
using Type = JsonValue::Type;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The assignments of text as NAME, VALUE pairs; problem when refused.
bool convert(const std::string& text, Pairs& pairs, std::string& problem) {
    // settingsFromJson gives pointers to settings paired with the text for storeValue. convert
    // turns each pointer into its name, so the cases can compare plain strings.
    std::vector<std::pair<const cli::NamedSetting*, std::string>> assignments;
    const bool ok = cli::settingsFromJson(text, assignments, problem);
    // Cleared, and then filled from whatever settingsFromJson left, so a refused case must have
    // left assignments empty for pairs to be empty.
    pairs.clear();
    for (const auto& [s, value] : assignments) {
        pairs.emplace_back(s->name, value);
    }
    return ok;
}

// n arrays one inside another, around the value.
std::string nested(int n, const std::string& value = "") {
    // For example, nested(3, "x") gives "[[[x]]]", and nested(2) gives "[[]]".
    return std::string(static_cast<std::size_t>(n), '[') + value + std::string(static_cast<std::size_t>(n), ']');
}

TEST(JsonInputTest, DocumentsGiveTheirAssignmentsOrOneProblem) {
    struct Case {
        std::string text;
        Pairs assignments;  // when accepted
        std::string problem;  // when refused
    };
    // The members show --json prints about the file. The first case shows they are accepted and
    // ignored alongside format and settings.
    const std::string source = R"("file": "A.CFG", "kind": "configuration", "offset": null, "checksum": "valid", )"
                               R"("record": "4B51")";
    // An accepted case lists its assignments in document order; a refused case gives its one
    // problem. Integers become two-digit upper-case hex, so 31 gives "0x1F" and 216 gives "0xD8".
    // Arrays become those values joined by spaces, such as "0x01 0x46 0x00". Strings are passed on
    // as decoded, and the directory is wrapped in quotes. A refused format number is echoed as
    // written, cut to 30 characters followed by "...". Control characters in an unknown name are
    // shown as escapes such as \e and \a.
    const Case cases[] = {
        // The whole document, its source members ignored whatever they hold.
        {R"({"format": 1, )" + source + R"(, "settings": {"colour.border": 31, "key-definitions": "Microsoft"}})",
         {{"colour.border", "0x1F"}, {"key-definitions", "Microsoft"}}, ""},
        {R"({"settings": {"default-radix": "16"}, "offset": 5000, "kind": 7, "format": 1})",
         {{"default-radix", "16"}}, ""},
        // Without format: the document as a later format might leave it out.
        {R"({"settings": {"colour.border": 0}})", {{"colour.border", "0x00"}}, ""},
        // The settings alone, in the order given.
        {R"({"pic-keeper-irq-base": 216, "break-key-bytes": [1, 70, 0], "key.run": "F5", "colour.normal-text": 7})",
         {{"pic-keeper-irq-base", "0xD8"}, {"break-key-bytes", "0x01 0x46 0x00"}, {"key.run", "F5"},
          {"colour.normal-text", "0x07"}},
         ""},
        {R"({"break-key-bytes": [255, 0, 0, 0, 0, 0, 0, 171], "pic-keeper-irq-base": 0})",
         {{"break-key-bytes", "0xFF 0x00 0x00 0x00 0x00 0x00 0x00 0xAB"}, {"pic-keeper-irq-base", "0x00"}}, ""},
        {"{}", {}, ""},
        {" \r\n\t{\"colour.border\": 2}\n\n", {{"colour.border", "0x02"}}, ""},
        // Strings as they are, blanks and all; a key of null is no
        // assignment (the record holds no custom keys).
        {R"({"break-key": " Ctrl+Break ", "key.run": null, "key.trace": null})", {{"break-key", " Ctrl+Break "}}, ""},
        {R"({"key.run": null})", {}, ""},
        // The directory in quotes, which storeValue takes literally.
        {R"({"directory": " C:\\KQV\\"})", {{"directory", "\" C:\\KQV\\\""}}, ""},
        {R"({"directory": ""})", {{"directory", "\"\""}}, ""},
        {"{\"directory\": \"C:\\\\\xC3\xA9T\xC3\xA9\"}", {{"directory", "\"C:\\\xC3\xA9T\xC3\xA9\""}}, ""},
        // A member the document does not have.
        {R"({"format": 1, "settings": {}, "comment": "x"})", {}, "unknown member 'comment' in the document"},
        {R"({"settings": {}, "colour.border": 1})", {}, "unknown member 'colour.border' in the document"},
        {"{\"settings\": {}, \"\\u001b]0;x\\u0007\": 1}", {}, "unknown member '\\e]0;x\\a' in the document"},
        {R"({"format": 1, "file": "A.CFG"})", {}, "the document has no settings member"},
        {R"({"settings": {}, "settings": {}})", {}, "member 'settings' is given more than once"},
        {R"({"settings": [], "format": 1})", {}, "settings: expected an object of setting names and values"},
        // Another format.
        {R"({"format": 2, "settings": {}})", {}, "format 2 is not the known 1"},
        {R"({"format": 1.0, "settings": {}})", {}, "format 1.0 is not the known 1"},
        {R"({"format": 1e0, "settings": {}})", {}, "format 1e0 is not the known 1"},
        {R"({"format": "1", "settings": {}})", {}, "format: expected the number 1"},
        {R"({"format": 100000000000000000000000000000000, "settings": {}})", {},
         "format 100000000000000000000000... is not the known 1"},
        // Names that are no setting, or given twice.
        {R"({"colour.bored": 1})", {}, "no setting called 'colour.bored'"},
        {R"({"colour.border": 1, "Colour.Border": 1})", {}, "no setting called 'Colour.Border'"},
        {R"({"colour.border": 1, "default-radix": "10", "colour.border": 2})", {},
         "colour.border is given more than once"},
        {R"({"format": 1, "settings": {"key.run": null, "key.run": "F5"}})", {}, "key.run is given more than once"},
        // Values of the wrong type.
        {R"({"colour.border": "1F"})", {}, "colour.border: expected an integer 0 to 255"},
        {R"({"colour.border": null})", {}, "colour.border: expected an integer 0 to 255"},
        {R"({"colour.border": [31]})", {}, "colour.border: expected an integer 0 to 255"},
        {R"({"pic-keeper-irq-base": "D8"})", {}, "pic-keeper-irq-base: expected an integer 0 to 255"},
        {R"({"break-key-bytes": "01 46"})", {}, "break-key-bytes: expected an array of 1 to 8 integers 0 to 255"},
        {R"({"break-key-bytes": []})", {}, "break-key-bytes: expected an array of 1 to 8 integers 0 to 255"},
        {R"({"break-key-bytes": [1, 2, 3, 4, 5, 6, 7, 8, 9]})", {},
         "break-key-bytes: expected an array of 1 to 8 integers 0 to 255"},
        {R"({"break-key-bytes": [1, "46"]})", {}, "break-key-bytes: expected an array of 1 to 8 integers 0 to 255"},
        {R"({"break-key-bytes": [1, 256]})", {}, "break-key-bytes: expected an array of 1 to 8 integers 0 to 255"},
        {R"({"key.run": 63})", {}, "key.run: expected a key name (a string) or null"},
        {R"({"directory": null})", {}, "directory: expected a string"},
        {R"({"default-radix": 16})", {}, "default-radix: expected a string"},
        {R"({"switch-dos-pid": false})", {}, "switch-dos-pid: expected a string"},
        {R"({"break-key": null})", {}, "break-key: expected a string"},
        // Out of range.
        {R"({"colour.border": 256})", {}, "colour.border: expected an integer 0 to 255"},
        {R"({"colour.border": -1})", {}, "colour.border: expected an integer 0 to 255"},
        {R"({"pic-keeper-irq-base": 1e400})", {}, "pic-keeper-irq-base: expected an integer 0 to 255"},
        {R"({"colour.border": 99999999999999999999999})", {}, "colour.border: expected an integer 0 to 255"},
        // Not integers, though they equal one.
        {R"({"colour.border": 23.5})", {}, "colour.border: expected an integer 0 to 255"},
        {R"({"colour.border": 2.3e1})", {}, "colour.border: expected an integer 0 to 255"},
        {R"({"colour.border": 23.0})", {}, "colour.border: expected an integer 0 to 255"},
        {R"({"break-key-bytes": [1, 7E1]})", {}, "break-key-bytes: expected an array of 1 to 8 integers 0 to 255"},
        // An earlier problem is the one told; nothing is assigned.
        {R"({"colour.border": 1, "colour.normal-text": 300, "nothing": 1})", {},
         "colour.normal-text: expected an integer 0 to 255"},
        // Not JSON, or not strictly.
        {"{\"colour.border\": 1} x", {}, "not valid JSON: text after the JSON value at line 1, column 22"},
        {"{\"colour.border\": 1}\n{\"colour.border\": 2}", {},
         "not valid JSON: text after the JSON value at line 2, column 1"},
        {"{\"colour.border\": 1,}", {}, "not valid JSON: unexpected character at line 1, column 21"},
        {"{\"colour.border\": 01}", {}, "not valid JSON: unexpected character at line 1, column 20"},
        {"{\"colour.border\": 1", {}, "not valid JSON: unexpected end of text at line 1, column 20"},
        {"{'colour.border': 1}", {}, "not valid JSON: unexpected character at line 1, column 2"},
        {"{\"break-key\": \"Ctrl+\xff\"}", {}, "not valid JSON: malformed UTF-8 at line 1, column 21"},
        {"{\"break-key\": \"Ctrl+\xC0\xAF\"}", {}, "not valid JSON: malformed UTF-8 at line 1, column 21"},
        {"{\"break-key\": \"\\ud800\"}", {}, "not valid JSON: a lone surrogate at line 1, column 16"},
        {"{\"break-key\": \"\\x41\"}", {}, "not valid JSON: a bad escape at line 1, column 16"},
        {"{\"break-key\": \"a\tb\"}", {}, "not valid JSON: a control character in a string at line 1, column 17"},
        {"{\"x\": " + nested(64) + "}", {},
         "not valid JSON: arrays and objects nested too deeply at line 1, column 70"},
        {"{\"x\": " + nested(100000) + "}", {},
         "not valid JSON: arrays and objects nested too deeply at line 1, column 70"},
        // Nested as deeply as the reader allows: JSON, but no setting.
        {"{\"x\": " + nested(63) + "}", {}, "no setting called 'x'"},
        {"[]", {}, "expected a JSON object: the document show --json prints, or its settings"},
    };
    // problem starts as "(left over)", so an accepted case proves that convert cleared it. A
    // refused case must also leave no assignments, even when earlier members were valid.
    for (const Case& c : cases) {
        // Only the first 200 characters, since nested(100000) would otherwise flood the trace.
        SCOPED_TRACE(c.text.substr(0, 200));
        Pairs pairs;
        std::string problem = "(left over)";
        const bool ok = convert(c.text, pairs, problem);
        if (c.problem.empty()) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(problem, "");
            EXPECT_EQ(pairs, c.assignments);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(problem, c.problem);
            EXPECT_TRUE(pairs.empty());
        }
    }
}

// Every setting name with the value storeValue needs, in the JSON type the
// document gives it, is taken.
TEST(JsonInputTest, EverySettingTakesItsType) {
    // Gives each setting a value of the JSON type its kind calls for. Colours and IRQ bases get
    // the integer 200, break-key bytes get an array of eight integers, and every other kind gets
    // the string "x". Only the conversion is checked here, not whether storeValue would take "x".
    for (const cli::NamedSetting& s : cli::namedSettings()) {
        SCOPED_TRACE(s.name);
        std::string value;
        switch (s.kind) {
            case cli::Kind::colour:
            case cli::Kind::irqBase: value = "200"; break;
            case cli::Kind::breakKeyBytes: value = "[1, 70, 0, 0, 0, 0, 0, 0]"; break;
            default: value = "\"x\"";
        }
        Pairs pairs;
        std::string problem;
        EXPECT_TRUE(convert("{\"" + s.name + "\": " + value + "}", pairs, problem)) << problem;
        // An ASSERT, so pairs[0] is never read from an empty vector.
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].first, s.name);
    }
}

// Each text must be refused by both parse and valid, and parse must give a reason. The list
// includes a byte-order mark, comments, form feed and vertical tab, which the reader does not
// count as white space. It also includes several kinds of malformed UTF-8, and a NUL byte inside a
// string: the std::string length of 5 keeps the NUL, which a literal alone would cut off.
TEST(JsonInputTest, ReaderRefusesWhatTheGrammarDoesNotAllow) {
    const std::string bad[] = {
        "", " ", "{", "}", "[1,]", "[,1]", "{\"a\":1,}", "{\"a\" 1}", "{a:1}", "{\"a\":1 \"b\":2}", "[1 2]", "01",
        "-01", "+1", "1.", ".5", "1e", "1e+", "-", "- 1", "0x1F", "NaN", "Infinity", "-Infinity", "tru", "nul",
        "True", "'a'", "\"a", "\"\\\"", "\"\\a\"", "\"\\u12\"", "\"\\u12G4\"", "\"\\ud800\"", "\"\\udc00\"",
        "\"\\ud800\\u0041\"", "\"\\ud800x\"", "\"a\nb\"", std::string("\"a\0b\"", 5), "\"a\"x",
        "\"\x80\"", "\"\xC1\xBF\"", "\"\xE0\x80\x80\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\xC3\"", "\"\xE2\x82\"", "1 2", "[] []", "{} x", "[1]\x01", "\xEF\xBB\xBF{}", "/* */ {}", "{} // x",
        "\f{}", "\v{}", nested(cli::jsonDepthLimit + 1),
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text.substr(0, 80));
        JsonValue v;
        cli::JsonError error;
        EXPECT_FALSE(JsonReader::parse(text, v, &error));
        EXPECT_FALSE(JsonReader::valid(text));
        EXPECT_STRNE(error.reason, "");
    }
}

// A name given twice is valid JSON to the reader; only settingsFromJson refuses it. A number too
// large for a double, such as 1e400, is also valid. The outer object counts as one level, so
// jsonDepthLimit - 1 arrays around an object are allowed, just as jsonDepthLimit arrays alone are.
TEST(JsonInputTest, ReaderTakesEveryFormTheGrammarAllows) {
    const std::string good[] = {
        "0", "-0", "1", "-1", "23", "2.5", "-2.5e-3", "1E+2", "1e400", "null", "true", "false", "\"\"", "[]", "{}",
        " [ 1 , [ ] , { } ] ", "\t\r\n{\"a\": {\"b\": [null]}}\n", "{\"a\": 1, \"a\": 2}",
        "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"",
        "\"\\u0000\"", "\"\\ud83d\\ude00\"", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", "\"\x7f\"",
        nested(cli::jsonDepthLimit), nested(cli::jsonDepthLimit - 1, "{\"a\": 1}"),
    };
    for (const std::string& text : good) {
        SCOPED_TRACE(text.substr(0, 80));
        JsonValue v;
        EXPECT_TRUE(JsonReader::parse(text, v));
        EXPECT_TRUE(JsonReader::valid(text));
    }
}

// Each number keeps its literal text. integer is true only for literals with no fraction and no
// exponent: here "23", "-0" and the 30-digit one. So 23.0 and 2.3e1 are not integers, though they
// equal 23.
TEST(JsonInputTest, ReaderDecodesValuesAndKnowsIntegers) {
    JsonValue v;
    ASSERT_TRUE(JsonReader::parse(R"({"n": [23, -0, 23.0, 2.3e1, 230E-1, 1e400, -1e400, 1e-400, 0.000e999,)"
                                  R"( 123456789012345678901234567890], "s": "a\u00e9\ud83d\ude00\n", "t": true,)"
                                  R"( "f": false, "z": null, "s": "again"})",
                                  v));
    ASSERT_EQ(v.type, Type::object);
    // names keeps every member in document order, including the second "s".
    EXPECT_EQ(v.names, (std::vector<std::string>{"n", "s", "t", "f", "z", "s"}));
    const JsonValue& n = *v.member("n");
    ASSERT_EQ(n.type, Type::array);
    ASSERT_EQ(n.items.size(), 10u);
    const bool integer[] = {true, true, false, false, false, false, false, false, false, true};
    const char* literal[] = {"23",    "-0",     "23.0",   "2.3e1",     "230E-1",
                             "1e400", "-1e400", "1e-400", "0.000e999", "123456789012345678901234567890"};
    for (std::size_t i = 0; i < n.items.size(); ++i) {
        SCOPED_TRACE(literal[i]);
        EXPECT_EQ(n.items[i].type, Type::number);
        EXPECT_EQ(n.items[i].integer, integer[i]);
        EXPECT_EQ(n.items[i].text, literal[i]);
    }
    EXPECT_EQ(n.items[0].number, 23);
    EXPECT_EQ(n.items[1].number, 0);
    EXPECT_EQ(n.items[2].number, 23);
    EXPECT_EQ(n.items[3].number, 23);
    EXPECT_EQ(n.items[4].number, 23);
    // Overflowing literals become plus or minus HUGE_VAL, and underflowing ones become 0.
    EXPECT_EQ(n.items[5].number, HUGE_VAL);
    EXPECT_EQ(n.items[6].number, -HUGE_VAL);
    EXPECT_EQ(n.items[7].number, 0);
    EXPECT_EQ(n.items[8].number, 0);
    // The 30-digit integer is held as the nearest double, so the comparison allows for rounding.
    EXPECT_DOUBLE_EQ(n.items[9].number, 1.2345678901234568e29);
    // The first member of a name given twice; strings decoded to UTF-8.
    EXPECT_EQ(v.member("s")->text, "a\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_TRUE(v.member("t")->boolean);
    EXPECT_EQ(v.member("f")->type, Type::boolean);
    EXPECT_FALSE(v.member("f")->boolean);
    EXPECT_EQ(v.member("z")->type, Type::null);
    // member returns nullptr for a name the object lacks.
    EXPECT_EQ(v.member("missing"), nullptr);
}

TEST(JsonInputTest, ReaderSaysWhereAndWhy) {
    JsonValue v;
    cli::JsonError error;
    ASSERT_FALSE(JsonReader::parse("{\n  \"a\": [1,\n   tru]\n}", v, &error));
    EXPECT_STREQ(error.reason, "unexpected character");
    EXPECT_EQ(error.offset, 19u);
    EXPECT_EQ(error.line, 3u);
    EXPECT_EQ(error.column, 7u);
    ASSERT_FALSE(JsonReader::parse("[\"\xE2\x82\"]", v, &error));
    EXPECT_STREQ(error.reason, "malformed UTF-8");
    // The offset is that of the incomplete sequence's first byte, not of the quote after it.
    EXPECT_EQ(error.offset, 2u);
    ASSERT_FALSE(JsonReader::parse(nested(cli::jsonDepthLimit + 1), v, &error));
    EXPECT_STREQ(error.reason, "arrays and objects nested too deeply");
    // The 0-based offset of the first bracket past the limit.
    EXPECT_EQ(error.offset, static_cast<std::size_t>(cli::jsonDepthLimit));
}

// A document as show --json prints it converts without a problem, one
// assignment per setting that is not null, each of which storeValue takes
// back to the value the source shows.
TEST_F(CliTest, ShowJsonDocumentConvertsBackToItsSettings) {
    // A record whose values show prints in unusual forms: a radix with no label, an IRQ base
    // outside its range, a colour byte of 0xAB, custom keys with an empty slot, and a directory.
    // The memcpy includes the terminating NUL, since sizeof counts it.
    ConfigRecord odd = defaultRecord;
    odd.setByte(rec::defaultRadix, 3);  // no label: shown raw
    odd.setByte(rec::picIrqBase, 0x20);  // outside the range: shown raw
    odd.setByte(rec::colours + 1, 0xAB);
    odd.setWord(rec::customKeys, 0x3F00);
    odd.setWord(rec::customKeys + 2, 0);  // a slot without a key
    const char kqvDir[] = "C:\\KQV\\";
    std::memcpy(&odd.bytes[rec::installDir], kqvDir, sizeof kqvDir);

    // For the default record and the odd one, the output of show --json must convert. Storing the
    // converted values into another record must then reproduce every shown value.
    for (const ConfigRecord& source : {ConfigRecord(defaultRecord), odd}) {
        const std::string path = writeRecord("source.cfg", source);
        const ConfigRecord stored = readRecord(path);
        const CliResult shown = runCli({"show", "--json", path});
        ASSERT_EQ(shown.status, 0) << shown.err;

        std::vector<std::pair<const cli::NamedSetting*, std::string>> assignments;
        std::string problem;
        ASSERT_TRUE(cli::settingsFromJson(shown.out, assignments, problem)) << problem;
        EXPECT_EQ(problem, "");
        // A command-key setting gives an assignment only when the record has custom keys. Every
        // other setting always gives one.
        const bool keys = cli::hasCustomKeys(stored);
        std::size_t expected = 0;
        for (const cli::NamedSetting& s : cli::namedSettings()) {
            expected += s.kind != cli::Kind::commandKey || keys ? 1 : 0;
        }
        ASSERT_EQ(assignments.size(), expected);

        // In page order, each the text storeValue takes for what the source
        // holds (the directory in quotes, taken literally).
        ConfigRecord target = defaultRecord;
        target.setWord(rec::customKeys, 0x4000);
        std::size_t next = 0;
        for (const cli::NamedSetting& s : cli::namedSettings()) {
            if (s.kind == cli::Kind::commandKey && !keys) {
                continue;
            }
            SCOPED_TRACE(s.name);
            // Assignments follow namedSettings order and point to the very NamedSetting objects,
            // so they are compared by address.
            ASSERT_EQ(assignments[next].first, &s);
            const std::string& text = assignments[next++].second;
            // The directory is checked as text only: its shown value in quotes.
            if (s.kind == cli::Kind::directory) {
                EXPECT_EQ(text, "\"" + cli::showValue(stored, s) + "\"");
                continue;
            }
            std::string accepted;
            // When storeValue refuses, accepted holds its explanation, which goes into the failure
            // message.
            EXPECT_TRUE(cli::storeValue(target, s, text, accepted)) << text << ": " << accepted;
        }
        // After every store, each setting compared shows the same in target as in the source
        // record.
        for (const cli::NamedSetting& s : cli::namedSettings()) {
            if (s.kind != cli::Kind::directory && (s.kind != cli::Kind::commandKey || keys)) {
                EXPECT_EQ(cli::showValue(target, s), cli::showValue(stored, s)) << s.name;
            }
        }

        // The settings alone convert to the same.
        const std::size_t at = shown.out.find("\"settings\": ");
        ASSERT_NE(at, std::string::npos);
        // Takes the settings object alone. It starts 12 characters after the match, the length of
        // "\"settings\": ", and leaves off the last two characters of the output, which follow
        // that object.
        const std::string alone = shown.out.substr(at + 12, shown.out.size() - at - 12 - 2);
        std::vector<std::pair<const cli::NamedSetting*, std::string>> again;
        ASSERT_TRUE(cli::settingsFromJson(alone, again, problem)) << problem << "\n" << alone;
        // Converting the settings alone must give the same pointers and texts, in the same order,
        // as the whole document.
        EXPECT_EQ(again, assignments);
    }
}

}  // namespace
}  // namespace kqv::test
