#include "solver/lifting_primes.h"

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/nmod.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "solver/flint_handles.h"
#include "solver/modular_squarefree.h"
#include "solver/residue_roots.h"

// The roots of P and of its squarefree part S modulo a prime not dividing
// lc(P) are the same set, since S | P and P | S^m over the integers; so the
// screening on P serves both, and a prime at which P has no root proves that
// P has none.
//
// The cost: one pass over the coefficients per batch of screening primes (a
// remainder by a product of primes below 2^64), then per screening prime n
// additions and p^2 word operations; a random equation meets a prime without
// a root among the first few (each prime has none with probability about
// 1/e), which ends the search there. The screening does not give up where
// the first tier (primes below 512) cannot serve, because every one of its
// primes divides the leading coefficient or sees a repeated root (both are
// cheap to arrange, and the product of a few thousand linear factors does
// the first by itself): the second tier, primes up to 2039, is drawn then.
// Otherwise the squarefree part is needed only when P has a repeated root
// modulo every screened prime, and then one squarefree test modulo a word
// prime (a modular gcd, quasi-linear in FLINT) comes before the full gcd,
// which is needed only when that test finds a repeated factor. The lifting
// prime is the screened prime with the fewest roots whose roots are simple,
// or, when every screened prime has a multiple root, the one with the fewest
// roots among up to 8 drawn primes of 16 bits and up at which the roots are
// simple, more of them the longer the lifts. The number of roots modulo the
// chosen prime is the number of rational roots plus, on average over the
// drawn primes, about one per irreducible factor of higher degree that has a
// root there; x^m - 1 and products of cyclotomic factors have gcd(m, p - 1)
// roots modulo p, and drawing primes after the equation is known meets one
// with p - 1 nearly coprime to m (a prime with (p - 1)/2 prime has only the
// roots 1 and -1 of x^m - 1 for odd parts of m) within a few draws.

