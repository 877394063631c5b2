#include "solver/reconstructed_search.h"

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <numeric>

#include "solver/flint_handles.h"
#include "solver/residue_roots.h"

namespace quelbrin {

namespace {

constexpr unsigned __int128 Power(std::uint64_t l, int k) {
  unsigned __int128 power = 1;
  for (int i = 0; i < k; ++i) power *= l;
  return power;
}

constexpr bool PowersFit() {
  for (const ReconstructionPrime& p : kReconstructionPrimes) {
    const unsigned __int128 power = Power(p.prime, p.exponent);
    if (power <= (static_cast<unsigned __int128>(1) << 63) ||
        power >= (static_cast<unsigned __int128>(1) << 64) || p.exponent > 8)
      return false;
  }
  return true;
}
static_assert(PowersFit());

std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? -static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// Arithmetic modulo m = l^k < 2^64 with FLINT's preinverted products.
struct WordModulus {
  std::uint64_t m, inverse;
  std::uint64_t Mul(std::uint64_t x, std::uint64_t y) const {
    return n_mulmod2_preinv(x, y, m, inverse);
  }
  std::uint64_t Add(std::uint64_t x, std::uint64_t y) const {
    const std::uint64_t s = x + y;
    return s < x || s >= m ? s - m : s;
  }
};

// The thread's working storage, kept from one search to the next so that a
// search allocates nothing once its vectors have grown. Nothing of one
// equation reaches the next: each vector is resized to the polynomial at hand
// and every element written before it is read (`word` and `small` in
// FindRootsByReconstruction, `derivative` in SearchModulo).
struct Scratch {
  std::vector<std::int32_t> derivative;  // modulo the prime
  std::vector<std::uint64_t> word;       // the coefficients modulo l^k
  std::vector<std::int32_t> small;       // the squarefree part's modulo the prime
};

// The root modulo l^k, k <= 8, above the simple root r modulo l: three Newton
// steps r <- r - P(r) / P'(r), each doubling the l-adic precision (1, 2, 4, 8);
// P'(r) stays a unit, being one modulo l.
std::uint64_t Lift(std::span<const std::uint64_t> c, std::uint64_t r, const WordModulus& mod) {
  for (int step = 0; step < 3; ++step) {
    std::uint64_t value = c.back(), slope = 0;
    for (std::size_t i = c.size() - 1; i-- > 0;) {
      slope = mod.Add(mod.Mul(slope, r), value);
      value = mod.Add(mod.Mul(value, r), c[i]);
    }
    const std::uint64_t correction = mod.Mul(value, n_invmod(slope, mod.m));
    r = r >= correction ? r - correction : r + (mod.m - correction);
  }
  return r;
}

// The fraction p/q, |p| <= bound_num, 1 <= q <= bound_den, congruent to r
// modulo m, if there is one; 2 bound_num bound_den < m makes it unique. Any
// such fraction in lowest terms equals +-r_i / |t_i|, possibly unreduced,
// for the first remainder r_i <= bound_num of the extended Euclidean
// algorithm on (m, r), with r_i = t_i r (mod m): p = q r (mod m) with
// |p| q < m / 2 makes (p, q) = +-(r_k, t_k) for some k (the classical lemma),
// and r_i t_k - r_k t_i, a multiple of m below m in magnitude, is 0.
bool Reconstruct(std::uint64_t m, std::uint64_t r, std::uint64_t bound_num, std::uint64_t bound_den,
                 std::int64_t& num, std::uint64_t& den) {
  std::uint64_t r0 = m, r1 = r;
  __int128 t0 = 0, t1 = 1;
  while (r1 > bound_num) {
    const std::uint64_t q = r0 / r1;
    const std::uint64_t r2 = r0 - q * r1;
    const __int128 t2 = t0 - static_cast<__int128>(q) * t1;
    r0 = r1;
    r1 = r2;
    t0 = t1;
    t1 = t2;
  }
  if (r1 == 0) return false;
  const unsigned __int128 t = t1 < 0 ? static_cast<unsigned __int128>(-t1) : t1;
  if (t > bound_den) return false;
  den = static_cast<std::uint64_t>(t);
  num = t1 < 0 ? -static_cast<std::int64_t>(r1) : static_cast<std::int64_t>(r1);
  return true;
}

}  // namespace

namespace {

enum class Outcome { kDone, kMultipleRoot, kTooDear };

// Up to this many roots modulo l, the derivative is evaluated at each rather
// than at every residue: count * n steps against about n l / 16.
constexpr std::size_t kFewRoots = 32;

// The search modulo one prime l that does not divide the leading
// coefficient, on a polynomial with the same rational roots as the tested
// one: `small` holds its coefficients (any representatives modulo l, at
// least two), `word` the same coefficients modulo m = l^k.
Outcome SearchModulo(std::uint32_t l, std::uint64_t m, std::span<const std::int32_t> small,
                     std::span<const std::uint64_t> word, std::uint64_t bound_num,
                     std::uint64_t bound_den, std::uint64_t cost_limit, Scratch& scratch,
                     RootTester& tester, std::vector<Fraction>& roots, ResidueBits& residues) {
  const std::size_t n = small.size() - 1;
  residues = RootsModulo(small, l);
  std::size_t count = 0;
  for (std::uint32_t w = 0; w < (l + 63) / 64; ++w)
    count += static_cast<std::size_t>(std::popcount(residues[w]));
  // No root modulo a prime that does not divide a_n: no rational root.
  if (count == 0) return Outcome::kDone;
  if (ReconstructionCost(n, count) > cost_limit) return Outcome::kTooDear;
  std::vector<std::int32_t>& derivative = scratch.derivative;
  derivative.resize(n);
  for (std::size_t i = 1; i <= n; ++i) {
    const std::int64_t c = small[i] % static_cast<std::int64_t>(l);
    derivative[i - 1] = static_cast<std::int32_t>(
        (static_cast<std::int64_t>(i % l) * (c < 0 ? c + l : c)) % static_cast<std::int64_t>(l));
  }
  // P'(r) at each root r, by Horner's rule where the roots are few, at
  // every residue at once where they are many.
  if (count <= kFewRoots) {
    for (std::size_t w = 0; w < residues.size(); ++w) {
      for (std::uint64_t bits = residues[w]; bits != 0; bits &= bits - 1) {
        const std::uint64_t r = 64 * w + static_cast<std::uint64_t>(std::countr_zero(bits));
        std::uint64_t value = 0;
        for (std::size_t i = n; i-- > 0;)
          value = (value * r + static_cast<std::uint64_t>(derivative[i])) % l;
        if (value == 0) return Outcome::kMultipleRoot;
      }
    }
  } else {
    const ResidueBits flat = RootsModulo(derivative, l);
    for (std::size_t w = 0; w < residues.size(); ++w)
      if ((residues[w] & flat[w]) != 0) return Outcome::kMultipleRoot;
  }

  const WordModulus mod{m, n_preinvert_limb(m)};
  const std::size_t first = roots.size();
  for (std::size_t w = 0; w < residues.size(); ++w) {
    for (std::uint64_t bits = residues[w]; bits != 0; bits &= bits - 1) {
      const std::uint64_t r = 64 * w + static_cast<std::uint64_t>(std::countr_zero(bits));
      std::int64_t num = 0;
      std::uint64_t den = 0;
      if (!Reconstruct(m, Lift(word, r, mod), bound_num, bound_den, num, den)) continue;
      // The pair found may be a multiple of the root's own.
      const std::uint64_t common = std::gcd(Magnitude(num), den);
      num /= static_cast<std::int64_t>(common);
      den /= common;
      // A root in lowest terms has p | a_0 and q | a_n.
      if (bound_den % den != 0 || bound_num % Magnitude(num) != 0) continue;
      if (tester.IsRoot(num, den)) roots.push_back({num, static_cast<std::int64_t>(den)});
    }
  }
  std::sort(roots.begin() + static_cast<std::ptrdiff_t>(first), roots.end(), ListedBefore);
  return Outcome::kDone;
}

}  // namespace

bool FindRootsByReconstruction(std::span<const std::int32_t> a, RootTester& tester,
                               std::uint64_t cost_limit, std::vector<Fraction>& roots,
                               std::uint32_t& sieve_prime, ResidueBits& sieve_roots) {
  sieve_prime = 0;
  assert(a.size() >= 2 && a.front() != 0 && a.back() != 0);
  thread_local Scratch scratch;
  const std::uint64_t lead = Magnitude(a.back()), constant = Magnitude(a.front());
  const std::size_t n = a.size() - 1;
  // Whether the squarefree part has been sought, and whether `poly` holds
  // it (a proper factor of P) for the primes that follow. It is this
  // search's own: the gcd that fills it costs far more than its allocation.
  bool sought = false, reduced = false;
  FmpzPoly poly;
  std::uint64_t spent = 0;
  for (const auto [l, exponent] : kReconstructionPrimes) {
    if (lead % l == 0) continue;
    if (spent + ReconstructionCost(n, 1) > cost_limit) return false;
    spent += 2 * RootSetCost(n, l);
    const auto m = static_cast<std::uint64_t>(Power(l, exponent));
    ResidueBits residues;
    Outcome outcome;
    if (!reduced) {
      std::vector<std::uint64_t>& word = scratch.word;
      word.resize(a.size());
      for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint64_t magnitude = Magnitude(a[i]);
        word[i] = a[i] < 0 ? m - magnitude : magnitude;
      }
      outcome =
          SearchModulo(l, m, a, word, constant, lead, cost_limit, scratch, tester, roots, residues);
      if (sieve_prime == 0) {
        sieve_prime = l;
        sieve_roots = residues;
      }
      if (outcome != Outcome::kMultipleRoot) return outcome == Outcome::kDone;
      if (sought) continue;
      // A multiple root modulo l most often comes from a multiple factor
      // over Q, which every prime would show again: the squarefree part
      // S = P / gcd(P, P') has the same roots, each once. Its ends divide
      // a_0 and a_n, so the bounds and the primes stay valid. Where P is
      // itself squarefree, l divides its discriminant and the next prime is
      // tried. FLINT's gcd of P and P' at low degree: about n^2 products.
      sought = true;
      if (spent + 8 * n * n > cost_limit) return false;
      spent += 8 * n * n;
      fmpz_poly_fit_length(poly.v, static_cast<slong>(a.size()));
      for (std::size_t i = 0; i < a.size(); ++i)
        fmpz_poly_set_coeff_si(poly.v, static_cast<slong>(i), a[i]);
      FmpzPoly factor;
      fmpz_poly_derivative(factor.v, poly.v);
      fmpz_poly_gcd(factor.v, poly.v, factor.v);
      if (fmpz_poly_degree(factor.v) == 0) continue;
      fmpz_poly_div(poly.v, poly.v, factor.v);
      reduced = true;
    }
    // The squarefree part modulo l and l^k.
    const slong length = fmpz_poly_length(poly.v);
    scratch.small.resize(static_cast<std::size_t>(length));
    scratch.word.resize(static_cast<std::size_t>(length));
    for (slong i = 0; i < length; ++i) {
      const fmpz* c = fmpz_poly_get_coeff_ptr(poly.v, i);
      scratch.small[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(fmpz_fdiv_ui(c, l));
      scratch.word[static_cast<std::size_t>(i)] = fmpz_fdiv_ui(c, m);
    }
    outcome = SearchModulo(l, m, scratch.small, scratch.word, constant, lead, cost_limit, scratch,
                           tester, roots, residues);
    if (outcome != Outcome::kMultipleRoot) return outcome == Outcome::kDone;
  }
  return false;
}

}  // namespace quelbrin
