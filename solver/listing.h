#pragma once

// How the searches list their roots: in one order and with one text for
// each root, whatever its size.

#include <cstdint>
#include <string>

#include "solver/flint_handles.h"

namespace quelbrin {

// A rational root p/q in lowest terms, q >= 1. Zero is {0, 1}.
struct Fraction {
  std::int64_t Numerator = 0;
  std::int64_t Denominator = 1;
  friend bool operator==(const Fraction&, const Fraction&) = default;
};

// The listing order: 0 first, then by increasing denominator, then by
// increasing absolute numerator, the positive root before the negative one.
// An object rather than two overloads, so that it can be handed to
// std::sort for either kind of root.
struct ListingOrder {
  bool operator()(const Fraction& x, const Fraction& y) const;
  bool operator()(const BigFraction& x, const BigFraction& y) const;
};
inline constexpr ListingOrder ListedBefore;

// The text of a root line: "0", "p/q" or "-p/q".
std::string RootText(const Fraction& root);
std::string RootText(const BigFraction& root);

}  // namespace quelbrin
