#include "dialogue/number_text.h"

#include <charconv>
#include <iterator>

namespace quelbrin {

std::string_view Trim(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<SignedDigits> ReadSignedDigits(std::string_view text) {
  SignedDigits number;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    number.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  number.digits = text;
  return number;
}

std::optional<std::int32_t> StrToInt(std::string_view text) {
  // One pass over the text, as ReadSignedDigits would split it: the line
  // modes read every number of their input through here.
  constexpr std::int64_t kLimit = 2147483647;
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (char c : text) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    // Refusing before the multiplication keeps the accumulator far from any
    // overflow, whatever the number of digits; a text too large and a text
    // with a non-digit are refused alike.
    if (digit > 9 || magnitude > kLimit / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (magnitude > kLimit) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string IntToStr(std::int64_t value) {
  char digits[20];  // 19 digits and a sign
  return std::string(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

}  // namespace quelbrin
