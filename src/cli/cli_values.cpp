// The values of the command line's settings as text: how show prints each
// kind, how set reads it back, and what names lists. Numbers have one base,
// hex; a text that could be read in two bases is refused, never guessed.
#include "cli/cli_values.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "cli/quoted_name.h"
#include "core/keys/capture_decoder.h"
#include "core/keys/command_key_names.h"
#include "core/keys/key_names.h"
#include "core/record/options.h"
#include "core/text/hex_digits.h"
#include "core/text/utf8.h"
#include "platform/output/cp437.h"

namespace kqv::cli {

namespace {

std::string hex(unsigned value, int digits) {
    std::string s(static_cast<std::size_t>(digits), '0');
    writeHexDigits(static_cast<std::uint16_t>(value), digits, s.data());
    return s;
}

// "0x" and hex digits: a byte as show prints it, and a value no table holds.
std::string unknownValue(unsigned value, int digits) { return std::string("0x").append(hex(value, digits)); }
std::string byteText(unsigned value) { return unknownValue(value, 2); }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view blanksTrimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool startsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameText(text.substr(0, prefix.size()), prefix);
}

int hexDigitValue(char c) {
    const char l = lower(c);
    return l >= '0' && l <= '9' ? l - '0' : l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

// Hex digits alone, or with a 0x prefix or an h suffix: the raw form of an
// option or a command key, which has no other reading.
bool parseHex(std::string_view text, unsigned maxValue, unsigned& value) {
    if (text.size() > 2 && text[0] == '0' && lower(text[1]) == 'x') {
        text.remove_prefix(2);
    } else if (!text.empty() && lower(text.back()) == 'h') {
        text.remove_suffix(1);
    }
    if (text.empty() || text.size() > 4) {
        return false;
    }
    value = 0;
    for (char c : text) {
        const int d = hexDigitValue(c);
        if (d < 0) {
            return false;
        }
        value = value * 16 + static_cast<unsigned>(d);
    }
    return value <= maxValue;
}

// A number of the NAME=VALUE form, always hex: "0x1F", "1Fh", bare digits
// that hold a letter ("1F"), or bare digits that mean the same in decimal
// ("7", "07"). Other bare digits ("17") could mean either.
enum class NumberText { value, ambiguous, invalid };

NumberText readNumber(std::string_view text, unsigned& value, bool& prefixed) {
    prefixed = isRawValue(text);
    std::string_view digits = text;
    const bool suffixed = !prefixed && text.size() > 1 && lower(text.back()) == 'h';
    if (prefixed) {
        digits.remove_prefix(2);
    } else if (suffixed) {
        digits.remove_suffix(1);
    }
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
    return prefixed || suffixed || letter || value == decimal ? NumberText::value : NumberText::ambiguous;
}

// Why bare digits are refused as a byte, naming the readings that make
// one; said as the whole reason, or after "accepted: ".
struct Readings {
    unsigned asHex = 0;
    unsigned asDecimal = 0;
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
    if (r.asHex <= 0xFF) {
        return "could be hex or decimal; write 0x" + text + " for hex (decimal " + text + " is " +
               byteText(r.asDecimal) + ")";
    }
    if (r.asDecimal <= 0xFF) {
        return "could be hex or decimal; write " + byteText(r.asDecimal) + " for decimal " + text + " (hex 0x" +
               text + " is more than a byte)";
    }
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
    return accepted;
}

// Fills a refusal: what the setting accepts, and the message, which says
// why when there is more to say than what is accepted.
bool refuse(ValueRefusal& refusal, std::string_view text, std::string accepted, const std::string& why = {}) {
    refusal.reason = "'" + escapedText(text) + "' " + (why.empty() ? "is not accepted; accepted: " + accepted : why);
    refusal.accepted = std::move(accepted);
    return false;
}

constexpr char colourAccepted[] = "0x00 to 0xFF (hex: background, foreground), as 0x1F, 1Fh or 1F";
constexpr char irqBaseAccepted[] = "0x78 to 0xE8 (hex), as 0xD8, D8h or D8; any byte as 0x..";
constexpr char bytesAccepted[] =
    "1 to 8 hex bytes separated by blanks, as 0x01 0x46: the shift byte, then the key's bytes";

// One byte of a number setting; refused out of [low, high], and bare digits
// that could be read two ways.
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

int valueDigits(const Setting& s) { return s.kind == FieldKind::byte ? 2 : 4; }

std::string labelsOf(OptionTable table) {
    std::string list;
    for (std::size_t i = 0; table[i].value != optionEnd; ++i) {
        list += (i == 0 ? "" : ", ") + std::string(trimmed(table[i].label));
    }
    return list;
}

// ---- The directory ----

// The directory's bytes: up to its terminator, or the whole field.
std::string_view directoryBytes(const ConfigRecord& r) {
    const auto* field = reinterpret_cast<const char*>(&r.bytes[rec::installDir]);
    return {field, static_cast<std::size_t>(std::find(field, field + rec::installDirSize, 0) - field)};
}

// UTF-8 text back to code page 437 bytes; false on a character the code
// page has no glyph for, or on broken UTF-8.
bool toCp437(std::string_view text, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = decodeUtf8(text.substr(i));
        if (c.length == 0) {
            return false;
        }
        i += c.length;
        const int byte = platform::unicodeToCp437(c.code);
        if (byte <= 0) {
            return false;
        }
        bytes.push_back(static_cast<char>(byte));
    }
    return true;
}

bool isQuoted(std::string_view text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }

// Typing the shown text stores these bytes again: what the Directory window
// stores (empty, or a backslash at the end, at most 60 characters before
// it), with nothing that trimming or the quotes would take.
bool shownBare(std::string_view bytes) {
    return (bytes.empty() || (bytes.back() == '\\' && bytes.size() <= longestInstallDir + 1)) &&
           (bytes.empty() || (!isBlank(bytes.front()) && !isBlank(bytes.back()) && bytes.front() != '"'));
}

std::string directoryAccepted() {
    return "up to " + std::to_string(longestInstallDir) + " characters of code page 437 (a backslash is " +
           "appended), or up to " + std::to_string(rec::installDirSize) +
           " in double quotes, stored exactly as given";
}

bool storeDirectory(ConfigRecord& r, std::string_view text, ValueRefusal& refusal) {
    std::string bytes;
    if (isQuoted(text)) {
        // Exactly as given; the terminator only where it fits.
        if (!toCp437(text.substr(1, text.size() - 2), bytes) || bytes.size() > rec::installDirSize) {
            return refuse(refusal, text, directoryAccepted());
        }
        std::memcpy(&r.bytes[rec::installDir], bytes.data(), bytes.size());
        if (bytes.size() < rec::installDirSize) {
            r.setByte(rec::installDir + bytes.size(), 0);
        }
        return true;
    }
    // Up to 60 characters as typed, or as stored: with the backslash the
    // Directory window appends.
    if (!toCp437(text, bytes) ||
        bytes.size() > longestInstallDir + (!bytes.empty() && bytes.back() == '\\' ? 1 : 0)) {
        return refuse(refusal, text, directoryAccepted());
    }
    // As the Directory window stores it: a backslash appended unless the text
    // is empty or ends in one; the bytes after the terminator stay.
    if (!bytes.empty() && bytes.back() != '\\') {
        bytes.push_back('\\');
    }
    std::memcpy(&r.bytes[rec::installDir], bytes.c_str(), bytes.size() + 1);
    return true;
}

// ---- Break keys ----

std::string breakKeyName(const BreakKeyState& key) {
    char name[keyNameMax + 1] = {};
    char* end = formatKeyName(key.breakKeyShift, key.breakKeyCode[0], key.breakKeyCode.data(), name);
    return std::string(name, end);
}

BreakKeyState plainKey(ShiftFlags shift, std::uint8_t make) {
    BreakKeyState key;
    key.breakKeyShift = shift;
    key.breakKeyCode[0] = make;
    return key;
}

constexpr ShiftFlags shiftHeld = shiftFlag::leftShift | shiftFlag::shift;

// The shift keys as the names give them, each combination once: Shift is
// the left one, as the capture stores it.
constexpr ShiftFlags nameShifts[] = {0,
                                     shiftFlag::ctrl,
                                     shiftFlag::alt,
                                     shiftHeld,
                                     shiftFlag::ctrl | shiftFlag::alt,
                                     shiftFlag::ctrl | shiftHeld,
                                     shiftFlag::alt | shiftHeld,
                                     shiftFlag::ctrl | shiftFlag::alt | shiftHeld};

// Every break key the capture can store, once for each name, as its name
// stands for it: each shift combination with each plain code, then with
// each prefixed key.
template <typename F>
void forEachNamedBreakKey(F&& f) {
    for (ShiftFlags shift : nameShifts) {
        for (unsigned make = 1; make < 0x80; ++make) {
            const BreakKeyState key = plainKey(shift, static_cast<std::uint8_t>(make));
            if (captureCanStore(key)) {
                f(key);
            }
        }
    }
    for (ShiftFlags shift : nameShifts) {
        for (const PrefixSeqEntry& e : PrefixSeqTable) {
            BreakKeyState key;
            key.breakKeyShift = static_cast<ShiftFlags>(shift | shiftFlag::extended);
            key.breakKeyCode = e.sequence;
            if (captureCanStore(key)) {
                f(key);
            }
        }
    }
}

// F11 and F12 by the numbers the Keys window shows for them ("0x57",
// "0x58"), their shift keys kept.
std::string withKeyNumber(std::string_view text) {
    const std::size_t plus = text.rfind('+');
    const std::string_view key = plus == std::string_view::npos ? text : text.substr(plus + 1);
    const std::string_view number = sameText(key, "F11") ? "0x57" : sameText(key, "F12") ? "0x58" : key;
    return std::string(text.substr(0, text.size() - key.size())).append(number);
}

// A name as the user gave it: its shift keys and the key after them.
struct GivenKeyName {
    ShiftFlags shift = 0;
    std::string_view key;
    bool keyGiven = true;  // false for shift keys alone ("Ctrl+", "Alt")
};

GivenKeyName splitKeyName(std::string_view text) {
    struct Modifier {
        std::string_view word;
        ShiftFlags flags;
    };
    constexpr Modifier modifiers[] = {{"Ctrl", shiftFlag::ctrl}, {"Alt", shiftFlag::alt}, {"Shift", shiftHeld}};
    GivenKeyName given;
    given.key = text;
    for (bool more = true; more;) {
        more = false;
        for (const Modifier& m : modifiers) {
            if (!startsWithText(given.key, m.word)) {
                continue;
            }
            const std::string_view after = given.key.substr(m.word.size());
            // Joined by '+' (or '-', as command keys are), or last.
            if (after.empty() || after[0] == '+' || after[0] == '-') {
                given.shift |= m.flags;
                given.key = after.substr(after.empty() ? 0 : 1);
                more = !given.key.empty();
                given.keyGiven = !given.key.empty();
                break;
            }
        }
    }
    return given;
}

// Other spellings of keys the Keys window names.
struct KeyAlias {
    std::string_view given;
    std::string_view name;
};
constexpr KeyAlias keyAliases[] = {
    {"Esc", "Escape"},         {"Return", "Enter"},           {"Ins", "Insert"},
    {"Del", "Delete"},         {"PageUp", "PgUp"},            {"Page Up", "PgUp"},
    {"PageDown", "PgDn"},      {"Page Down", "PgDn"},         {"Print Screen", "PrintScreen"},
    {"PrtSc", "PrintScreen"},  {"Scroll Lock", "ScrollLock"}, {"Caps Lock", "CapsLock"},
    {"Num Lock", "NumLock"},   {"Spacebar", "Space"},         {"Back Space", "BackSpace"},
};

bool hasName(CountedText name, std::string_view text) {
    return name != nullptr && name != unnamedKey &&
           sameText(text, std::string_view(reinterpret_cast<const char*>(name + 1), name[0]));
}

// The key a key name stands for, without its shift keys; false when no key
// has the name. Break is ScrollLock's code, which only Ctrl names Break.
bool keyByName(std::string_view name, BreakKeyState& key, bool& isBreak) {
    isBreak = sameText(name, "Break");
    if (isBreak) {
        key = plainKey(0, 0x46);
        return true;
    }
    if (sameText(name, "F11") || sameText(name, "F12")) {
        key = plainKey(0, sameText(name, "F11") ? 0x57 : 0x58);
        return true;
    }
    for (unsigned make = 1; make < scanNameCount; ++make) {
        if (hasName(ScanNameTable[make], name)) {
            key = plainKey(0, static_cast<std::uint8_t>(make));
            return true;
        }
    }
    for (const PrefixSeqEntry& e : PrefixSeqTable) {
        if (e.action == SeqAction::setExtended && hasName(e.name, name)) {
            key.breakKeyShift = shiftFlag::extended;
            key.breakKeyCode = e.sequence;
            return true;
        }
    }
    // A code as the window shows an unnamed one, or any other byte.
    unsigned code = 0;
    if (isRawValue(name) && name.size() == 4 && parseHex(name, 0xFF, code) && code != 0) {
        key = plainKey(0, static_cast<std::uint8_t>(code));
        return true;
    }
    for (const KeyAlias& a : keyAliases) {
        if (sameText(name, a.given)) {
            return keyByName(a.name, key, isBreak);
        }
    }
    return false;
}

constexpr char breakKeyAccepted[] =
    "a key name as the Keys window shows it (\"Ctrl+Break\", \"Shift+F1\", \"Pause\"); names lists them";

bool storeBreakKey(ConfigRecord& r, std::string_view text, ValueRefusal& refusal) {
    const GivenKeyName given = splitKeyName(text);
    if (!given.keyGiven) {
        return refuse(refusal, text, "a key after the shift keys (\"Ctrl+Break\", \"Shift+F1\")",
                      "is not accepted: shift keys alone are no break key; name the key held with them "
                      "(\"Ctrl+Break\", \"Shift+F1\")");
    }
    BreakKeyState key;
    bool isBreak = false;
    if (!keyByName(given.key, key, isBreak)) {
        return refuse(refusal, text, breakKeyAccepted);
    }
    // Break comes only with Ctrl held: the keyboard sends its sequence then.
    key.breakKeyShift = static_cast<ShiftFlags>(key.breakKeyShift | given.shift | (isBreak ? shiftFlag::ctrl : 0));
    const std::uint8_t make = key.breakKeyCode[0];
    if (!captureCanStore(key)) {
        if (make == 0x1C && key.breakKeyShift == 0) {
            return refuse(refusal, text,
                          "Enter with a shift key (\"Shift+Enter\"): Enter alone cancels the Keys window's "
                          "capture and would stop the debugger at every Enter",
                          "is not accepted: Enter alone cancels the Keys window's capture, and as the break "
                          "key it would stop the debugger at every Enter; hold a shift key with it (\"Shift+Enter\")");
        }
        return refuse(refusal, text, "a key the Keys window can take (make codes 0x01 to 0x7F but the shift keys')",
                      "is not accepted: the Keys window never stores that key (a key's make code is 0x01 to 0x7F, "
                      "the shift keys' aside); break-key-bytes takes any bytes");
    }
    // The name as the window gives it: shift keys in its order, each once,
    // joined by '+', the key spelled as the window spells it.
    std::string shown = breakKeyName(key);
    if (!sameText(shown, withKeyNumber(text))) {
        if (sameText(given.key, "F11") || sameText(given.key, "F12")) {
            shown = shown.substr(0, shown.size() - 4) + (sameText(given.key, "F11") ? "F11" : "F12");
        }
        return refuse(refusal, text, "the key's name as the Keys window shows it; did you mean " + shown + "?",
                      "is not accepted; did you mean " + shown + "?");
    }
    r.setByte(rec::breakKeyShift, key.breakKeyShift);
    std::copy(key.breakKeyCode.begin(), key.breakKeyCode.end(), r.bytes.begin() + rec::breakKeyCode);
    return true;
}

bool storeBreakKeyBytes(ConfigRecord& r, std::string_view text, ValueRefusal& refusal) {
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
        if (n == bytes.size()) {
            return refuse(refusal, text, bytesAccepted);
        }
        unsigned value = 0;
        ValueRefusal byteRefusal;
        if (!readByte(text.substr(pos, end - pos), 0, 0xFF, bytesAccepted, value, byteRefusal)) {
            // The whole value, then what is wrong with the byte.
            const std::string which = "byte " + std::to_string(n + 1);
            refusal.accepted = byteRefusal.accepted == bytesAccepted ? bytesAccepted : which + ": " + byteRefusal.accepted;
            refusal.reason = "'" + escapedText(text) + "': " + which + ": " + byteRefusal.reason;
            return false;
        }
        bytes[n++] = static_cast<std::uint8_t>(value);
        pos = end;
    }
    if (n == 0) {
        return refuse(refusal, text, bytesAccepted);
    }
    r.setByte(rec::breakKeyShift, bytes[0]);
    std::copy(bytes.begin() + 1, bytes.end(), r.bytes.begin() + rec::breakKeyCode);
    return true;
}

