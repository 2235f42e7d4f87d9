// The value forms of NAME=VALUE: numbers in one base, the directory bare or
// in quotes, break keys as the capture stores them, and what names says of
// each setting.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/cli_values.h"
#include "cli/record_json.h"
#include "core/keys/capture_decoder.h"
#include "fuzz/strict_json.h"
#include "support/cli_fixture.h"

namespace kqv::test {
namespace {

const cli::NamedSetting& named(const std::string& name) {
    const cli::NamedSetting* s = cli::findSetting(name);
    EXPECT_NE(s, nullptr) << name;
    return *s;
}

struct NumberCase {
    const char* setting;
    const char* text;
    int stored;          // the byte stored, or -1 when refused
    const char* reason;  // part of the refusal's message
};

// Each number text, by kind: the byte stored or the reason it is refused.
TEST(ValueForms, NumbersAreHexAndBareDigitsMustNotReadAsDecimal) {
    // For colour, any byte is taken in the 0x, h-suffix or bare-hex form, with surrounding blanks
    // trimmed and leading zeros allowed. For the IRQ base, the h and bare forms must fall within
    // 0x78 to 0xE8, while 0x takes any byte. 90 is refused even though hex 0x90 would be in range,
    // because decimal 90 is 0x5A. For break-key-bytes, each blank-separated byte follows the same
    // rules, and a refusal names the byte's position.
    const NumberCase cases[] = {
        {"colour.border", "0x1F", 0x1F, ""},
        {"colour.border", "0X1f", 0x1F, ""},
        {"colour.border", "1Fh", 0x1F, ""},
        {"colour.border", "1fH", 0x1F, ""},
        {"colour.border", "1F", 0x1F, ""},
        {"colour.border", "e8", 0xE8, ""},
        {"colour.border", "7", 0x07, ""},
        {"colour.border", "07", 0x07, ""},
        {"colour.border", "0x00FF", 0xFF, ""},
        {"colour.border", " 0x1E\t", 0x1E, ""},
        {"colour.border", "17", -1, "'17' could be hex or decimal; write 0x17 for hex (decimal 17 is 0x11)"},
        {"colour.border", "216", -1, "'216' could be hex or decimal; write 0xD8 for decimal 216"},
        {"colour.border", "300", -1, "'300' could be hex or decimal, and is more than a byte"},
        {"colour.border", "10", -1, "write 0x10 for hex (decimal 10 is 0x0A)"},
        {"colour.border", "0x100", -1, "'0x100' is not accepted; accepted: 0x00 to 0xFF"},
        {"colour.border", "GG", -1, "'GG' is not accepted"},
        {"colour.border", "0x", -1, "is not accepted"},
        {"colour.border", "h", -1, "is not accepted"},
        {"colour.border", "", -1, "is not accepted"},
        {"colour.border", "1F1F1", -1, "is not accepted"},
        {"pic-keeper-irq-base", "0xD8", 0xD8, ""},
        {"pic-keeper-irq-base", "D8", 0xD8, ""},
        {"pic-keeper-irq-base", "78h", 0x78, ""},
        {"pic-keeper-irq-base", "e8", 0xE8, ""},
        // The 0x form takes any byte, as show prints one outside the range.
        {"pic-keeper-irq-base", "0x05", 0x05, ""},
        {"pic-keeper-irq-base", "0xFF", 0xFF, ""},
        {"pic-keeper-irq-base", "77h", -1, "accepted: 0x78 to 0xE8"},
        {"pic-keeper-irq-base", "E9", -1, "accepted: 0x78 to 0xE8"},
        {"pic-keeper-irq-base", "7", -1, "accepted: 0x78 to 0xE8"},
        {"pic-keeper-irq-base", "90", -1, "'90' could be hex or decimal; write 0x90 for hex (decimal 90 is 0x5A)"},
        {"pic-keeper-irq-base", "216", -1, "write 0xD8 for decimal 216"},
        {"break-key-bytes", "0x04 0x46", 0x04, ""},
        {"break-key-bytes", "4 46h", 0x04, ""},
        {"break-key-bytes", "0x04 17", -1, "'0x04 17': byte 2: '17' could be hex or decimal"},
        {"break-key-bytes", "1 2 3 4 5 6 7 8 9", -1, "accepted: 1 to 8 hex bytes"},
        {"break-key-bytes", "", -1, "accepted: 1 to 8 hex bytes"},
    };
    for (const NumberCase& c : cases) {
        // The trace names the setting and text, so a failing row in this long table can be found.
        SCOPED_TRACE(std::string(c.setting) + "=" + c.text);
        const cli::NamedSetting& s = named(c.setting);
        ConfigRecord r = defaultRecord;
        cli::ValueRefusal refusal;
        // storeValue reports success by its result and fills refusal only when it refuses; the
        // record is the one copy both outcomes are checked against.
        const bool stored = cli::storeValue(r, s, c.text, refusal);
        EXPECT_EQ(stored, c.stored >= 0) << refusal.reason;
        if (c.stored >= 0) {
            // The byte to check depends on the setting's kind: a colour lands at rec::colours plus
            // its index. For break-key-bytes only the first byte, at rec::breakKeyShift, is
            // compared, so "0x04 0x46" checks 0x04.
            const std::size_t at = s.kind == cli::Kind::colour    ? rec::colours + s.index
                                   : s.kind == cli::Kind::irqBase ? rec::picIrqBase
                                                                  : rec::breakKeyShift;
            EXPECT_EQ(r.byte(at), c.stored);
        } else {
            // A refusal must leave the whole record equal to the defaults, not just the target
            // byte.
            EXPECT_EQ(r, defaultRecord) << "a refused value changes nothing";
            EXPECT_NE(refusal.reason.find(c.reason), std::string::npos) << refusal.reason;
            // Every refusal also carries a non-empty accepted text alongside the reason.
            EXPECT_FALSE(refusal.accepted.empty());
        }
    }
}

// Bytes show as 0x plus two uppercase hex digits, whatever the setting's range. The IRQ base shows
// 0x05 even though that is outside 0x78 to 0xE8, which the 0x input form above takes back.
TEST(ValueForms, ShowPrintsBytesAsHexWithItsPrefix) {
    ConfigRecord r = defaultRecord;
    r.setByte(rec::colours + 1, 0x1F);
    r.setByte(rec::picIrqBase, 0x05);
    const std::uint8_t key[] = {0x04, 0x46, 0, 0, 0, 0, 0, 0};
    std::copy(std::begin(key), std::end(key), r.bytes.begin() + rec::breakKeyShift);
    EXPECT_EQ(cli::showValue(r, named("colour.border")), "0x1F");
    EXPECT_EQ(cli::showValue(r, named("pic-keeper-irq-base")), "0x05");
    EXPECT_EQ(cli::showValue(defaultRecord, named("pic-keeper-irq-base")), "0xD8");
    // break-key-bytes shows all eight bytes, trailing zeros included, in the same form it accepts.
    EXPECT_EQ(cli::showValue(r, named("break-key-bytes")), "0x04 0x46 0x00 0x00 0x00 0x00 0x00 0x00");
    // Raw option values keep their width.
    r.setWord(rec::screenHeight, 0x0040);
    // A word setting shows four hex digits, so 0x0040 keeps its leading zeros.
    EXPECT_EQ(cli::showValue(r, named("screen-height")), "0x0040");
}

// A record whose directory field holds text (and a terminator when it
// fits), the rest as the defaults.
ConfigRecord withDirectory(const std::string& text) {
    // The rest of the record stays at its defaults; only the directory field is rewritten.
    ConfigRecord r = defaultRecord;
    // Zeroing first means a text shorter than the field is followed by a terminator and zeros.
    std::fill_n(r.bytes.begin() + rec::installDir, rec::installDirSize, 0);
    // The copy is capped at the field size, so a 64-byte text fills the field with no terminator,
    // and longer text is cut.
    std::memcpy(&r.bytes[rec::installDir], text.data(), std::min(text.size(), rec::installDirSize));
    return r;
}

// Groups the tests that run the command line through CliTest's helpers (writeRecord, cli,
// readRecord, showLines).
class DirectoryTest : public CliTest {};

// show then set on another file gives the same bytes, for every directory
// the field can hold; show quotes it only where the bare text would not.
TEST_F(DirectoryTest, ShowThenSetReproducesEveryDirectory) {
    // shown is the whole show line expected for the bytes; rows leaving it empty check only the
    // round trip.
    struct Case {
        std::string bytes;
        std::string shown;  // empty: not checked
    };
    // show leaves text bare only where typed input would store the same bytes. Texts without a
    // trailing backslash, with a leading blank or leading quote, or longer than 61 characters are
    // quoted. So 60 D plus a backslash (61 characters) stays bare, while 61 D plus a backslash
    // (62) is quoted. Inner quotes and inner blanks stay bare.
    const Case cases[] = {
        {"", "directory="},
        {"C:\\KQV\\", "directory=C:\\KQV\\"},
        {" C:\\KQV\\", "directory=\" C:\\KQV\\\""},
        {"C:\\KQV", "directory=\"C:\\KQV\""},
        {"C:\\KQV \\", "directory=C:\\KQV \\"},
        {"\"C:\\KQV\\", "directory=\"\"C:\\KQV\\\""},
        {"\"", "directory=\"\"\""},
        {"C:\\\"Q\"\\", "directory=C:\\\"Q\"\\"},
        {std::string(60, 'D') + "\\", "directory=" + std::string(60, 'D') + "\\"},
        {std::string(61, 'D') + "\\", "directory=\"" + std::string(61, 'D') + "\\\""},
        {std::string(62, 'E') + "\\", ""},
        {std::string(63, 'F'), "directory=\"" + std::string(63, 'F') + "\""},
        {std::string(64, 'G'), "directory=\"" + std::string(64, 'G') + "\""},
        {std::string(63, 'H') + "\\", ""},
        {"A\x01\x0A\xE9\\", "directory=A\u263A\u25D9\u0398\\"},
        {"\xFF" "C:\\", ""},
        {"\\", "directory=\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const ConfigRecord original = withDirectory(c.bytes);
        // The target's different, longer directory leaves non-zero bytes past the source's
        // terminator, so a set that wrote beyond the terminator would show.
        const std::string from = writeRecord("from.cfg", original);
        const std::string to = writeRecord("to.cfg", withDirectory("X:\\OTHER\\LONGER\\PATH\\"));
        const CliResult shown = cli({"show", from});
        ASSERT_EQ(shown.status, 0) << shown.err;
        if (!c.shown.empty()) {
            EXPECT_NE(shown.out.find("\n" + c.shown + "\n"), std::string::npos) << shown.out;
        }
        // show's whole output is fed back to set on standard input through "-", so every setting's
        // line is parsed, not just the directory.
        const CliResult set = cli({"set", to, "-"}, shown.out);
        ASSERT_EQ(set.status, 0) << set.err;
        ConfigRecord expected = original;
        // Bytes after the terminator stay as the target held them.
        const ConfigRecord target = withDirectory("X:\\OTHER\\LONGER\\PATH\\");
        // Only the text and its terminator are written. For "C:\KQV\" (7 bytes), the target's
        // bytes from index 8 onward remain; a 64-byte text starts the loop past the field, so
        // nothing is kept.
        for (std::size_t i = c.bytes.size() + 1; i < rec::installDirSize; ++i) {
            expected.setByte(rec::installDir + i, target.byte(rec::installDir + i));
        }
        // set rewrites the checksum, so the expected record needs it recomputed after the byte
        // changes.
        storeChecksum(expected);
        EXPECT_EQ(readRecord(to), expected);
        // show --json holds the exact text, which set takes back in quotes.
        const std::string direct = cli::directoryText(original);
        ConfigRecord again = target;
        cli::ValueRefusal refusal;
        ASSERT_TRUE(cli::storeValue(again, named("directory"), '"' + direct + '"', refusal)) << refusal.reason;
        EXPECT_TRUE(std::equal(again.bytes.begin() + rec::installDir,
                               again.bytes.begin() + rec::installDir + std::min(c.bytes.size() + 1, rec::installDirSize),
                               expected.bytes.begin() + rec::installDir));
    }
}

TEST(ValueForms, TheDirectoryIsTypedOrQuoted) {
    struct Case {
        std::string text;
        bool stored;
        std::string bytes;  // up to and with the terminator, when it fits
    };
    // Typed text gets a backslash appended when it lacks one, then a terminator. Quoted text is
    // stored exactly, with no backslash added, and only a quote at both ends makes a pair, so
    // inner quotes are kept. Typed text is refused at 61 characters, and quoted text at 65. A
    // quoted 64 fills the field with no terminator. In quotes, UTF-8 is stored as one code page
    // 437 byte per character; invalid UTF-8, or a character without a glyph, is refused.
    const Case cases[] = {
        {"C:\\KQV", true, std::string("C:\\KQV\\") + '\0'},
        {"C:\\KQV\\", true, std::string("C:\\KQV\\") + '\0'},
        {"", true, std::string(1, '\0')},
        {"\"C:\\KQV\"", true, std::string("C:\\KQV") + '\0'},
        {"\" C:\\KQV \"", true, std::string(" C:\\KQV ") + '\0'},
        {"\"\"", true, std::string(1, '\0')},
        {"\"a\"b\"", true, std::string("a\"b") + '\0'},
        // One quote is no pair: typed text.
        {"\"C:", true, std::string("\"C:\\") + '\0'},
        {"\"", true, std::string("\"\\") + '\0'},
        {std::string(60, 'D'), true, std::string(60, 'D') + "\\" + '\0'},
        {std::string(61, 'D'), false, ""},
        {std::string(60, 'D') + "\\", true, std::string(60, 'D') + "\\" + '\0'},
        {'"' + std::string(64, 'Q') + '"', true, std::string(64, 'Q')},
        {'"' + std::string(65, 'Q') + '"', false, ""},
        {"\"C:\\\xC3\xA9T\xC3\xA9\"", true, std::string("C:\\\x82T\x82") + '\0'},
        {"\"bad \xC3\"", false, ""},
        {"\"\xE2\x82\xAC\"", false, ""},  // the euro sign: no glyph of code page 437
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Filling the field with 'z' shows which bytes past the terminator a store leaves
        // untouched.
        ConfigRecord r = withDirectory(std::string(rec::installDirSize, 'z'));
        const ConfigRecord before = r;
        cli::ValueRefusal refusal;
        EXPECT_EQ(cli::storeValue(r, named("directory"), c.text, refusal), c.stored) << refusal.reason;
        if (!c.stored) {
            EXPECT_EQ(r, before);
            // Every directory refusal mentions the quoted form, whether the cause was length or
            // encoding.
            EXPECT_NE(refusal.reason.find("in double quotes"), std::string::npos) << refusal.reason;
            continue;
        }
        // Compares exactly the expected bytes, terminator included, since the rest of the field is
        // checked apart.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.bytes[rec::installDir]), c.bytes.size()), c.bytes);
        // The bytes after the terminator stay.
        for (std::size_t i = c.bytes.size(); i < rec::installDirSize; ++i) {
            EXPECT_EQ(r.byte(rec::installDir + i), 'z') << i;
        }
    }
}

// One row: the text given to break-key, the canonical text show returns, and a fragment of the
// refusal message.
struct BreakKeyCase {
    const char* text;
    const char* shown;   // what show gives back, or nullptr when refused
    const char* reason;  // part of the refusal's message
};

TEST(ValueForms, BreakKeysAreTheKeysTheCaptureStores) {
    // Input is case-insensitive and blank-trimmed, but modifiers must come in the order Ctrl, Alt,
    // Shift, and a wrong order is refused with the right order suggested. Keys without a name here
    // show as their hex code, as F11 does as 0x57, while a hex code that has a name, like 0x3B,
    // must be written by that name. Enter alone, shift keys alone, and codes the capture never
    // stores are refused.
    const BreakKeyCase cases[] = {
        {"Ctrl+Break", "Ctrl+Break", ""},
        {"ctrl+break", "Ctrl+Break", ""},
        {"Ctrl+Alt+F1", "Ctrl+Alt+F1", ""},
        {"Shift+Enter", "Shift+Enter", ""},
        {"Pause", "Pause", ""},
        {"Alt+Shift+Keypad Enter", "Alt+Shift+Keypad Enter", ""},
        {"Keypad 7", "Keypad 7", ""},
        {"Ctrl+Keypad +", "Ctrl+Keypad +", ""},
        {"ScrollLock", "ScrollLock", ""},
        {"F11", "0x57", ""},
        {"Ctrl+F12", "Ctrl+0x58", ""},
        {"0x5A", "0x5A", ""},
        {" Ctrl+Break ", "Ctrl+Break", ""},
        {"Break", nullptr, "'Break' is not accepted; did you mean Ctrl+Break?"},
        {"Ctrl+ScrollLock", nullptr, "'Ctrl+ScrollLock' is not accepted; did you mean Ctrl+Break?"},
        {"Alt+Break", nullptr, "did you mean Ctrl+Alt+Break?"},
        {"Alt+Ctrl+F1", nullptr, "'Alt+Ctrl+F1' is not accepted; did you mean Ctrl+Alt+F1?"},
        {"Shift+Alt+Home", nullptr, "did you mean Alt+Shift+Home?"},
        {"Ctrl+Ctrl+F1", nullptr, "did you mean Ctrl+F1?"},
        {"Ctrl-F1", nullptr, "did you mean Ctrl+F1?"},
        {"Alt+Ctrl+F11", nullptr, "did you mean Ctrl+Alt+F11?"},
        {"Ctrl+Alt+Del", nullptr, "did you mean Ctrl+Alt+Delete?"},
        {"Esc", nullptr, "did you mean Escape?"},
        {"0x3B", nullptr, "did you mean F1?"},
        {"Enter", nullptr, "Enter alone cancels the Keys window's capture"},
        {"Return", nullptr, "Enter alone cancels"},
        {"Ctrl+", nullptr, "shift keys alone are no break key"},
        {"Ctrl+Alt", nullptr, "shift keys alone are no break key"},
        {"Shift", nullptr, "shift keys alone are no break key"},
        {"0x80", nullptr, "the Keys window never stores that key"},
        {"0x1D", nullptr, "the Keys window never stores that key"},
        {"Ctrl+Nothing", nullptr, "'Ctrl+Nothing' is not accepted; accepted: a key name as the Keys window shows it"},
        {"", nullptr, "is not accepted"},
    };
    for (const BreakKeyCase& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigRecord r = defaultRecord;
        // A non-default shift byte shows that a refusal leaves it alone, while a store overwrites
        // it.
        r.setByte(rec::breakKeyShift, 0x02);
        const ConfigRecord before = r;
        cli::ValueRefusal refusal;
        const bool stored = cli::storeValue(r, named("break-key"), c.text, refusal);
        EXPECT_EQ(stored, c.shown != nullptr) << refusal.reason;
        if (c.shown != nullptr) {
            EXPECT_EQ(cli::showValue(r, named("break-key")), c.shown);
            // The stored bytes are rebuilt into the capture decoder's state, so every accepted
            // text must also pass the capture's own rule, not just round-trip through show.
            BreakKeyState key;
            key.breakKeyShift = r.byte(rec::breakKeyShift);
            std::copy_n(r.bytes.begin() + rec::breakKeyCode, breakKeyCodeSize, key.breakKeyCode.begin());
            EXPECT_TRUE(captureCanStore(key));
        } else {
            EXPECT_EQ(r, before);
            EXPECT_NE(refusal.reason.find(c.reason), std::string::npos) << refusal.reason;
        }
    }
    // Break as the capture stores it: ScrollLock's code with Ctrl, never the
    // prefixed sequence.
    ConfigRecord r = defaultRecord;
    std::string accepted;
    // Break is stored as ScrollLock's code under Ctrl. Shown through break-key-bytes, it is the
    // shift byte, the code, and six zero bytes.
    ASSERT_TRUE(cli::storeValue(r, named("break-key"), "Ctrl+Alt+Break", accepted));
    EXPECT_EQ(cli::showValue(r, named("break-key-bytes")), "0x03 0x46 0x00 0x00 0x00 0x00 0x00 0x00");
}

// Every name names lists is one set takes, stores a key the capture can
// store, and shows back as itself; no two keys share a name.
TEST(ValueForms, EveryListedBreakKeyNameIsTakenBack) {
    const cli::NamedSetting& s = named("break-key");
    // valueNames lists every break-key text that names prints; the checks below hold set and show
    // to that list.
    const std::vector<std::string> names = cli::valueNames(s);
    // Putting the names into a set detects any name listed twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const char* absent : {"Break", "Enter", "Ctrl+", "0x80", "Ctrl+0x1D"}) {
        EXPECT_EQ(std::find(names.begin(), names.end(), absent), names.end()) << absent;
    }
    for (const char* present : {"Ctrl+Break", "Shift+Enter", "Pause", "0x57", "Ctrl+Alt+Shift+Keypad Enter"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), present), names.end()) << present;
    }
    // Each name's stored bytes, from the shift byte through the end of the code, are collected
    // here.
    std::set<std::vector<std::uint8_t>> stored;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ConfigRecord r = defaultRecord;
        cli::ValueRefusal refusal;
        ASSERT_TRUE(cli::storeValue(r, s, name, refusal)) << refusal.reason;
        EXPECT_EQ(cli::showValue(r, s), name);
        stored.insert(std::vector<std::uint8_t>(r.bytes.begin() + rec::breakKeyShift,
                                                r.bytes.begin() + rec::breakKeyCode + breakKeyCodeSize));
    }
    // As many distinct byte spans as names means no two names store the same key.
    EXPECT_EQ(stored.size(), names.size());
}

