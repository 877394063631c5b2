#include "solver/closed_form.h"

#include <flint/fmpq.h>
#include <flint/fmpz.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>

namespace quelbrin {

namespace {

// num/den in lowest terms with a positive denominator; den != 0, both below
// 2^62 in magnitude.
Fraction Reduced(std::int64_t num, std::int64_t den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  const std::int64_t g = std::gcd(num, den);
  return {num / g, den / g};
}

// floor(sqrt(d)) for d < 2^66. The long double estimate is within one of it
// (its 64-bit mantissa keeps d to 2^-63 relative), and the loops settle it.
std::uint64_t FloorSqrt(unsigned __int128 d) {
  auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(d)));
  while (static_cast<unsigned __int128>(root) * root > d) --root;
  while (static_cast<unsigned __int128>(root + 1) * (root + 1) <= d) ++root;
  return root;
}

}  // namespace

void LinearOrQuadraticRoots(std::span<const std::int32_t> a, std::vector<Fraction>& roots) {
  assert((a.size() == 2 || a.size() == 3) && a.front() != 0 && a.back() != 0);
  if (a.size() == 2) {
    roots.push_back(Reduced(-std::int64_t{a[0]}, a[1]));
    return;
  }
  // a_1^2 - 4 a_2 a_0 has magnitude below 2^62 + 2^64: 128 bits hold it.
  const __int128 discriminant =
      static_cast<__int128>(std::int64_t{a[1]} * a[1]) - static_cast<__int128>(4) * a[2] * a[0];
  if (discriminant < 0) return;
  const auto d = static_cast<unsigned __int128>(discriminant);
  const std::uint64_t s = FloorSqrt(d);
  if (static_cast<unsigned __int128>(s) * s != d) return;  // the roots are irrational
  // s < 2^33, so -a_1 +- s and 2 a_2 fit easily in 64 bits.
  const auto root = static_cast<std::int64_t>(s);
  const std::int64_t twice_lead = 2 * std::int64_t{a[2]};
  const Fraction first = Reduced(-std::int64_t{a[1]} + root, twice_lead);
  if (root == 0) {
    roots.push_back(first);
    return;
  }
  const Fraction second = Reduced(-std::int64_t{a[1]} - root, twice_lead);
  const bool in_order = ListedBefore(first, second);
  roots.push_back(in_order ? first : second);
  roots.push_back(in_order ? second : first);
}

std::vector<Fraction> LinearOrQuadraticRoots(std::span<const std::int32_t> a) {
  std::vector<Fraction> roots;
  LinearOrQuadraticRoots(a, roots);
  return roots;
}

std::vector<BigFraction> LinearOrQuadraticRoots(const fmpz* a, slong degree) {
  assert((degree == 1 || degree == 2) && !fmpz_is_zero(a) && !fmpz_is_zero(a + degree));
  Fmpq root;
  if (degree == 1) {
    fmpz_neg(fmpq_numref(root.v), a + 0);
    fmpz_set(fmpq_denref(root.v), a + 1);
    fmpq_canonicalise(root.v);
    return {BigFraction(root.v)};
  }
  Fmpz discriminant, product, s, remainder;
  fmpz_mul(discriminant.v, a + 1, a + 1);
  fmpz_mul(product.v, a + 2, a + 0);
  fmpz_submul_ui(discriminant.v, product.v, 4);
  if (fmpz_sgn(discriminant.v) < 0) return {};
  fmpz_sqrtrem(s.v, remainder.v, discriminant.v);
  if (!fmpz_is_zero(remainder.v)) return {};  // the roots are irrational
  std::vector<BigFraction> roots;
  for (int sign : {1, -1}) {
    fmpz_neg(fmpq_numref(root.v), a + 1);
    if (sign > 0)
      fmpz_add(fmpq_numref(root.v), fmpq_numref(root.v), s.v);
    else
      fmpz_sub(fmpq_numref(root.v), fmpq_numref(root.v), s.v);
    fmpz_mul_ui(fmpq_denref(root.v), a + 2, 2);
    fmpq_canonicalise(root.v);
    roots.emplace_back(root.v);
    if (fmpz_is_zero(s.v)) break;
  }
  std::sort(roots.begin(), roots.end(), ListedBefore);
  return roots;
}

}  // namespace quelbrin
