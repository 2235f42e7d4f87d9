#include "cli/cli_values.h"

#include <array>
#include <cstring>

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

// A value no table holds: the field's raw value, as "0x" and hex digits.
std::string unknownValue(unsigned value, int digits) { return std::string("0x").append(hex(value, digits)); }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') {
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

// Hex digits alone, or with a 0x prefix or an h suffix.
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
        const char l = lower(c);
        const int d = l >= '0' && l <= '9' ? l - '0' : l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
        if (d < 0) {
            return false;
        }
        value = value * 16 + static_cast<unsigned>(d);
    }
    return value <= maxValue;
}

int valueDigits(const Setting& s) { return s.kind == FieldKind::byte ? 2 : 4; }

std::string labelsOf(OptionTable table) {
    std::string list;
    for (std::size_t i = 0; table[i].value != optionEnd; ++i) {
        list += (i == 0 ? "" : ", ") + std::string(trimmed(table[i].label));
    }
    return list;
}

std::string breakKeyName(ShiftFlags shift, const std::uint8_t* code) {
    char name[keyNameMax + 1] = {};
    char* end = formatKeyName(shift, code[0], code, name);
    return std::string(name, end);
}

// Every break key the Keys window can show, as it is stored: each shift
// combination with each plain code, then with each prefixed sequence.
template <typename F>
bool forEachBreakKey(F&& f) {
    constexpr ShiftFlags shifts[] = {0,
                                     shiftFlag::ctrl,
                                     shiftFlag::alt,
                                     shiftFlag::leftShift | shiftFlag::shift,
                                     shiftFlag::ctrl | shiftFlag::alt,
                                     shiftFlag::ctrl | shiftFlag::leftShift | shiftFlag::shift,
                                     shiftFlag::alt | shiftFlag::leftShift | shiftFlag::shift,
                                     shiftFlag::ctrl | shiftFlag::alt | shiftFlag::leftShift | shiftFlag::shift};
    for (ShiftFlags shift : shifts) {
        for (unsigned scan = 1; scan < 0x100; ++scan) {
            const std::array<std::uint8_t, breakKeyCodeSize> code{static_cast<std::uint8_t>(scan)};
            if (f(shift, code)) {
                return true;
            }
        }
    }
    for (ShiftFlags shift : shifts) {
        for (const PrefixSeqEntry& e : PrefixSeqTable) {
            if (e.name != nullptr && e.sequence[0] != 0 &&
                f(static_cast<ShiftFlags>(shift | shiftFlag::extended), e.sequence)) {
                return true;
            }
        }
    }
    return false;
}