TEST(ValueForms, NamesDescribesSettingsWithoutNamedValues) {
    for (const cli::NamedSetting& s : cli::namedSettings()) {
        SCOPED_TRACE(s.name);
        // valueLines are the lines names prints for a setting: its named values if it has any,
        // otherwise at most two lines of description.
        const std::vector<std::string> lines = cli::valueLines(s);
        ASSERT_FALSE(lines.empty());
        // Where named values exist, this bound is just the size itself; the real check for them is
        // the equality below.
        EXPECT_LE(lines.size(), cli::valueNames(s).empty() ? 2u : lines.size());
        if (!cli::valueNames(s).empty()) {
            EXPECT_EQ(lines, cli::valueNames(s));
        }
        // Every setting has a one-line syntax, which the JSON catalogue below prints.
        EXPECT_FALSE(cli::valueSyntax(s).empty());
    }
    EXPECT_EQ(cli::valueLines(named("colour.border"))[0],
              "0x00 to 0xFF: a hex byte, background then foreground, as 0x1F, 1Fh or 1F");
    EXPECT_EQ(cli::valueLines(named("pic-keeper-irq-base"))[0],
              "0x78 to 0xE8: a hex byte, as 0xD8, D8h or D8, and any byte in the 0x form");
    EXPECT_EQ(cli::valueLines(named("directory"))[1], "in double quotes: up to 64 characters, stored exactly as given");
}

