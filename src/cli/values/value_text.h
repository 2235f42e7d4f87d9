#pragma once
#include <string>
#include <string_view>

#include "cli/cli_values.h"

// Text helpers the kinds of values share.
namespace kqv::cli::values {

// "0x" and hex digits: a byte as show prints it, and a value no table holds.
std::string unknownValue(unsigned value, int digits);
std::string byteText(unsigned value);

std::string_view trimmed(std::string_view s);
bool isBlank(char c);
std::string_view blanksTrimmed(std::string_view s);

char lower(char c);
bool sameText(std::string_view a, std::string_view b);
bool startsWithText(std::string_view text, std::string_view prefix);

int hexDigitValue(char c);

// Hex digits alone, or with a 0x prefix or an h suffix: the raw form of an
// option or a command key, which has no other reading.
bool parseHex(std::string_view text, unsigned maxValue, unsigned& value);

// Fills a refusal: what the setting accepts, and the message, which says
// why when there is more to say than what is accepted.
bool refuse(ValueRefusal& refusal, std::string_view text, std::string accepted, const std::string& why = {});

}  // namespace kqv::cli::values