// The directory as the PC shows its bytes, in UTF-8.
std::string directoryText(const ConfigRecord& r) {
    std::string s;
    for (std::size_t i = 0; i < rec::installDirSize; ++i) {
        const std::uint8_t b = r.byte(rec::installDir + i);
        if (b == 0) {
            break;
        }
        const char32_t c = platform::cp437ToUnicode(b);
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

bool storeDirectory(ConfigRecord& r, std::string_view text, std::string& accepted) {
    std::string bytes;
    // Up to 60 characters as typed, or as stored: with the backslash the
    // Directory window appends.
    if (!toCp437(text, bytes) ||
        bytes.size() > longestInstallDir + (!bytes.empty() && bytes.back() == '\\' ? 1 : 0)) {
        accepted = "up to " + std::to_string(longestInstallDir) + " characters of code page 437";
        return false;
    }
    // As the Directory window stores it: a backslash appended unless the text
    // is empty or ends in one; the bytes after the terminator stay.
    if (!bytes.empty() && bytes.back() != '\\') {
        bytes.push_back('\\');
    }
    std::memcpy(&r.bytes[rec::installDir], bytes.c_str(), bytes.size() + 1);
    return true;
}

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

// F11 and F12 by the numbers the Keys window shows for them ("0x57",
// "0x58"), their shift keys kept.
std::string withKeyNumber(std::string_view text) {
    const std::size_t plus = text.rfind('+');
    const std::string_view key = plus == std::string_view::npos ? text : text.substr(plus + 1);
    const std::string_view number = sameText(key, "F11") ? "0x57" : sameText(key, "F12") ? "0x58" : key;
    return std::string(text.substr(0, text.size() - key.size())).append(number);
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
            forEachBreakKey([&](ShiftFlags shift, const std::array<std::uint8_t, breakKeyCodeSize>& code) {
                // Shift keys before a key without a name ("Ctrl+") name no key.
                std::string name = breakKeyName(shift, code.data());
                if (!name.empty() && name.back() != '+') {
                    names.push_back(std::move(name));
                }
                return false;
            });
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

std::string showValue(const ConfigRecord& r, const NamedSetting& s) {
    switch (s.kind) {
        case Kind::option:
        case Kind::keySet: {
            const std::uint16_t value = settingValue(r, *s.setting);
            const OptionEntry& e = findOption(s.setting->table, value);
            return e.value == optionEnd ? unknownValue(value, valueDigits(*s.setting)) : std::string(trimmed(e.label));
        }
        case Kind::irqBase: {
            const std::uint8_t base = r.byte(rec::picIrqBase);
            return base >= lowestIrqBase && base <= highestIrqBase ? hex(base, 2) : unknownValue(base, 2);
        }
        case Kind::colour:
            return hex(r.byte(rec::colours + s.index), 2);
        case Kind::breakKey:
            return breakKeyName(r.byte(rec::breakKeyShift), &r.bytes[rec::breakKeyCode]);
        case Kind::breakKeyBytes: {
            std::string bytes = hex(r.byte(rec::breakKeyShift), 2);
            for (std::size_t i = 0; i < breakKeyCodeSize; ++i) {
                bytes.append(" ").append(hex(r.byte(rec::breakKeyCode + i), 2));
            }
            return bytes;
        }
        case Kind::commandKey: {
            const std::uint16_t code = r.word(rec::customKeys + 2 * s.index);
            const char* name = isReserved(code) ? nullptr : commandKeyName(code);
            return name == nullptr ? unknownValue(code, 4) : std::string(name);
        }
        case Kind::directory:
            return directoryText(r);
    }
    return {};
}

bool storeValue(ConfigRecord& r, const NamedSetting& s, std::string_view text, std::string& accepted) {
    unsigned value = 0;
    switch (s.kind) {
        case Kind::option:
        case Kind::keySet: {
            const OptionTable table = s.setting->table;
            if (unknownValueText(text, 0xFFFF, value) && storedAs(r, *s.setting, static_cast<std::uint16_t>(value))) {
                return true;
            }
            for (std::size_t i = 0; table[i].value != optionEnd; ++i) {
                if (sameText(trimmed(text), trimmed(table[i].label))) {
                    storeSetting(r, *s.setting, table[i].value);
                    return true;
                }
            }
            accepted = labelsOf(table);
            return false;
        }
        case Kind::irqBase:
            // The raw form takes any byte, as show prints one outside the range.
            if (!parseHex(text, isRawValue(text) ? 0xFF : highestIrqBase, value) ||
                (value < lowestIrqBase && !isRawValue(text))) {
                accepted = "78 to E8 (hex)";
                return false;
            }
            r.setByte(rec::picIrqBase, static_cast<std::uint8_t>(value));
            return true;
        case Kind::colour:
            if (!parseHex(text, 0xFF, value)) {
                accepted = "00 to FF (hex: background, foreground)";
                return false;
            }
            r.setByte(rec::colours + s.index, static_cast<std::uint8_t>(value));
            return true;
        case Kind::breakKey: {
            const std::string wanted = withKeyNumber(text);
            const bool found = forEachBreakKey([&](ShiftFlags shift, const std::array<std::uint8_t, breakKeyCodeSize>& code) {
                const std::string name = breakKeyName(shift, code.data());
                if (name.empty() || !sameText(name, wanted)) {
                    return false;
                }
                r.setByte(rec::breakKeyShift, shift);
                std::copy(code.begin(), code.end(), r.bytes.begin() + rec::breakKeyCode);
                return true;
            });
            if (!found) {
                accepted = "a key name as the Keys window shows it (\"Ctrl+Break\", \"Shift+F1\", \"Pause\")";
            }
            return found;
        }
        case Kind::breakKeyBytes: {
            std::array<std::uint8_t, 1 + breakKeyCodeSize> bytes{};
            std::size_t n = 0;
            std::size_t pos = 0;
            while (pos < text.size()) {
                if (text[pos] == ' ') {
                    ++pos;
                    continue;
                }
                std::size_t end = text.find(' ', pos);
                end = end == std::string_view::npos ? text.size() : end;
                if (n == bytes.size() || !parseHex(text.substr(pos, end - pos), 0xFF, value)) {
                    accepted = "1 to 8 hex bytes: the shift byte, then the key's bytes";
                    return false;
                }
                bytes[n++] = static_cast<std::uint8_t>(value);
                pos = end;
            }
            if (n == 0) {
                accepted = "1 to 8 hex bytes: the shift byte, then the key's bytes";
                return false;
            }
            r.setByte(rec::breakKeyShift, bytes[0]);
            std::copy(bytes.begin() + 1, bytes.end(), r.bytes.begin() + rec::breakKeyCode);
            return true;
        }
        case Kind::commandKey: {
            // A key no name stands for, as show prints it; 0 leaves a slot
            // other than the first without a key.
            if (unknownValueText(text, 0xFFFF, value) && (value != 0 || s.index != 0)) {
                const auto raw = static_cast<std::uint16_t>(value);
                if (raw == 0 || isReserved(raw) || commandKeyName(raw) == nullptr) {
                    r.setWord(rec::customKeys + 2 * s.index, raw);
                    return true;
                }
            }
            const std::uint16_t code = commandKeyByName(text);
            if (isReservedName(text)) {
                accepted = "any key but those the menus and the editor use (Esc, Enter, Backspace, the arrows, "
                           "Home, End, Ins, Del)";
                return false;
            }
            if (code == 0) {
                accepted = "a key name as the command-keys window shows it (\"F5\", \"Ctrl-A\", \"Alt+End\")";
                return false;
            }
            r.setWord(rec::customKeys + 2 * s.index, code);
            return true;
        }
        case Kind::directory:
            return storeDirectory(r, text, accepted);
    }
    return false;
}

}  // namespace kqv::cli