namespace quelbrin {

namespace {

// The screening primes of each tier: small enough that evaluating at every
// residue costs little, large enough that distinct roots seldom meet modulo
// them. The second tier is drawn from only when the first proves nothing
// and offers no prime with simple roots.
struct ScreenTier {
  ulong low, high;  // the primes in [low, high)
  // Primes that share one remainder pass: their product stays below 2^64.
  std::size_t batch;
};
constexpr ScreenTier kTiers[kScreenTiers] = {{64, 512, 6}, {512, 2040, 5}};
static_assert(kTiers[kScreenTiers - 1].high - 1 <= kMaxSievePrime,
              "RootsModulo finds the screening roots");
constexpr std::size_t kScreenCount = 16;

// The coefficients of `poly` reduced modulo `modulus`.
std::vector<ulong> Residues(const fmpz_poly_t poly, ulong modulus) {
  const slong len = fmpz_poly_length(poly);
  std::vector<ulong> out(static_cast<std::size_t>(len));
  for (slong i = 0; i < len; ++i)
    out[static_cast<std::size_t>(i)] = fmpz_fdiv_ui(poly->coeffs + i, modulus);
  return out;
}

// The coefficients residues[i] reduced modulo p, in the form RootsModulo takes.
std::vector<std::int32_t> ReducedModulo(const std::vector<ulong>& residues, ulong p) {
  std::vector<std::int32_t> out(residues.size());
  for (std::size_t i = 0; i < residues.size(); ++i)
    out[i] = static_cast<std::int32_t>(residues[i] % p);
  return out;
}

// The residues modulo p that are roots, ascending.
std::vector<ulong> RootList(const ResidueBits& roots, ulong p) {
  std::vector<ulong> list;
  for (ulong x = 0; x < p; ++x)
    if ((roots[x / 64] >> (x % 64)) & 1) list.push_back(x);
  return list;
}

// The residues of the derivative's coefficients modulo p.
std::vector<ulong> DerivativeResidues(const std::vector<ulong>& residues, ulong p) {
  std::vector<ulong> out(residues.empty() ? 0 : residues.size() - 1);
  for (std::size_t i = 1; i < residues.size(); ++i) out[i - 1] = (residues[i] % p) * (i % p) % p;
  return out;
}

// Whether the derivative of `poly` is non-zero modulo p at every screened
// root, that is, whether every root of `poly` modulo p is simple.
bool RootsAreSimple(const fmpz_poly_t poly, const ScreenedPrime& screened) {
  const ulong p = screened.prime;
  const ResidueBits derivative_roots =
      RootsModulo(ReducedModulo(DerivativeResidues(Residues(poly, p), p), p), p);
  return std::none_of(screened.roots.begin(), screened.roots.end(),
                      [&](ulong r) { return (derivative_roots[r / 64] >> (r % 64)) & 1; });
}

}  // namespace

std::vector<ScreenedPrime> Screen(const fmpz_poly_t poly, SearchBits& rng, int tier) {
  const ScreenTier& range = kTiers[tier];
  // The candidates, found once per process and never changed after (they
  // depend on the tiers alone); each search draws from a copy of its own.
  static const std::array<std::vector<ulong>, kScreenTiers> kCandidates = [] {
    std::array<std::vector<ulong>, kScreenTiers> primes;
    for (int t = 0; t < kScreenTiers; ++t)
      for (ulong p = n_nextprime(kTiers[t].low - 1, 1); p < kTiers[t].high; p = n_nextprime(p, 1))
        primes[static_cast<std::size_t>(t)].push_back(p);
    return primes;
  }();
  std::vector<ulong> primes = kCandidates[static_cast<std::size_t>(tier)];
  // A partial Fisher-Yates shuffle: the first `drawn` entries are the primes
  // drawn, each uniform among those left.
  std::size_t drawn = 0;
  for (std::size_t left = primes.size(); left > 0 && drawn < kScreenCount;) {
    const std::size_t pick = drawn + static_cast<std::size_t>(rng() % left);
    std::swap(primes[drawn], primes[pick]);
    --left;
    if (fmpz_fdiv_ui(fmpz_poly_lead(poly), primes[drawn]) != 0)
      ++drawn;
    else
      std::swap(primes[drawn], primes[drawn + left]);  // set aside past the rest
  }
  primes.resize(drawn);
  std::vector<ScreenedPrime> screened;
  for (std::size_t start = 0; start < primes.size(); start += range.batch) {
    const std::size_t end = std::min(primes.size(), start + range.batch);
    ulong product = 1;
    for (std::size_t i = start; i < end; ++i) product *= primes[i];
    const std::vector<ulong> residues = Residues(poly, product);
    for (std::size_t i = start; i < end; ++i) {
      const ulong p = primes[i];
      screened.push_back({p, RootList(RootsModulo(ReducedModulo(residues, p), p), p)});
      if (screened.back().roots.empty()) return screened;
    }
  }
  return screened;
}

// The screening costs about (min(n, p - 1) + 1) p word operations per prime
// p, the squarefree test and a drawn prime's roots some n log n log p: past
// the second tier's largest prime in degree, the screening costs less.
bool WidenScreening(const std::vector<ScreenedPrime>& screened, slong degree) {
  return screened.size() < kScreenCount * kScreenTiers / 2 ||
         degree >= static_cast<slong>(kTiers[kScreenTiers - 1].high);
}

ulong DrawWordPrime(SearchBits& rng, const fmpz_t avoid) {
  for (;;) {
    const ulong p = n_nextprime((rng() >> 2) | (ulong{1} << 61), 1);
    if (fmpz_fdiv_ui(avoid, p) != 0) return p;
  }
}

// A gcd of P and P' that is 1 modulo a prime not dividing lc(P) is 1 over
// the integers, which settles most equations with one modular gcd. Where it
// is not, the squarefree factorisation modulo word primes, proved by one
// exact product, spares the gcd of P's long coefficients when the repeated
// factors are short; else the exact gcd.
void SquarefreePart(fmpz_poly_t out, const fmpz_poly_t poly, SearchBits& rng) {
  FmpzPoly derivative;
  fmpz_poly_derivative(derivative.v, poly);
  const ulong p = DrawWordPrime(rng, fmpz_poly_lead(poly));
  NmodPoly a(p), b(p), g(p);
  fmpz_poly_get_nmod_poly(a.v, poly);
  fmpz_poly_get_nmod_poly(b.v, derivative.v);
  nmod_poly_gcd(g.v, a.v, b.v);
  if (nmod_poly_degree(g.v) == 0) {
    fmpz_poly_set(out, poly);
    return;
  }
  if (ModularSquarefreePart(out, poly, rng)) return;
  FmpzPoly gcd;
  fmpz_poly_gcd(gcd.v, poly, derivative.v);
  fmpz_poly_div(out, poly, gcd.v);
  fmpz_poly_primitive_part(out, out);
}

std::optional<ScreenedPrime> SimpleScreenedPrime(const fmpz_poly_t poly,
                                                 const std::vector<ScreenedPrime>& screened) {
  for (const ScreenedPrime& s : screened)
    if (RootsAreSimple(poly, s)) return s;
  return std::nullopt;
}

// For equations whose roots meet modulo every screened prime. A draw
// qualifies unless the prime divides lc(S) or the discriminant of S, non-zero
// integers with finitely many prime factors. The first draws are of 16 bits,
// since nmod_poly_roots costs about log2(p) modular squarings; each failure
// draws 4 bits longer, up to 40 bits, so a discriminant with many small prime
// factors costs a few draws more. Of the qualifying draws the one with the
// fewest roots is kept, since every root is lifted: `draws` of them bound
// the cost of choosing, and a prime without a root ends the choice.
ScreenedPrime DrawLiftingPrime(const fmpz_poly_t squarefree, SearchBits& rng, int draws) {
  std::optional<ScreenedPrime> best;
  int qualified = 0;
  unsigned bits = 16;
  const auto failed = [&] { bits = std::min(bits + 4, 40u); };
  while (qualified < draws) {
    const ulong p = n_nextprime((rng() >> (65 - bits)) | (ulong{1} << (bits - 1)), 1);
    if (fmpz_fdiv_ui(fmpz_poly_lead(squarefree), p) == 0) {
      failed();
      continue;
    }
    NmodPoly reduced(p), derivative(p), common(p);
    fmpz_poly_get_nmod_poly(reduced.v, squarefree);
    nmod_poly_derivative(derivative.v, reduced.v);
    // A root modulo p is multiple exactly when it is a root of gcd(S, S').
    nmod_poly_gcd(common.v, reduced.v, derivative.v);
    NmodPolyFactor factors;
    nmod_poly_roots(factors.v, reduced.v, 0);
    ScreenedPrime found{p, {}};
    bool simple = true;
    for (slong i = 0; i < factors.v->num && simple; ++i) {
      // Each factor is monic x - r.
      const ulong r = nmod_neg(nmod_poly_get_coeff_ui(factors.v->p + i, 0), reduced.v->mod);
      simple = nmod_poly_degree(common.v) == 0 || nmod_poly_evaluate_nmod(common.v, r) != 0;
      found.roots.push_back(r);
    }
    if (!simple) {
      failed();
      continue;
    }
    ++qualified;
    if (found.roots.empty()) return found;
    if (!best || found.roots.size() < best->roots.size()) best = std::move(found);
  }
  std::sort(best->roots.begin(), best->roots.end());
  return std::move(*best);
}

}  // namespace quelbrin
