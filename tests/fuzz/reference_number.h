#pragma once

// Deliberately naive models of the number reading rules, written with no
// arithmetic that could overflow, so that the fuzzers can compare the real
// routines against them on arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quelbrin::fuzz {

// The text without its leading and trailing bytes of code 32 or less.
inline std::string_view ReferenceTrim(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) <= 32) ++first;
  std::size_t last = text.size();
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.substr(first, last - first);
}

// The canonical decimal text of the number that `text` spells, if it is one
// optional sign followed by one or more ASCII digits and its magnitude is at
// most 2147483647; nullopt otherwise. The magnitude is compared as a digit
// string: with leading zeros gone, a longer string is larger, and strings of
// equal length compare like their numbers.
inline std::optional<std::string> ReferenceCanonical(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
  constexpr std::string_view kLimit = "2147483647";
  if (text.size() > kLimit.size() || (text.size() == kLimit.size() && text > kLimit)) {
    return std::nullopt;
  }
  if (text == "0") return std::string("0");
  return (negative ? "-" : "") + std::string(text);
}

// The value of a canonical text that ReferenceCanonical produced.
inline std::int32_t CanonicalValue(std::string_view canonical) {
  const bool negative = canonical[0] == '-';
  if (negative) canonical.remove_prefix(1);
  std::int64_t magnitude = 0;  // at most ten digits: far inside int64
  for (char c : canonical) magnitude = magnitude * 10 + (c - '0');
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// Plain decimal by repeated division, for any int64 including the smallest.
inline std::string ReferenceDecimal(std::int64_t value) {
  // Working in uint64 makes the magnitude of INT64_MIN representable.
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  return (value < 0 ? "-" : "") + digits;
}

}  // namespace quelbrin::fuzz
