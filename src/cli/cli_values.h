#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_settings.h"
#include "core/record/record.h"

namespace kqv::cli {

// The record holds custom command keys (slot 0 is not 0); only then are the
// key.* settings shown.
bool hasCustomKeys(const ConfigRecord& r);

// The value of a setting in r as `show` prints it, which storeValue takes
// back to the same bytes. Labels and key names as the pages show them;
// colours and the interrupt base as "0x" and two upper-case hex digits
// ("0x1F"); the break-key bytes as eight such bytes, one blank between; the
// directory bare when typing it would store it again (empty or ending in a
// backslash, at most 61 characters, no blank at either end, no '"' first),
// else in double quotes. A value no table holds is its raw field value, "0x"
// and hex digits.
std::string showValue(const ConfigRecord& r, const NamedSetting& s);

// The directory as the PC shows its bytes (code page 437, in UTF-8), never
// quoted: the text show --json holds. storeValue takes it back byte for
// byte when it is given in double quotes.
std::string directoryText(const ConfigRecord& r);

// Why storeValue refused a text.
struct ValueRefusal {
    // What the setting accepts, said after "accepted: ".
    std::string accepted;
    // The whole message after "NAME: ", the value escaped (escapedText):
    // "'7' is not accepted; accepted: 2, 8, 10, 16", "'17' could be hex or
    // decimal; write 0x17 for hex (decimal 17 is 0x11)", "'Alt+Ctrl+F1' is
    // not accepted; did you mean Ctrl+Alt+F1?".
    std::string reason;
};

// Stores the value given as text into r, as the page of the setting stores
// it. False, with r unchanged, when the text is no value of the setting;
// refusal then says why.
//
// Numbers (colours, the interrupt base, each break-key byte) are hex:
// "0x1F" or "1Fh", bare digits only when they hold a letter A-F ("1F") or
// read the same in both bases ("7", "07"); "17" is refused as ambiguous.
// The interrupt base takes 0x78 to 0xE8, and any byte in the 0x form. The
// directory, with the blanks around it already trimmed by the caller, is
// stored as the Directory window stores typed text (up to 60 characters, a
// backslash appended), or, in double quotes, exactly as given (up to 64
// characters, terminated when shorter). A break-key name must be one the
// Keys window's capture could have stored, spelled as the window names it.
bool storeValue(ConfigRecord& r, const NamedSetting& s, std::string_view text, ValueRefusal& refusal);

// The same, with only what the setting accepts on a refusal.
bool storeValue(ConfigRecord& r, const NamedSetting& s, std::string_view text, std::string& accepted);

// The values of a setting that has names for them (option labels, key
// names), in table order; empty for numbers and texts. Every name is one
// storeValue takes.
std::vector<std::string> valueNames(const NamedSetting& s);

// What `names SETTING` prints, one string a line: the names of a setting
// that has them (valueNames), else one or two lines on the values it takes,
// the first its range ("0x00 to 0xFF: ..."). Never empty.
std::vector<std::string> valueLines(const NamedSetting& s);

// The text form of a setting's values in a few words, for names --json:
// "label", "key name", "hex byte 0x00-0xFF", "1 to 8 hex bytes", ...
std::string valueSyntax(const NamedSetting& s);

// A value given in the raw form, "0x" and hex digits.
bool isRawValue(std::string_view text);

// The key a command-key name stands for, or 0 when none.
std::uint16_t commandKeyByName(std::string_view name);

}  // namespace kqv::cli
