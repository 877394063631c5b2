#pragma once

// Pairs of equations within the window's limits, a longer one and then a
// shorter one, made so that a search which kept the longer one's polynomial
// and overwrote only as many coefficients as the shorter one has would solve
// a wrong polynomial and miss a root:
//
// - the longer equation A has the rational root s = +-1, so that every small
//   prime passes it; a repeated root modulo kSiblingPrime (the first prime of
//   the reconstruction) while it is squarefree over Q, so that the
//   reconstruction seeks its squarefree part and finds A itself;
// - the shorter equation P, of m coefficients, has a planted root t = p/q and
//   a repeated root at t modulo kSiblingPrime, so that the reconstruction
//   seeks its squarefree part too;
// - P's coefficients under A's higher ones, W = P + x^m (A div x^m), have the
//   factor (x - r)^2 over Q for r = +-1 other than t, while W(t) is not 0
//   modulo kSiblingPrime: the squarefree part of W leads away from t.
//
// All four ends are numbers rich in divisors, so that a search by cost takes
// the reconstruction. Every property is checked exactly on the equations
// made; a draw that misses one is drawn again.

#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/nmod_poly.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

#include "solver/flint_handles.h"
#include "tests/support/polynomial.h"

namespace quelbrin::support {

// Numbers below 2^31 with many divisors, none divisible by kSiblingPrime.
inline constexpr std::array<std::int32_t, 6> kRichNumbers = {735134400, 1102701600, 698377680,
                                                             73513440,  2095133040, 720720};

inline constexpr std::uint32_t kSiblingPrime = 239;

struct SiblingPair {
  Coeffs longer, shorter;  // index i: the coefficient of x^i
};

// The pair that the drawn ones are made like, made by hand: degree 8 with the
// root 1, then degree 4 whose only rational root is -1. Both have a repeated
// root modulo 239, and the shorter's coefficients under the longer's higher
// ones have the factor (x - 1)^2.
inline SiblingPair HandMadeSiblingPair() {
  return {{698377680, -611893051, -778689551, 248976840, 445043656, 1313319648, -75265015,
           -1313383647, 73513440},
          {735134400, -875448262, -1836928213, 876356049, 1102701600}};
}

namespace sibling_detail {

using Wide = __int128;

inline constexpr Wide kLargest = 2147483647;

// sum c_i x^i and its derivative at x = +-1.
inline Wide ValueAt(const std::vector<Wide>& c, int x) {
  Wide sum = 0;
  for (std::size_t i = c.size(); i-- > 0;) sum = sum * x + c[i];
  return sum;
}
inline Wide SlopeAt(const std::vector<Wide>& c, int x) {
  Wide sum = 0;
  for (std::size_t i = c.size(); i-- > 1;) sum = sum * x + static_cast<Wide>(i) * c[i];
  return sum;
}

inline std::optional<Coeffs> Narrow(const std::vector<Wide>& c) {
  Coeffs out;
  for (Wide v : c) {
    if (v > kLargest || v < -kLargest) return std::nullopt;
    out.push_back(static_cast<std::int32_t>(v));
  }
  if (out.front() == 0 || out.back() == 0) return std::nullopt;
  return out;
}

// The least-norm real solution of rows x = b near which a random point is
// drawn: x* + (z - R^T (R R^T)^-1 R z) for z uniform in [-spread, spread]^n,
// so that every row still holds up to rounding. Rows are few (here 3).
inline std::vector<long double> NearSolution(const std::vector<std::vector<long double>>& rows,
                                             std::vector<long double> b, long double spread,
                                             std::mt19937_64& rng) {
  const std::size_t c = rows.size(), n = rows[0].size();
  std::uniform_real_distribution<long double> noise(-spread, spread);
  std::vector<long double> z(n);
  for (auto& v : z) v = noise(rng);
  // The right-hand side b - R z, solved for y in (R R^T) y = b - R z; the
  // point is z + R^T y.
  std::vector<std::vector<long double>> gram(c, std::vector<long double>(c + 1));
  for (std::size_t i = 0; i < c; ++i) {
    long double rz = 0;
    for (std::size_t k = 0; k < n; ++k) rz += rows[i][k] * z[k];
    for (std::size_t j = 0; j < c; ++j) {
      long double dot = 0;
      for (std::size_t k = 0; k < n; ++k) dot += rows[i][k] * rows[j][k];
      gram[i][j] = dot;
    }
    gram[i][c] = b[i] - rz;
  }
  for (std::size_t col = 0; col < c; ++col) {
    std::size_t pivot = col;
    for (std::size_t i = col + 1; i < c; ++i)
      if (std::fabs(gram[i][col]) > std::fabs(gram[pivot][col])) pivot = i;
    std::swap(gram[col], gram[pivot]);
    for (std::size_t i = 0; i < c; ++i) {
      if (i == col) continue;
      const long double f = gram[i][col] / gram[col][col];
      for (std::size_t j = col; j <= c; ++j) gram[i][j] -= f * gram[col][j];
    }
  }
  for (std::size_t i = 0; i < c; ++i) {
    const long double y = gram[i][c] / gram[i][i];
    for (std::size_t k = 0; k < n; ++k) z[k] += rows[i][k] * y;
  }
  return z;
}

// Whether `c` modulo l has a repeated root.
inline bool RepeatedRootModulo(const Coeffs& c, ulong l) {
  NmodPoly p(l), d(l), g(l);
  for (std::size_t i = 0; i < c.size(); ++i) {
    const std::int64_t r = std::int64_t{c[i]} % static_cast<std::int64_t>(l);
    nmod_poly_set_coeff_ui(p.v, static_cast<slong>(i), static_cast<ulong>(r < 0 ? r + l : r));
  }
  nmod_poly_derivative(d.v, p.v);
  nmod_poly_gcd(g.v, p.v, d.v);
  return nmod_poly_degree(g.v) >= 1;
}

// The degree of gcd(P, P') over Q.
inline slong RepeatedPartDegree(const fmpz_poly_t p) {
  FmpzPoly d, g;
  fmpz_poly_derivative(d.v, p);
  fmpz_poly_gcd(g.v, p, d.v);
  return fmpz_poly_degree(g.v);
}

// One draw of a pair; nullopt when it misses a property.
inline std::optional<SiblingPair> TryPair(std::mt19937_64& rng) {
  const auto pick = [&](auto from, auto to) {
    return std::uniform_int_distribution<decltype(to)>(from, to)(rng);
  };
  const auto rich = [&] {
    const std::int64_t v = kRichNumbers[pick(std::size_t{0}, kRichNumbers.size() - 1)];
    return rng() % 2 == 0 ? v : -v;
  };
  const int d = pick(3, 8);           // P's degree
  const int n = d + 3 + pick(0, 11);  // A's degree
  const std::size_t m = static_cast<std::size_t>(d) + 1;
  const Wide l = kSiblingPrime;

  // P = (q x - p) C, the ends of C chosen so that P's are rich.
  const std::int64_t lead_p = rich(), constant_p = rich();
  std::int64_t p = pick(1, 3), q = pick(1, 2);
  if (rng() % 2 == 0) p = -p;
  if (lead_p % q != 0 || constant_p % p != 0 || std::gcd(p, q) != 1) return std::nullopt;
  std::vector<Wide> c(static_cast<std::size_t>(d));
  c.back() = lead_p / q;
  c.front() = -constant_p / p;
  const std::int64_t spread = kLargest / (2 * (std::abs(p) + q));
  for (std::size_t i = 1; i + 1 < c.size(); ++i) c[i] = pick(-spread, spread);
  // C(t) = 0 modulo l, with t = p/q there, by a change of c_1 below l:
  // then (x - t)^2 divides P modulo l.
  {
    Fmpz value, t, inverse_q, modulus(static_cast<slong>(l));
    fmpz_set_si(inverse_q.v, q);
    fmpz_invmod(inverse_q.v, inverse_q.v, modulus.v);
    fmpz_mul_si(t.v, inverse_q.v, p);
    fmpz_mod(t.v, t.v, modulus.v);
    for (std::size_t i = c.size(); i-- > 0;) {
      fmpz_mul(value.v, value.v, t.v);
      fmpz_add_si(value.v, value.v, static_cast<slong>(c[i]));
      fmpz_mod(value.v, value.v, modulus.v);
    }
    // c_1 t has to move by -C(t): c_1 by -C(t) / t.
    Fmpz shift;
    fmpz_invmod(shift.v, t.v, modulus.v);
    fmpz_mul(shift.v, shift.v, value.v);
    fmpz_neg(shift.v, shift.v);
    fmpz_mod(shift.v, shift.v, modulus.v);
    c[1] += static_cast<Wide>(fmpz_get_si(shift.v));
  }
  std::vector<Wide> shorter(m, 0);
  for (std::size_t i = 0; i < c.size(); ++i) {
    shorter[i] -= p * c[i];
    shorter[i + 1] += q * c[i];
  }

  // A: the ends rich, the rest near the least-norm solution of
  //   W(r) = 0, W'(r) = 0 (rows on a_m .. a_(n-1)) and A(s) = 0,
  // then made exact, with A'(s) a multiple of l, by a_j, a_(j+1) and a_1, a_2.
  const int r = p == q ? -1 : p == -q ? 1 : (rng() % 2 == 0 ? 1 : -1);
  const int s = rng() % 2 == 0 ? 1 : -1;
  std::vector<Wide> a(static_cast<std::size_t>(n) + 1, 0);
  a.front() = rich();
  a.back() = rich();
  const Wide p_value = ValueAt(shorter, r), p_slope = SlopeAt(shorter, r);
  const auto power = [](int x, std::size_t e) { return e % 2 == 0 || x == 1 ? 1 : -1; };
  const std::size_t free = static_cast<std::size_t>(n) - 1;  // a_1 .. a_(n-1)
  std::vector<std::vector<long double>> rows(3, std::vector<long double>(free, 0));
  for (std::size_t i = 1; i < static_cast<std::size_t>(n); ++i) {
    if (i >= m) {
      rows[0][i - 1] = power(r, i);
      rows[1][i - 1] = static_cast<long double>(i) * power(r, i - 1);
    }
    rows[2][i - 1] = power(s, i);
  }
  const auto top = static_cast<std::size_t>(n);
  const std::vector<long double> targets = {
      static_cast<long double>(-p_value - a.back() * power(r, top)),
      static_cast<long double>(-p_slope - static_cast<Wide>(top) * a.back() * power(r, top - 1)),
      static_cast<long double>(-a.front() - a.back() * power(s, top))};
  const std::vector<long double> near =
      NearSolution(rows, targets, static_cast<long double>(kLargest) / 4, rng);
  for (std::size_t i = 1; i < top; ++i) a[i] = static_cast<Wide>(std::llround(near[i - 1]));

  // W's two rows, exactly, through a_j and a_(j+1): with u = a_j r^j and
  // v = a_(j+1) r^(j+1), u + v = e1 and j u + (j + 1) v = r e2.
  const std::size_t j = m + static_cast<std::size_t>(pick(0, n - 2 - static_cast<int>(m)));
  Wide e1 = -p_value, e2 = -p_slope;
  for (std::size_t i = m; i <= top; ++i) {
    if (i == j || i == j + 1) continue;
    e1 -= a[i] * power(r, i);
    e2 -= static_cast<Wide>(i) * a[i] * power(r, i - 1);
  }
  const Wide v = r * e2 - static_cast<Wide>(j) * e1, u = e1 - v;
  a[j] = u * power(r, j);
  a[j + 1] = v * power(r, j + 1);
  // A(s) = 0 and A'(s) = w l exactly, through a_1 and a_2:
  // s a_1 + a_2 = e3 and a_1 + 2 s a_2 = e4.
  Wide slope = 0;
  for (std::size_t i = 1; i <= top; ++i) slope += static_cast<Wide>(i) * a[i] * power(s, i - 1);
  const Wide w = slope >= 0 ? (slope + l / 2) / l : -((-slope + l / 2) / l);
  Wide e3 = 0, e4 = w * l;
  for (std::size_t i = 0; i <= top; ++i) {
    if (i == 1 || i == 2) continue;
    e3 -= a[i] * power(s, i);
    e4 -= static_cast<Wide>(i) * a[i] * power(s, i - 1);
  }
  a[1] = 2 * s * e3 - e4;
  a[2] = e3 - s * a[1];

  const std::optional<Coeffs> longer_c = Narrow(a), shorter_c = Narrow(shorter);
  if (!longer_c || !shorter_c) return std::nullopt;
  if (longer_c->back() % static_cast<std::int32_t>(l) == 0 ||
      shorter_c->back() % static_cast<std::int32_t>(l) == 0)
    return std::nullopt;

  // The properties, checked on the equations as made.
  const Polynomial longer(*longer_c), shorter_poly(*shorter_c);
  if (RepeatedPartDegree(longer.Get()) != 0) return std::nullopt;
  if (!RepeatedRootModulo(*longer_c, kSiblingPrime)) return std::nullopt;
  if (!RepeatedRootModulo(*shorter_c, kSiblingPrime)) return std::nullopt;
  Coeffs mixed = *longer_c;
  std::copy(shorter_c->begin(), shorter_c->end(), mixed.begin());
  const Polynomial w_poly(mixed);
  if (RepeatedPartDegree(w_poly.Get()) < 1) return std::nullopt;
  // W(t) modulo l, from the numerator of W(p/q) in lowest terms, whose
  // denominator divides a power of q and so is a unit modulo l.
  Fmpq root, value;
  fmpq_set_si(root.v, p, static_cast<ulong>(q));
  fmpz_poly_evaluate_fmpq(value.v, w_poly.Get(), root.v);
  if (fmpz_fdiv_ui(fmpq_numref(value.v), kSiblingPrime) == 0) return std::nullopt;
  return SiblingPair{*longer_c, *shorter_c};
}

}  // namespace sibling_detail

// A pair as described above, drawn from `rng`; nullopt if `attempts` draws
// all missed (a few in a hundred do).
inline std::optional<SiblingPair> MakeSiblingPair(std::mt19937_64& rng, int attempts = 1000) {
  for (int i = 0; i < attempts; ++i)
    if (std::optional<SiblingPair> pair = sibling_detail::TryPair(rng)) return pair;
  return std::nullopt;
}

}  // namespace quelbrin::support
