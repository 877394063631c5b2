#pragma once

// The listing order of roots, written out for the tests independently of the
// search's own: 0 first, then by increasing denominator, then by increasing
// absolute numerator, the positive root before the negative one.

#include <flint/fmpq.h>
#include <flint/fmpz.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "solver/flint_handles.h"
#include "solver/root_search.h"

namespace quelbrin::support {

// The order's key of a fraction in lowest terms: keys compare as the
// fractions are listed.
inline auto ListingKey(const Fraction& r) {
  const std::uint64_t magnitude = r.Numerator < 0 ? 0 - static_cast<std::uint64_t>(r.Numerator)
                                                  : static_cast<std::uint64_t>(r.Numerator);
  return std::make_tuple(r.Numerator != 0, r.Denominator, magnitude, r.Numerator < 0);
}

// Whether a is listed before b (fractions of any size, in lowest terms).
inline bool ListedEarlier(const fmpq_t a, const fmpq_t b) {
  const int a_sign = fmpz_sgn(fmpq_numref(a)), b_sign = fmpz_sgn(fmpq_numref(b));
  if ((a_sign != 0) != (b_sign != 0)) return a_sign == 0;
  if (const int c = fmpz_cmp(fmpq_denref(a), fmpq_denref(b)); c != 0) return c < 0;
  if (const int c = fmpz_cmpabs(fmpq_numref(a), fmpq_numref(b)); c != 0) return c < 0;
  return a_sign > b_sign;
}

inline bool ListedEarlier(const Fraction& a, const Fraction& b) {
  return ListingKey(a) < ListingKey(b);
}

inline bool ListedEarlier(const BigFraction& a, const BigFraction& b) {
  return ListedEarlier(a.Value(), b.Value());
}

// `roots` put in listing order.
template <typename Root>
void SortForListing(std::vector<Root>& roots) {
  std::sort(roots.begin(), roots.end(),
            [](const Root& a, const Root& b) { return ListedEarlier(a, b); });
}

// Whether `roots` are distinct and in listing order.
template <typename Root>
bool StrictlyInListingOrder(const std::vector<Root>& roots) {
  return std::adjacent_find(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
           return !ListedEarlier(a, b);
         }) == roots.end();
}

}  // namespace quelbrin::support
