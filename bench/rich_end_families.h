#pragma once

// Families of equations within the window's limits (degree <= 1000,
// coefficients below 2^31) built against the divisor search: ends with as
// many divisors as 32 bits allow, at low degree where nothing else costs
// much, and products of cyclotomic factors that every small prime lets
// through. Each family is a function of a seed; the benchmarks and the
// whole-process runs take their rows from here.

#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "tests/support/polynomial.h"

namespace quelbrin::bench {

using Coeffs = std::vector<std::int32_t>;  // index i: coefficient of x^i

// Numbers below 2^31 with more divisors than any smaller number, largest
// first: 2095133040 = 2^4 3^4 5 7 11 13 17 19 has 1600.
inline constexpr std::int32_t kRichNumbers[] = {2095133040, 367567200, 73513440, 6126120,
                                                720720,     55440,     5040,     360};
inline constexpr std::int32_t kRichest = kRichNumbers[0];

// The product of the factors, each low power first, or nullopt when a
// coefficient leaves the 32-bit range.
inline std::optional<Coeffs> TryProduct(const std::vector<Coeffs>& factors) {
  support::Polynomial product;
  for (const Coeffs& f : factors) product.MultiplyBy(f);
  return product.ToCoeffs();
}

inline Coeffs Product(const std::vector<Coeffs>& factors) {
  std::optional<Coeffs> c = TryProduct(factors);
  if (!c) throw std::range_error("coefficient out of range");
  return *c;
}

// c times the largest rich number that keeps every coefficient in range.
inline Coeffs TimesRichContent(const Coeffs& c) {
  for (std::int32_t k : kRichNumbers)
    if (std::optional<Coeffs> scaled = TryProduct({c, {k}})) return *scaled;
  return c;
}

// K (x^3 + 1), K = 2095133040.
inline Coeffs RichContentCubic() { return {kRichest, 0, 0, kRichest}; }

// K (3x - 2)(x^2 - x - 2), K = 367567200.
inline Coeffs RichContentPlanted() { return Product({{367567200}, {-2, 3}, {-2, -1, 1}}); }

// A rich content times `count` small rational roots p/q, |p| <= 6, q <= 3.
inline Coeffs RichContentRoots(std::uint32_t seed, int count) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> num(-6, 6), den(1, 3);
  std::vector<Coeffs> factors;
  for (int i = 0; i < count; ++i) {
    int p = num(rng);
    if (p == 0) p = 1;
    factors.push_back({-p, den(rng)});
  }
  return TimesRichContent(Product(factors));
}

// Content 1, ends +-K, small random middle, the linear coefficient chosen so
// that 1 is a root; degree >= 2.
inline Coeffs RichEndsRootOne(std::uint32_t seed, int degree) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::int32_t> small(-9, 9);
  std::bernoulli_distribution negative(0.5);
  Coeffs c(static_cast<std::size_t>(degree) + 1);
  for (auto& x : c) x = small(rng);
  c.front() = negative(rng) ? -kRichest : kRichest;
  c.back() = negative(rng) ? -kRichest : kRichest;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < c.size(); ++i)
    if (i != 1) sum += c[i];
  // |sum| <= 2 K + 9 (n - 1): the balancing coefficient stays in range only
  // when the ends cancel, so cancel them through the sign of one end.
  if (sum > 2147483647 || sum < -2147483647) {
    c.back() = -c.back();
    sum = 0;
    for (std::size_t i = 0; i < c.size(); ++i)
      if (i != 1) sum += c[i];
  }
  c[1] = static_cast<std::int32_t>(-sum);
  // Moving one unit between x^2 and x keeps P(1) = 0 and ends a content.
  std::uint32_t content = 0;
  for (std::int32_t x : c) content = std::gcd(content, static_cast<std::uint32_t>(std::abs(x)));
  if (content != 1 && degree >= 2) {
    c[2] += 1;
    c[1] -= 1;
  }
  return c;
}