// Each entry of names --json says its default, typed as show --json gives
// it, and the syntax of its text form.
TEST(ValueForms, NamesJsonGivesEachDefaultAndSyntax) {
    fuzz::JsonValue document;
    // The catalogue must parse under the strict parser. Its settings come in the same order as
    // namedSettings, which the index loop relies on.
    ASSERT_TRUE(fuzz::StrictJson::parse(cli::settingCatalogue(), document));
    EXPECT_EQ(document.member("format")->number, 1);
    const fuzz::JsonValue& list = *document.member("settings");
    const auto all = cli::namedSettings();
    ASSERT_EQ(list.items.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].name);
        const fuzz::JsonValue& e = list.items[i];
        ASSERT_NE(e.member("default"), nullptr);
        ASSERT_NE(e.member("syntax"), nullptr);
        EXPECT_EQ(e.member("syntax")->text, cli::valueSyntax(all[i]));
        fuzz::JsonValue wanted;
        // Each default must match what show --json gives for the default record, in JSON type and
        // text alike, so numbers stay numbers and text stays text.
        ASSERT_TRUE(fuzz::StrictJson::parse(cli::settingJson(defaultRecord, all[i]), wanted));
        EXPECT_EQ(e.member("default")->type, wanted.type);
        EXPECT_EQ(e.member("default")->text, wanted.text);
    }
    // Finds an entry by name. The lookups below assume the name exists, because dereferencing the
    // end would not be caught.
    const auto entry = [&](const std::string& name) {
        return std::find_if(list.items.begin(), list.items.end(),
                            [&](const fuzz::JsonValue& e) { return e.member("name")->text == name; });
    };
    // Byte settings default to JSON numbers, so 0xD8 compares as 216. break-key-bytes defaults to
    // an array of eight, and key.run defaults to null.
    EXPECT_EQ(entry("pic-keeper-irq-base")->member("default")->number, 0xD8);
    EXPECT_EQ(entry("pic-keeper-irq-base")->member("syntax")->text, "hex byte 0x78-0xE8 (any byte as 0x..)");
    EXPECT_EQ(entry("colour.border")->member("default")->number, 2);
    EXPECT_EQ(entry("colour.border")->member("syntax")->text, "hex byte 0x00-0xFF");
    EXPECT_EQ(entry("default-radix")->member("default")->text, "16");
    EXPECT_EQ(entry("break-key")->member("default")->text, "Ctrl+Break");
    EXPECT_EQ(entry("break-key-bytes")->member("default")->items.size(), 8u);
    EXPECT_EQ(entry("key.run")->member("default")->type, fuzz::JsonValue::Type::null);
    EXPECT_EQ(entry("directory")->member("syntax")->text, "directory text, quoted for exact bytes");

    // One entry a line, which the completion relies on.
    const std::string text = cli::settingCatalogue();
    // The newline count must equal the number of settings, since completion reads the catalogue
    // line by line.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), all.size());
}

