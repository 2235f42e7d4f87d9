#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kqv::cli {

struct NamedSetting;

// The settings of a JSON text, for `set FILE -`: the document `show --json`
// prints, or its settings object alone (an object without a settings member
// whose members are setting names). text is the whole of standard input,
// its byte-order mark already stripped.
//
// In the document, format (when present) must be the number documentFormat;
// file, kind, offset, checksum and record describe the source and are
// ignored; any other member is refused. Each setting becomes one assignment,
// in the order given, as the text storeValue takes: a colour or the
// interrupt base (an integer 0 to 255) as "0x" and two hex digits,
// break-key-bytes (1 to 8 such integers) as those joined by a blank, the
// directory in double quotes (taken literally), any other value (a string)
// as it is. A key.* of null (the record holds no custom keys) makes no
// assignment.
//
// False on anything else: text that is no strict JSON (malformed UTF-8
// included, or nested deeper than jsonDepthLimit), a name that is no
// setting or is given twice, a value of the wrong type or out of range;
// assignments is then empty and problem says why in one line, without the
// program's name.
bool settingsFromJson(std::string_view text, std::vector<std::pair<const NamedSetting*, std::string>>& assignments,
                      std::string& problem);

}  // namespace kqv::cli
