#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quelbrin {

// Strips every leading and trailing byte with code 32 or less (blanks and
// control characters); inner characters stay.
std::string_view Trim(std::string_view text);

// One optional sign ('+' or '-') and one or more ASCII digits, nothing else;
// leading zeros are allowed. The magnitude must not exceed 2147483647 for
// either sign, so -2147483648 is refused. Returns nullopt on any failure.
std::optional<std::int32_t> StrToInt(std::string_view text);

// Plain decimal, '-' before negatives, no '+', no leading zeros.
std::string IntToStr(std::int64_t value);

}  // namespace quelbrin
