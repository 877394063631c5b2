#pragma once

// How the searches list their roots: in one order and with one text for
// each root, whatever its size.

#include <cstdint>
#include <string>

namespace quelbrin {

// A rational root p/q in lowest terms, q >= 1. Zero is {0, 1}.
struct Fraction {
  std::int64_t Numerator = 0;
  std::int64_t Denominator = 1;
  friend bool operator==(const Fraction&, const Fraction&) = default;
};

// The listing order: 0 first, then by increasing denominator, then by
// increasing absolute numerator, the positive root before the negative one.
bool ListedBefore(const Fraction& x, const Fraction& y);

// The text of a root line: "0", "p/q" or "-p/q".
std::string RootText(const Fraction& root);

}  // namespace quelbrin