// The JSON document holds the directory's exact text, never quoted.
TEST_F(DirectoryTest, JsonHoldsTheExactText) {
    // A leading blank forces show to quote the directory in its text output, while the JSON
    // carries the text unquoted, with only JSON's backslash escaping.
    const std::string cfg = writeRecord("a.cfg", withDirectory(" C:\\KQV"));
    const CliResult j = cli({"show", "--json", cfg});
    ASSERT_EQ(j.status, 0);
    EXPECT_NE(j.out.find("\"directory\": \" C:\\\\KQV\"}}"), std::string::npos) << j.out;
    // The text form of the same record shows the quoted text.
    EXPECT_EQ(valueOf(showLines(cfg), "directory"), "\" C:\\KQV\"");
}

// Through the command line: an ambiguous number refuses the whole set.
TEST_F(DirectoryTest, AnAmbiguousNumberWritesNothing) {
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    const Bytes before = readBytes(cfg);
    // Both assignments go in one set. default-radix=10 does not make "17" decimal, so
    // colour.border refuses it.
    const CliResult r = cli({"set", cfg, "default-radix=10", "colour.border=17"});
    EXPECT_EQ(r.status, 1);
    // The error names the setting, the value, and the hex spelling to use instead.
    EXPECT_NE(r.err.find("colour.border: '17'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("0x17 for hex"), std::string::npos) << r.err;
    // The file is byte-for-byte unchanged, so the valid default-radix assignment was not written
    // either.
    EXPECT_EQ(readBytes(cfg), before);
    // The unambiguous 0x form succeeds on the same file and shows back unchanged.
    ASSERT_EQ(cli({"set", cfg, "colour.border=0x17"}).status, 0);
    EXPECT_EQ(valueOf(showLines(cfg), "colour.border"), "0x17");
}

}  // namespace
}  // namespace kqv::test
