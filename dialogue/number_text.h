#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quelbrin {

// Strips every leading and trailing byte with code 32 or less (blanks and
// control characters); inner characters stay.
std::string_view Trim(std::string_view text);

// The parts of a text written as StrToInt reads one, whatever its magnitude:
// one optional sign ('+' or '-') and one or more ASCII digits, nothing else.
struct SignedDigits {
  bool negative = false;
  std::string_view digits;  // within the text, leading zeros included
};
std::optional<SignedDigits> ReadSignedDigits(std::string_view text);

// A text that ReadSignedDigits takes, whose magnitude does not exceed
// 2147483647 for either sign, so -2147483648 is refused; leading zeros are
// allowed. Returns nullopt on any failure.
std::optional<std::int32_t> StrToInt(std::string_view text);

// Plain decimal, '-' before negatives, no '+', no leading zeros.
std::string IntToStr(std::int64_t value);

}  // namespace quelbrin
