#pragma once

// Pairs of equations that reach the reconstruction's squarefree branch one
// after the other, for the tests and fuzzers that run equations in sequence.
//
// The second equation T, of degree m, has rich ends, the root -1 and a double
// root modulo 239, so its search takes the squarefree part. The first, P, of
// degree m + 4, shares its four highest coefficients H with W = T + x^(m+1) H,
// chosen so that (x - 1)^2 divides W: a search that took T's low coefficients
// under P's high ones would find W's squarefree part, of which -1 is not a
// root. P has the root 1 and a double root modulo 239 too, and both are
// primitive, so that the search sees them as they are.

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "tests/support/polynomial.h"

namespace quelbrin::support {

// A long equation and a short one, each within the window's limits.
struct HistoryPair {
  Coeffs first, second;  // index i: the coefficient of x^i
};

namespace history_detail {

constexpr std::int64_t kLimit = 2147483647;
constexpr std::int64_t kPrime = 239;

inline std::int64_t Mod(std::int64_t v) { return ((v % kPrime) + kPrime) % kPrime; }

// Whether c has a root modulo 239 at which its derivative vanishes too.
inline bool HasDoubleRootModulo239(const std::vector<std::int64_t>& c) {
  for (std::int64_t r = 0; r < kPrime; ++r) {
    std::int64_t value = 0, slope = 0;
    for (std::size_t i = c.size(); i-- > 0;) {
      slope = Mod(slope * r + value);
      value = Mod(value * r + Mod(c[i]));
    }
    if (value == 0 && slope == 0) return true;
  }
  return false;
}

inline bool Fits(const std::vector<std::int64_t>& c) {
  return std::all_of(c.begin(), c.end(),
                     [](std::int64_t v) { return v >= -kLimit && v <= kLimit; });
}

inline bool Primitive(const std::vector<std::int64_t>& c) {
  std::int64_t g = 0;
  for (std::int64_t v : c) g = std::gcd(g, v);
  return g == 1;
}

// Fills c[free_index] so that the alternating (at -1) or plain (at 1) sum
// vanishes; c[free_index] must be 0 on entry.
inline void MakeRoot(std::vector<std::int64_t>& c, std::size_t free_index, int at) {
  std::int64_t sum = 0, sign = 1;
  for (std::size_t i = 0; i < c.size(); ++i, sign *= at) sum += sign * c[i];
  const std::int64_t own = free_index % 2 == 1 && at == -1 ? -1 : 1;
  c[free_index] = -own * sum;
}

}  // namespace history_detail

// A pair drawn from `rng`, the second equation of degree 3 to 6. Both ends of
// each are among numbers below 2^31 with over a thousand divisors, or a few
// hundred for the first's leading coefficient.
inline HistoryPair DrawHistoryPair(std::mt19937_64& rng) {
  using namespace history_detail;
  constexpr std::array<std::int64_t, 4> kRichEnds = {735134400, 1102701600, 698377680, 2095133040};
  constexpr std::array<std::int64_t, 3> kRichLeads = {73513440, 36756720, 21621600};
  std::uniform_int_distribution<std::int64_t> middle(-1000000000, 1000000000);
  std::uniform_int_distribution<std::size_t> pick(0, kRichEnds.size() - 1),
      pick_lead(0, kRichLeads.size() - 1);
  const std::size_t m = std::uniform_int_distribution<std::size_t>(3, 6)(rng);
  for (;;) {
    // T: rich ends, the root -1 (through one middle coefficient), a double
    // root modulo 239.
    std::vector<std::int64_t> t(m + 1);
    t[0] = kRichEnds[pick(rng)];
    t[m] = kRichEnds[pick(rng)];
    for (std::size_t i = 2; i < m; ++i) t[i] = middle(rng);
    MakeRoot(t, 1, -1);
    if (!Fits(t) || !Primitive(t) || !HasDoubleRootModulo239(t)) continue;
    // H = h0 + h1 x + h2 x^2 + h3 x^3 with W(1) = W'(1) = 0, where
    // W = T + x^(m+1) H: H(1) = -T(1), H'(1) = -T'(1) - (m + 1) H(1).
    std::int64_t t_at_1 = 0, slope_at_1 = 0;
    for (std::size_t i = 0; i <= m; ++i) {
      t_at_1 += t[i];
      slope_at_1 += static_cast<std::int64_t>(i) * t[i];
    }
    const std::int64_t h3 = kRichLeads[pick_lead(rng)];
    const std::int64_t value = -t_at_1,
                       slope = -slope_at_1 - static_cast<std::int64_t>(m + 1) * value;
    // h1 = A - 2 h2 and h0 = B - A + h2, with A = H'(1) - 3 h3, B = H(1) - h3;
    // the largest of |h0|, |h1|, |h2| is convex in h2: ternary search.
    const std::int64_t a = slope - 3 * h3, b = value - h3;
    const auto height = [&](std::int64_t h2) {
      return std::max({std::abs(a - 2 * h2), std::abs(b - a + h2), std::abs(h2)});
    };
    std::int64_t low = -8 * kLimit, high = 8 * kLimit;
    while (high - low > 2) {
      const std::int64_t m1 = low + (high - low) / 3, m2 = high - (high - low) / 3;
      if (height(m1) <= height(m2))
        high = m2;
      else
        low = m1;
    }
    const std::int64_t h2 = height(low) <= height(high) ? low : high;
    const std::vector<std::int64_t> h = {b - a + h2, a - 2 * h2, h2, h3};
    if (!Fits(h)) continue;
    // P = L + x^(m+1) H: a rich constant term, the root 1 (through its
    // x^m coefficient), a double root modulo 239.
    std::vector<std::int64_t> p;
    for (int tries = 0; tries < 4096 && p.empty(); ++tries) {
      std::vector<std::int64_t> c(m + 1);
      c[0] = kRichEnds[pick(rng)];
      for (std::size_t i = 1; i < m; ++i) c[i] = middle(rng);
      c.insert(c.end(), h.begin(), h.end());
      MakeRoot(c, m, 1);
      if (Fits(c) && Primitive(c) && HasDoubleRootModulo239(c)) p = std::move(c);
    }
    if (p.empty()) continue;
    return {Coeffs(p.begin(), p.end()), Coeffs(t.begin(), t.end())};
  }
}

}  // namespace quelbrin::support
