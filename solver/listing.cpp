#include "solver/listing.h"

#include <flint/fmpz.h>

namespace quelbrin {

namespace {

std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? -static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

}  // namespace

// Zero needs no case of its own: its denominator 1 is the least and its
// magnitude 0 the least of that denominator.
bool ListingOrder::operator()(const Fraction& x, const Fraction& y) const {
  if (x.Denominator != y.Denominator) return x.Denominator < y.Denominator;
  const std::uint64_t mx = Magnitude(x.Numerator), my = Magnitude(y.Numerator);
  if (mx != my) return mx < my;
  return x.Numerator > y.Numerator;  // the positive root first
}

bool ListingOrder::operator()(const BigFraction& x, const BigFraction& y) const {
  if (const int c = fmpz_cmp(x.Denominator(), y.Denominator()); c != 0) return c < 0;
  if (const int c = fmpz_cmpabs(x.Numerator(), y.Numerator()); c != 0) return c < 0;
  return fmpz_sgn(x.Numerator()) > fmpz_sgn(y.Numerator());
}

std::string RootText(const Fraction& root) {
  if (root.Numerator == 0) return "0";
  return std::to_string(root.Numerator) + "/" + std::to_string(root.Denominator);
}

std::string RootText(const BigFraction& root) {
  if (fmpz_is_zero(root.Numerator())) return "0";
  // Most roots fit a word, whose text needs no GMP conversion.
  if (fmpz_fits_si(root.Numerator()) && fmpz_fits_si(root.Denominator()))
    return RootText(Fraction{fmpz_get_si(root.Numerator()), fmpz_get_si(root.Denominator())});
  return DecimalText(root.Numerator()) + "/" + DecimalText(root.Denominator());
}

}  // namespace quelbrin