// ---- Options and command keys ----

// The keys of the menus and the line editor, which no command may take.
bool isReservedName(std::string_view name) {
    constexpr std::string_view names[] = {"Esc",  "Escape", "Enter", "Backspace", "Bksp", "Left", "Right",
                                          "Up",   "Down",   "Home",  "End",       "Ins",  "Insert", "Del",
                                          "Delete"};
    for (std::string_view n : names) {
        if (sameText(name, n)) {
            return true;
        }
    }
    return false;
}

// The form show gives a value no table holds, "0x" and hex digits, or the
// older "?" and hex digits.
bool unknownValueText(std::string_view text, unsigned maxValue, unsigned& value) {
    if (text.size() > 1 && text[0] == '?') {
        return parseHex(text.substr(1), maxValue, value);
    }
    return isRawValue(text) && parseHex(text, maxValue, value);
}

// Stores a value no table holds, when the setting's field can hold it.
bool storedAs(ConfigRecord& r, const Setting& s, std::uint16_t value) {
    ConfigRecord changed = r;
    storeSetting(changed, s, value);
    if (settingValue(changed, s) != value) {
        return false;
    }
    r = changed;
    return true;
}

bool storeOption(ConfigRecord& r, const Setting& setting, std::string_view text, ValueRefusal& refusal) {
    unsigned value = 0;
    if (unknownValueText(text, 0xFFFF, value) && storedAs(r, setting, static_cast<std::uint16_t>(value))) {
        return true;
    }
    for (std::size_t i = 0; setting.table[i].value != optionEnd; ++i) {
        if (sameText(trimmed(text), trimmed(setting.table[i].label))) {
            storeSetting(r, setting, setting.table[i].value);
            return true;
        }
    }
    return refuse(refusal, text, labelsOf(setting.table));
}

