#include "cli/values/break_key_values.h"

#include <algorithm>
#include <cstdint>

#include "cli/values/value_text.h"
#include "core/keys/capture_decoder.h"

namespace kqv::cli::values {

std::string breakKeyName(const BreakKeyState& key) {
    char name[keyNameMax + 1] = {};
    char* end = formatKeyName(key.breakKeyShift, key.breakKeyCode[0], key.breakKeyCode.data(), name);
    return std::string(name, end);
}

namespace {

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

}  // namespace

void forEachNamedBreakKey(const std::function<void(const BreakKeyState&)>& f) {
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

namespace {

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

}  // namespace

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

}  // namespace kqv::cli::values
