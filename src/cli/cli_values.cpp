// The values of the command line's settings as text: how show prints each
// kind, how set reads it back, and what names lists. Numbers have one base,
// hex; a text that could be read in two bases is refused, never guessed.
#include "cli/cli_values.h"

#include <algorithm>

#include "cli/values/break_key_values.h"
#include "cli/values/directory_values.h"
#include "cli/values/number_values.h"
#include "cli/values/option_values.h"
#include "cli/values/value_text.h"
#include "core/keys/command_key_names.h"
#include "core/record/options.h"

namespace kqv::cli {

using values::blanksTrimmed;
using values::breakKeyName;
using values::byteText;
using values::colourAccepted;
using values::directoryBytes;
using values::forEachNamedBreakKey;
using values::irqBaseAccepted;
using values::isReservedName;
using values::readByte;
using values::shownBare;
using values::storeBreakKey;
using values::storeBreakKeyBytes;
using values::storeCommandKey;
using values::storeDirectory;
using values::storeOption;
using values::trimmed;
using values::unknownValue;
using values::valueDigits;

// Option and keySet names are the trimmed labels of the option table, read up to its optionEnd
// sentinel. Break-key names come from forEachNamedBreakKey. Command keys list extended-key names
// first, then control-key names. Numbers and the directory give an empty list.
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
                // An extended key's code has its scan code in the high byte and zero in the low
                // byte, so scan 0x3B gives 0x3B00.
                const auto code = static_cast<std::uint16_t>(scan << 8);
                // A name two codes share is listed once, for the code set stores.
                if (ExtendedKeyNames[scan] != nullptr && !isReserved(code) &&
                    commandKeyByName(ExtendedKeyNames[scan]) == code) {
                    names.emplace_back(ExtendedKeyNames[scan]);
                }
            }
            // The control-key list ends at the entry whose code is key::endOfList. A name is left
            // out when either its code or its name is reserved.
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

// Kinds that have names return them through valueNames. The irqBase, colour, break-key-bytes and
// directory kinds get fixed lines instead, with the range or limit first and the input forms
// second.
std::vector<std::string> valueLines(const NamedSetting& s) {
    constexpr const char* bareDigits =
        "bare digits need a letter A-F unless they read the same in decimal (7); 17 is refused";
    switch (s.kind) {
        case Kind::irqBase:
            return {"0x78 to 0xE8: a hex byte, as 0xD8, D8h or D8, and any byte in the 0x form",
                    bareDigits};
        case Kind::colour:
            return {"0x00 to 0xFF: a hex byte, background then foreground, as 0x1F, 1Fh or 1F",
                    bareDigits};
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

// Each Kind returns inside the switch, so the empty string is reached only for a value outside the
// enumeration.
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

std::string showValue(const ConfigRecord& r, const NamedSetting& s) {
    switch (s.kind) {
        case Kind::option:
        case Kind::keySet: {
            // The raw field value is looked up in the option table. When no entry holds it, it is
            // shown in hex with as many digits as valueDigits gives for the setting.
            const std::uint16_t value = settingValue(r, *s.setting);
            const OptionEntry& e = findOption(s.setting->table, value);
            return e.value == optionEnd ? unknownValue(value, valueDigits(*s.setting)) : std::string(trimmed(e.label));
        }
        case Kind::irqBase:
            return byteText(r.byte(rec::picIrqBase));
        case Kind::colour:
            return byteText(r.byte(rec::colours + s.index));
        case Kind::breakKey: {
            // The key is rebuilt from the shift byte and the breakKeyCodeSize code bytes so that
            // breakKeyName can name it from the stored bytes alone.
            BreakKeyState key;
            key.breakKeyShift = r.byte(rec::breakKeyShift);
            std::copy_n(r.bytes.begin() + rec::breakKeyCode, breakKeyCodeSize, key.breakKeyCode.begin());
            return breakKeyName(key);
        }
        case Kind::breakKeyBytes: {
            // The shift byte comes first, then each code byte, with one blank between them;
            // storeBreakKeyBytes reads the same layout back.
            std::string bytes = byteText(r.byte(rec::breakKeyShift));
            for (std::size_t i = 0; i < breakKeyCodeSize; ++i) {
                bytes.append(" ").append(byteText(r.byte(rec::breakKeyCode + i)));
            }
            return bytes;
        }
        case Kind::commandKey: {
            // Each slot is a 16-bit word, so slot 3 is read at customKeys + 6. A reserved code, or
            // one commandKeyName cannot name, is shown raw with four hex digits.
            const std::uint16_t code = r.word(rec::customKeys + 2 * s.index);
            const char* name = isReserved(code) ? nullptr : commandKeyName(code);
            return name == nullptr ? unknownValue(code, 4) : std::string(name);
        }
        case Kind::directory: {
            const std::string text = directoryText(r);
            // Quotes are added only when shownBare, judging the raw bytes, finds that typing the
            // bare text would not store them again.
            return shownBare(directoryBytes(r)) ? text : '"' + text + '"';
        }
    }
    return {};
}

// Every kind except directory passes its text through blanksTrimmed first. The directory gets the
// text as given, because its quoted form is stored exactly.
bool storeValue(ConfigRecord& r, const NamedSetting& s, std::string_view text, ValueRefusal& refusal) {
    unsigned value = 0;
    switch (s.kind) {
        case Kind::option:
        case Kind::keySet:
            return storeOption(r, *s.setting, blanksTrimmed(text), refusal);
        case Kind::irqBase:
            // r is written only after readByte accepts the text, so a refused value leaves the
            // record as it was.
            if (!readByte(blanksTrimmed(text), lowestIrqBase, highestIrqBase, irqBaseAccepted, value, refusal)) {
                return false;
            }
            r.setByte(rec::picIrqBase, static_cast<std::uint8_t>(value));
            return true;
        case Kind::colour:
            if (!readByte(blanksTrimmed(text), 0, 0xFF, colourAccepted, value, refusal)) {
                return false;
            }
            // The colour's byte sits at colours plus the setting's index, the same offset
            // showValue reads.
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

// This overload keeps only the accepted text from the refusal. On success, accepted is left
// untouched.
bool storeValue(ConfigRecord& r, const NamedSetting& s, std::string_view text, std::string& accepted) {
    ValueRefusal refusal;
    if (storeValue(r, s, text, refusal)) {
        return true;
    }
    accepted = std::move(refusal.accepted);
    return false;
}

}  // namespace kqv::cli