bool storeCommandKey(ConfigRecord& r, std::size_t slot, std::string_view text, ValueRefusal& refusal) {
    // A key no name stands for, as show prints it; 0 leaves a slot other
    // than the first without a key.
    unsigned value = 0;
    if (unknownValueText(text, 0xFFFF, value) && (value != 0 || slot != 0)) {
        const auto raw = static_cast<std::uint16_t>(value);
        if (raw == 0 || isReserved(raw) || commandKeyName(raw) == nullptr) {
            r.setWord(rec::customKeys + 2 * slot, raw);
            return true;
        }
    }
    const std::uint16_t code = commandKeyByName(text);
    if (isReservedName(text)) {
        return refuse(refusal, text,
                      "any key but those the menus and the editor use (Esc, Enter, Backspace, the arrows, "
                      "Home, End, Ins, Del)");
    }
    if (code == 0) {
        return refuse(refusal, text, "a key name as the command-keys window shows it (\"F5\", \"Ctrl-A\", \"Alt+End\")");
    }
    r.setWord(rec::customKeys + 2 * slot, code);
    return true;
}

}  // namespace

bool isRawValue(std::string_view text) { return text.size() > 2 && text[0] == '0' && lower(text[1]) == 'x'; }

std::vector<std::string> valueNames(const NamedSetting& s) {
    std::vector<std::string> names;
    switch (s.kind) {
        case Kind::option:
        case Kind::keySet:
            for (std::size_t i = 0; s.setting->table[i].value != optionEnd; ++i) {
                names.emplace_back(trimmed(s.setting->table[i].label));
            }
            break;
        case Kind::breakKey:
            forEachNamedBreakKey([&](const BreakKeyState& key) { names.push_back(breakKeyName(key)); });
            break;
        case Kind::commandKey:
            for (std::size_t scan = 1; scan < extendedKeyCount; ++scan) {
                const auto code = static_cast<std::uint16_t>(scan << 8);
                // A name two codes share is listed once, for the code set stores.
                if (ExtendedKeyNames[scan] != nullptr && !isReserved(code) &&
                    commandKeyByName(ExtendedKeyNames[scan]) == code) {
                    names.emplace_back(ExtendedKeyNames[scan]);
                }
            }
            for (const ControlKeyName* c = ControlKeyNames.data(); c->code != key::endOfList; ++c) {
                if (!isReserved(c->code) && !isReservedName(c->name)) {
                    names.emplace_back(c->name);
                }
            }
            break;
        default:
            break;
    }
    return names;
}

