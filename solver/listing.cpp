#include "solver/listing.h"

namespace quelbrin {

namespace {

std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? -static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

}  // namespace

// Zero needs no case of its own here: its denominator 1 is the least and its
// magnitude 0 the least of that denominator.
bool ListedBefore(const Fraction& x, const Fraction& y) {
  if (x.Denominator != y.Denominator) return x.Denominator < y.Denominator;
  const std::uint64_t mx = Magnitude(x.Numerator), my = Magnitude(y.Numerator);
  if (mx != my) return mx < my;
  return x.Numerator > y.Numerator;  // the positive root first
}

std::string RootText(const Fraction& root) {
  if (root.Numerator == 0) return "0";
  return std::to_string(root.Numerator) + "/" + std::to_string(root.Denominator);
}

}  // namespace quelbrin