// Content 1, several small planted roots times a cofactor whose ends are
// the richest that fit: many of the ends' divisor pairs are near roots.
inline Coeffs RichEndsRoots(std::uint32_t seed, int count, int cofactor_degree) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> num(-4, 4), den(1, 2);
  std::uniform_int_distribution<std::int32_t> small(-3, 3);
  std::vector<Coeffs> factors;
  for (int i = 0; i < count; ++i) {
    int p = num(rng);
    if (p == 0) p = -1;
    factors.push_back({-p, den(rng)});
  }
  const Coeffs planted = Product(factors);
  for (std::int32_t lead : kRichNumbers) {
    for (std::int32_t constant : kRichNumbers) {
      Coeffs cofactor(static_cast<std::size_t>(cofactor_degree) + 1);
      for (auto& x : cofactor) x = small(rng);
      cofactor.front() = constant;
      cofactor.back() = lead;
      cofactor[cofactor.size() / 2] = 1;  // content 1 whatever the rest
      if (std::optional<Coeffs> c = TryProduct({planted, cofactor})) return *c;
    }
  }
  return planted;
}

// (x^12 - 1)(A x^12 + A), A = 2095133040.
inline Coeffs RichContentCyclotomic() {
  Coeffs unity(13, 0), binomial(13, 0);
  unity.front() = -1;
  unity.back() = 1;
  binomial.front() = binomial.back() = kRichest;
  return Product({unity, binomial});
}

// K (x^m - 1).
inline Coeffs RichContentUnity(int m) {
  Coeffs c(static_cast<std::size_t>(m) + 1, 0);
  c.front() = -kRichest;
  c.back() = kRichest;
  return c;
}

// x^144 - 1, x^60 - 1, x^46 - 1, x^52 - 1 and x^58 - 1, of degree 360 in
// all: each x^m - 1 vanishes on F_l^* where (l - 1) | m, which is every prime
// up to 61 but 23, 29, 41 and 43.
inline std::vector<Coeffs> BlindingBinomials() {
  std::vector<Coeffs> factors;
  for (int m : {144, 60, 46, 52, 58}) {
    Coeffs f(static_cast<std::size_t>(m) + 1, 0);
    f.front() = -1;
    f.back() = 1;
    factors.push_back(f);
  }
  return factors;
}

// (x^144 - 1)(x^60 - 1)(x^46 - 1)(x^52 - 1)(x^58 - 1)(a x^k + b): each x^m - 1
// vanishes on F_l^* where (l - 1) | m, every prime up to 61 but 23, 29, 41
// and 43, so only those, and the drawn primes, thin out the candidates. b is
// a rich number, a one less than one or a product of the primes 23 to 43;
// k = n - 360 > 360, so that no coefficient sums two products.
inline Coeffs CyclotomicBlind(std::uint32_t seed, int degree) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> pick(0, 3);
  std::vector<Coeffs> factors = BlindingBinomials();
  Coeffs binomial(static_cast<std::size_t>(degree - 360) + 1, 0);
  binomial.front() = kRichNumbers[pick(rng)];
  // 1348781387 = 23 29 31 37 41 43: coprime to every rich number, 64 divisors.
  binomial.back() = pick(rng) < 2 ? kRichNumbers[pick(rng)] - 1 : 1348781387;
  factors.push_back(binomial);
  return Product(factors);
}

// Six small roots times a x^(n - 6) - b, content 1, a and b rich.
inline Coeffs RootsTimesBinomial(std::uint32_t seed, int degree) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> num(-3, 3);
  std::vector<Coeffs> factors;
  for (int i = 0; i < 6; ++i) {
    int p = num(rng);
    if (p == 0) p = 1;
    factors.push_back({-p, 1});
  }
  const Coeffs planted = Product(factors);
  for (std::int32_t a : kRichNumbers) {
    Coeffs binomial(static_cast<std::size_t>(degree - 6) + 1, 0);
    binomial.back() = a;
    binomial.front() = -(a - 1);  // coprime to a: content 1
    if (std::optional<Coeffs> c = TryProduct({planted, binomial})) return *c;
  }
  return planted;
}

// One line of the mixed stream: degree 1 to 12, coefficients in -99..99, and
// in one line of twenty ends of +-K.
inline Coeffs MixedLine(std::mt19937& rng) {
  std::uniform_int_distribution<int> degree(1, 12);
  std::uniform_int_distribution<std::int32_t> small(-99, 99);
  std::bernoulli_distribution rich(0.05), negative(0.5);
  Coeffs c(static_cast<std::size_t>(degree(rng)) + 1);
  for (auto& x : c) x = small(rng);
  if (c.back() == 0) c.back() = 1;
  if (rich(rng)) {
    c.front() = negative(rng) ? -kRichest : kRichest;
    c.back() = negative(rng) ? -kRichest : kRichest;
  }
  return c;
}

}  // namespace quelbrin::bench