std::vector<std::string> valueLines(const NamedSetting& s) {
    switch (s.kind) {
        case Kind::irqBase:
            return {"0x78 to 0xE8: a hex byte, as 0xD8, D8h or D8, and any byte in the 0x form",
                    "bare digits need a letter A-F unless they read the same in decimal (7); 17 is refused"};
        case Kind::colour:
            return {"0x00 to 0xFF: a hex byte, background then foreground, as 0x1F, 1Fh or 1F",
                    "bare digits need a letter A-F unless they read the same in decimal (7); 17 is refused"};
        case Kind::breakKeyBytes:
            return {"1 to 8 hex bytes separated by blanks: the shift byte, then the key's bytes",
                    "each as 0x46 or 46h, bare digits as for a colour; bytes left out are 0x00"};
        case Kind::directory:
            return {"up to 60 characters of code page 437; a backslash is appended",
                    "in double quotes: up to 64 characters, stored exactly as given"};
        default:
            return valueNames(s);
    }
}

std::string valueSyntax(const NamedSetting& s) {
    switch (s.kind) {
        case Kind::option:
        case Kind::keySet: return "label";
        case Kind::irqBase: return "hex byte 0x78-0xE8 (any byte as 0x..)";
        case Kind::colour: return "hex byte 0x00-0xFF";
        case Kind::breakKey:
        case Kind::commandKey: return "key name";
        case Kind::breakKeyBytes: return "1 to 8 hex bytes";
        case Kind::directory: return "directory text, quoted for exact bytes";
    }
    return "";
}

