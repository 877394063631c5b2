#pragma once

// The root of a x + b from the decimal texts of a and b, where one of them
// is short: a line of one long number is answered in time linear in its
// length, where converting it to binary and its root back would cost
// several multiplications of its full length.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quelbrin {

// At most this many decimal digits fit a signed 64-bit word, whatever they
// are.
inline constexpr std::size_t kWordDigits = 18;

// A signed integer in decimal: its sign and its ASCII digits, leading zeros
// allowed, at least one digit.
struct DecimalInteger {
  bool negative = false;
  std::string_view digits;
};

// The text of the one root of a x + b, a != 0, as RootText writes it ("0",
// or the reduced numerator, a slash and the positive denominator), when b
// is zero or a or b has at most 18 significant digits; nullopt when both are
// longer.
std::optional<std::string> LinearRootText(const DecimalInteger& a, const DecimalInteger& b);

}  // namespace quelbrin
