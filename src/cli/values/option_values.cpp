#include "cli/values/option_values.h"

#include <string>

#include "cli/values/value_text.h"
#include "core/keys/command_key_names.h"
#include "core/record/raw_value.h"

namespace kqv::cli::values {

namespace {

std::string labelsOf(OptionTable table) {
    std::string list;
    for (std::size_t i = 0; table[i].value != optionEnd; ++i) {
        list += (i == 0 ? "" : ", ") + std::string(trimmed(table[i].label));
    }
    return list;
}

}  // namespace

int valueDigits(const Setting& s) { return rawValueDigits(s.kind); }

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

namespace {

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

}  // namespace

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

}  // namespace kqv::cli::values

namespace kqv::cli {

bool hasCustomKeys(const ConfigRecord& r) { return r.word(rec::customKeys) != 0; }

std::uint16_t commandKeyByName(std::string_view name) {
    // Downwards, so that a name two codes share gives the higher one, the
    // code the keyboard gives ("Alt+End" is 9F00h).
    for (std::size_t scan = extendedKeyCount; scan-- > 1;) {
        if (ExtendedKeyNames[scan] != nullptr && values::sameText(name, ExtendedKeyNames[scan])) {
            return static_cast<std::uint16_t>(scan << 8);
        }
    }
    for (const ControlKeyName* c = ControlKeyNames.data(); c->code != key::endOfList; ++c) {
        if (values::sameText(name, c->name)) {
            return c->code;
        }
    }
    return 0;
}

}  // namespace kqv::cli