bool hasCustomKeys(const ConfigRecord& r) { return r.word(rec::customKeys) != 0; }

std::uint16_t commandKeyByName(std::string_view name) {
    // Downwards, so that a name two codes share gives the higher one, the
    // code the keyboard gives ("Alt+End" is 9F00h).
    for (std::size_t scan = extendedKeyCount; scan-- > 1;) {
        if (ExtendedKeyNames[scan] != nullptr && sameText(name, ExtendedKeyNames[scan])) {
            return static_cast<std::uint16_t>(scan << 8);
        }
    }
    for (const ControlKeyName* c = ControlKeyNames.data(); c->code != key::endOfList; ++c) {
        if (sameText(name, c->name)) {
            return c->code;
        }
    }
    return 0;
}

std::string directoryText(const ConfigRecord& r) {
    std::string s;
    for (const char byte : directoryBytes(r)) {
        const char32_t c = platform::cp437ToUnicode(static_cast<std::uint8_t>(byte));
        if (c < 0x80) {
            s.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            s.push_back(static_cast<char>(0xC0 | (c >> 6)));
            s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            s.push_back(static_cast<char>(0xE0 | (c >> 12)));
            s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return s;
}

std::string showValue(const ConfigRecord& r, const NamedSetting& s) {
    switch (s.kind) {
        case Kind::option:
        case Kind::keySet: {
            const std::uint16_t value = settingValue(r, *s.setting);
            const OptionEntry& e = findOption(s.setting->table, value);
            return e.value == optionEnd ? unknownValue(value, valueDigits(*s.setting)) : std::string(trimmed(e.label));
        }
        case Kind::irqBase:
            return byteText(r.byte(rec::picIrqBase));
        case Kind::colour:
            return byteText(r.byte(rec::colours + s.index));
        case Kind::breakKey: {
            BreakKeyState key;
            key.breakKeyShift = r.byte(rec::breakKeyShift);
            std::copy_n(r.bytes.begin() + rec::breakKeyCode, breakKeyCodeSize, key.breakKeyCode.begin());
            return breakKeyName(key);
        }
        case Kind::breakKeyBytes: {
            std::string bytes = byteText(r.byte(rec::breakKeyShift));
            for (std::size_t i = 0; i < breakKeyCodeSize; ++i) {
                bytes.append(" ").append(byteText(r.byte(rec::breakKeyCode + i)));
            }
            return bytes;
        }
        case Kind::commandKey: {
            const std::uint16_t code = r.word(rec::customKeys + 2 * s.index);
            const char* name = isReserved(code) ? nullptr : commandKeyName(code);
            return name == nullptr ? unknownValue(code, 4) : std::string(name);
        }
        case Kind::directory: {
            const std::string text = directoryText(r);
            return shownBare(directoryBytes(r)) ? text : '"' + text + '"';
        }
    }
    return {};
}

bool storeValue(ConfigRecord& r, const NamedSetting& s, std::string_view text, ValueRefusal& refusal) {
    unsigned value = 0;
    switch (s.kind) {
        case Kind::option:
        case Kind::keySet:
            return storeOption(r, *s.setting, blanksTrimmed(text), refusal);
        case Kind::irqBase:
            if (!readByte(blanksTrimmed(text), lowestIrqBase, highestIrqBase, irqBaseAccepted, value, refusal)) {
                return false;
            }
            r.setByte(rec::picIrqBase, static_cast<std::uint8_t>(value));
            return true;
        case Kind::colour:
            if (!readByte(blanksTrimmed(text), 0, 0xFF, colourAccepted, value, refusal)) {
                return false;
            }
            r.setByte(rec::colours + s.index, static_cast<std::uint8_t>(value));
            return true;
        case Kind::breakKey:
            return storeBreakKey(r, blanksTrimmed(text), refusal);
        case Kind::breakKeyBytes:
            return storeBreakKeyBytes(r, blanksTrimmed(text), refusal);
        case Kind::commandKey:
            return storeCommandKey(r, s.index, blanksTrimmed(text), refusal);
        case Kind::directory:
            return storeDirectory(r, text, refusal);
    }
    return false;
}

bool storeValue(ConfigRecord& r, const NamedSetting& s, std::string_view text, std::string& accepted) {
    ValueRefusal refusal;
    if (storeValue(r, s, text, refusal)) {
        return true;
    }
    accepted = std::move(refusal.accepted);
    return false;
}

}  // namespace kqv::cli
