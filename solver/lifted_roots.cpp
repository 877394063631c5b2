#include "solver/lifted_roots.h"

#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpq_vec.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mod.h>
#include <flint/fmpz_mod_poly.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_vec.h>
#include <flint/nmod.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>
#include <flint/nmod_vec.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "solver/residue_roots.h"

// Why no root is missed. Let P be the polynomial with the content and the zero
// roots divided out, and L the polynomial that is lifted: P itself when its
// roots modulo the chosen prime are all simple, else its squarefree part S.
// Every rational root a/b of P in lowest terms is a root of L, so by the
// rational root theorem b | lc(L) and a | L(0): |a| <= |L(0)| and 1 <= b <=
// |lc(L)|; and since every complex root z of L has |z| < 2^e and |1/z| < 2^e*
// (Fujiwara's bound on L and on its reversal), |a| = b |a/b| < |lc(L)| 2^e and
// b = |a| |b/a| < |a| 2^e*. So |a| <= N, the lesser of |L(0)| and |lc(L)| 2^e,
// and b <= D, the lesser of |lc(L)| and N 2^e*. The lifting prime p does not
// divide lc(L), so b is invertible modulo p and a * b^-1 mod p is a root of L
// modulo p. Every root of L modulo p is checked to be simple (L' does not
// vanish there), so by Hensel's lemma each has exactly one lift to a root
// modulo p^k, and the p-adic number a/b is that lift. Rational reconstruction
// modulo p^k > 2 N D finds the unique fraction with |numerator| <= N and
// denominator <= D congruent to the lift, so it returns a/b. Where that needs
// less precision, the last step takes instead the balanced residue y of lc(L)
// times the lift modulo p^k > 2 |lc(L)| 2^e: the integer lc(L) a/b is congruent
// to it and below |lc(L)| 2^e in size, so it is y, and y/lc(L) is a/b. Every
// root modulo p is lifted, so every rational root is reached. The roots of P
// and of S modulo a prime not dividing lc(P) are the same set, since S | P and
// P | S^m over the integers; so the screening on P serves both, and a prime at
// which P has no root proves that P has none. Candidates from roots modulo p
// that are not rational roots are discarded only by exact tests, and every
// fraction listed has passed an exact division, so what is listed is exactly
// the set of rational roots, whichever primes were drawn.
//
// The shortcuts keep this true. A lift is settled early, at p itself or at any
// lower precision, only by a fraction that is then proved a root; since that
// root is congruent to the lift's root modulo p, which is simple, it is the
// lift's one p-adic root, and no other rational root hides behind it. A root
// proved is divided out of L, and later candidates are tested on the rest R:
// the rational roots of L not yet found are those of R, and a candidate from a
// lift still open is never one found already, because the roots modulo p are
// distinct. Several candidates are proved at once by dividing R by the product
// g of their b x - a: these are primitive and pairwise coprime, so g | R over
// the rationals exactly when each is a root, and then over the integers too
// (Gauss's lemma); should g not divide R, each is tested on its own. Presuming
// a root (a candidate that divides the ends and vanishes modulo the word prime
// stops being lifted) is only provisional: all presumed roots are proved
// together at the end, and if that fails the whole lifting runs again with each
// candidate proved where it is met, so a wrong presumption costs time and never
// a root.
//
// Why no equation is slow. The work is: one pass over the coefficients per
// batch of screening primes (a remainder by a product of primes below 512),
// then per screening prime n additions and p^2 word operations; a random
// equation meets a prime without a root among the first few (each prime has
// none with probability about 1/e), which ends the search there. Otherwise: the
// squarefree part only when P has a repeated root modulo every screened prime,
// and then one squarefree test modulo a word prime (a modular gcd, quasi-linear
// in FLINT) before the full gcd, which is needed only when that test finds a
// repeated factor. The lifting prime is the screened prime with the fewest
// roots whose roots are simple, or, when every screened prime has a multiple
// root (products of many small factors), a drawn prime of 16 bits and up. At
// each doubling of the precision L is reduced once and L and L' are evaluated
// at all the open roots together (up to 32 of them at up to 1 024 bits by
// Horner's rule in Montgomery's form on machine words, one pass over the
// coefficients for all; else by FLINT's product-tree evaluation, whose
// products are GMP's), which sums to about twice the work
// at the final precision, log2 of the lesser of 2 N D and 2 |lc(L)| 2^e (the
// root bound keeps it low for big ends and small roots, such as products of
// many x^2 - d, and the integer lc(L) a/b halves it for big ends of about equal
// size); a lift that already reconstructs to a root at a lower precision is
// settled there, so a rational root costs the precision of its own numerator
// and denominator, and only the lifts that are no rational root reach the
// bound. The number of roots modulo the chosen prime is the number of rational
// roots plus, on average over the drawn primes, about one per irreducible
// factor of higher degree that has a root there; x^m - 1 and products of
// cyclotomic factors have gcd(m, p - 1) roots modulo p, and drawing primes
// after the equation is known meets one with p - 1 nearly coprime to m (a prime
// with (p - 1)/2 prime has only the roots 1 and -1 of x^m - 1 for odd parts of
// m) within a few draws. A candidate that is not a root is dropped after its
// reconstruction fails, after the divisibility of the ends, or after one
// evaluation modulo a random word prime, each at most n steps; the exact
// division of the survivors stops at the first inexact quotient or at
// Mignotte's bound on the quotient's coefficients, so it costs no more than the
// quotient of a true root may cost. Many roots (x - i for i in -600..600 has
// 1201, with 9 000-bit coefficients) would cost a synthetic division each, r n
// steps on long numbers; presumed at the word prime and proved by one division
// by their product (a product tree, then one quasi-linear division) they cost
// about as much as multiplying them out. The re-run after a failed presumption
// takes a non-root that vanishes modulo a random 62-bit prime drawn after the
// equation is known, and costs at most the lifting again.

namespace quelbrin {

namespace {

struct Fmpz {
  Fmpz() { fmpz_init(v); }
  ~Fmpz() { fmpz_clear(v); }
  Fmpz(const Fmpz&) = delete;
  Fmpz& operator=(const Fmpz&) = delete;
  fmpz_t v;
};

struct FmpzPoly {
  FmpzPoly() { fmpz_poly_init(v); }
  ~FmpzPoly() { fmpz_poly_clear(v); }
  FmpzPoly(const FmpzPoly&) = delete;
  FmpzPoly& operator=(const FmpzPoly&) = delete;
  fmpz_poly_t v;
};

struct NmodPoly {
  explicit NmodPoly(ulong modulus) { nmod_poly_init(v, modulus); }
  ~NmodPoly() { nmod_poly_clear(v); }
  NmodPoly(const NmodPoly&) = delete;
  NmodPoly& operator=(const NmodPoly&) = delete;
  nmod_poly_t v;
};

// The screening primes: small enough that evaluating at every residue costs
// little, large enough that distinct roots seldom meet modulo them.
constexpr ulong kScreenLow = 64;
constexpr ulong kScreenHigh = 512;
static_assert(kScreenHigh - 1 <= kMaxSievePrime, "RootsModulo finds the screening roots");
constexpr std::size_t kScreenCount = 16;
// Screening primes share one remainder pass: their product stays below 2^64.
constexpr std::size_t kScreenBatch = 6;
// Up to this many roots are lifted by Horner's rule, more by FLINT's
// remainder tree.
constexpr slong kHornerPoints = 32;
// ... while the modulus has at most this many words: the Montgomery product
// costs 2 w^2 word products, beyond this more than GMP's multiplication and
// division.
constexpr mp_size_t kHornerWords = 16;
// From this many candidate roots at one precision on, they are confirmed by
// one division by their product.
constexpr std::size_t kBatchRoots = 8;

struct ScreenedPrime {
  ulong prime;
  std::vector<ulong> roots;
};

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

// Roots of P modulo up to kScreenCount drawn primes that do not divide the
// leading coefficient, in the order drawn. Stops at the first prime without a
// root, which is then the last entry.
std::vector<ScreenedPrime> Screen(const fmpz_poly_t poly, std::mt19937_64& rng) {
  std::vector<ulong> primes;
  for (ulong p = n_nextprime(kScreenLow - 1, 1); p < kScreenHigh; p = n_nextprime(p, 1))
    if (fmpz_fdiv_ui(fmpz_poly_lead(poly), p) != 0) primes.push_back(p);
  std::shuffle(primes.begin(), primes.end(), rng);
  if (primes.size() > kScreenCount) primes.resize(kScreenCount);
  std::vector<ScreenedPrime> screened;
  for (std::size_t start = 0; start < primes.size(); start += kScreenBatch) {
    const std::size_t end = std::min(primes.size(), start + kScreenBatch);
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

// A random prime of about 62 bits that does not divide `avoid` (non-zero).
ulong DrawWordPrime(std::mt19937_64& rng, const fmpz_t avoid) {
  for (;;) {
    const ulong p = n_nextprime((rng() >> 2) | (ulong{1} << 61), 1);
    if (fmpz_fdiv_ui(avoid, p) != 0) return p;
  }
}

// The squarefree part of the primitive polynomial `poly` of degree >= 1,
// primitive. A gcd of P and P' that is 1 modulo a prime not dividing lc(P) is
// 1 over the integers, which settles most equations with one modular gcd.
void SquarefreePart(fmpz_poly_t out, const fmpz_poly_t poly, std::mt19937_64& rng) {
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
  FmpzPoly gcd;
  fmpz_poly_gcd(gcd.v, poly, derivative.v);
  fmpz_poly_div(out, poly, gcd.v);
  fmpz_poly_primitive_part(out, out);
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

// The screened prime with the fewest roots, all of them simple roots of
// `poly`, or nullopt. `screened` is sorted by root count.
std::optional<ScreenedPrime> SimpleScreenedPrime(const fmpz_poly_t poly,
                                                 const std::vector<ScreenedPrime>& screened) {
  for (const ScreenedPrime& s : screened)
    if (RootsAreSimple(poly, s)) return s;
  return std::nullopt;
}

// A prime not dividing lc(S) at which every root of the squarefree S is
// simple, with its roots, for equations whose roots meet modulo every
// screened prime. Draws until one qualifies, which happens unless the prime
// divides lc(S) or the discriminant of S, non-zero integers with finitely
// many prime factors. The first draws are of 16 bits, since nmod_poly_roots
// costs about log2(p) modular squarings; each failure draws 4 bits longer,
// up to 40 bits, so a discriminant with many small prime factors costs a few
// draws more.
ScreenedPrime DrawLiftingPrime(const fmpz_poly_t squarefree, std::mt19937_64& rng) {
  for (unsigned bits = 16;; bits = std::min(bits + 4, 40u)) {
    const ulong p = n_nextprime((rng() >> (65 - bits)) | (ulong{1} << (bits - 1)), 1);
    if (fmpz_fdiv_ui(fmpz_poly_lead(squarefree), p) == 0) continue;
    NmodPoly reduced(p), derivative(p), common(p);
    fmpz_poly_get_nmod_poly(reduced.v, squarefree);
    nmod_poly_derivative(derivative.v, reduced.v);
    // A root modulo p is multiple exactly when it is a root of gcd(S, S').
    nmod_poly_gcd(common.v, reduced.v, derivative.v);
    nmod_poly_factor_t factors;
    nmod_poly_factor_init(factors);
    nmod_poly_roots(factors, reduced.v, 0);
    ScreenedPrime found{p, {}};
    bool simple = true;
    for (slong i = 0; i < factors->num && simple; ++i) {
      // Each factor is monic x - r.
      const ulong r = nmod_neg(nmod_poly_get_coeff_ui(factors->p + i, 0), reduced.v->mod);
      simple = nmod_poly_degree(common.v) == 0 || nmod_poly_evaluate_nmod(common.v, r) != 0;
      found.roots.push_back(r);
    }
    nmod_poly_factor_clear(factors);
    if (simple) return found;
  }
}

// Arithmetic modulo an odd M of w words in Montgomery's form, R = 2^(64 w):
// MulRedc gives a b R^-1 mod M, so a product with x R mod M is a product
// with x. Every value is below M, held as w words, least significant first.
using u128 = unsigned __int128;

struct MontgomeryModulus {
  std::vector<ulong> words;  // M
  ulong inverse = 0;         // -M^-1 mod 2^64
};

MontgomeryModulus MakeMontgomery(const fmpz_t modulus) {
  MontgomeryModulus m;
  m.words.resize(fmpz_size(modulus));
  fmpz_get_ui_array(m.words.data(), static_cast<slong>(m.words.size()), modulus);
  const ulong low = m.words[0];
  ulong inverse = low;  // correct to 3 bits for odd low; each step doubles that
  for (int i = 0; i < 5; ++i) inverse *= 2 - low * inverse;
  m.inverse = 0 - inverse;
  return m;
}

// out = a b R^-1 mod M by coarsely integrated operand scanning; `t` has w + 2
// words. out may be a or b.
inline __attribute__((always_inline)) void MulRedc(ulong* out, const ulong* a, const ulong* b,
                                                   const ulong* mod, ulong inverse, int w,
                                                   ulong* t) {
  for (int j = 0; j < w + 2; ++j) t[j] = 0;
  for (int i = 0; i < w; ++i) {
    u128 c = 0;
    for (int j = 0; j < w; ++j) {
      c += static_cast<u128>(a[j]) * b[i] + t[j];
      t[j] = static_cast<ulong>(c);
      c >>= 64;
    }
    c += t[w];
    t[w] = static_cast<ulong>(c);
    t[w + 1] = static_cast<ulong>(c >> 64);
    const ulong u = t[0] * inverse;
    c = (static_cast<u128>(u) * mod[0] + t[0]) >> 64;
    for (int j = 1; j < w; ++j) {
      c += static_cast<u128>(u) * mod[j] + t[j];
      t[j - 1] = static_cast<ulong>(c);
      c >>= 64;
    }
    c += t[w];
    t[w - 1] = static_cast<ulong>(c);
    t[w] = t[w + 1] + static_cast<ulong>(c >> 64);
  }
  // t < 2M: one subtraction at most.
  bool subtract = t[w] != 0;
  if (!subtract) {
    subtract = true;  // t == M subtracts too
    for (int j = w - 1; j >= 0; --j)
      if (t[j] != mod[j]) {
        subtract = t[j] > mod[j];
        break;
      }
  }
  if (subtract) {
    ulong borrow = 0;
    for (int j = 0; j < w; ++j) {
      const u128 d = static_cast<u128>(t[j]) - mod[j] - borrow;
      out[j] = static_cast<ulong>(d);
      borrow = static_cast<ulong>(d >> 64) & 1;
    }
  } else {
    for (int j = 0; j < w; ++j) out[j] = t[j];
  }
}

// a = a + b mod M.
inline __attribute__((always_inline)) void AddMod(ulong* a, const ulong* b, const ulong* mod,
                                                  int w) {
  ulong carry = 0;
  for (int j = 0; j < w; ++j) {
    const u128 s = static_cast<u128>(a[j]) + b[j] + carry;
    a[j] = static_cast<ulong>(s);
    carry = static_cast<ulong>(s >> 64);
  }
  bool subtract = carry != 0;
  if (!subtract) {
    subtract = true;
    for (int j = w - 1; j >= 0; --j)
      if (a[j] != mod[j]) {
        subtract = a[j] > mod[j];
        break;
      }
  }
  if (subtract) {
    ulong borrow = 0;
    for (int j = 0; j < w; ++j) {
      const u128 d = static_cast<u128>(a[j]) - mod[j] - borrow;
      a[j] = static_cast<ulong>(d);
      borrow = static_cast<ulong>(d >> 64) & 1;
    }
  }
}

// Horner's rule for s and s' together at every point, one pass over the
// residues (w words each, highest degree last); values and slopes receive
// w words per point. `scaled` holds the points times R mod M.
inline __attribute__((always_inline)) void HornerWords(const ulong* residues, slong length,
                                                       const ulong* scaled, slong count,
                                                       const MontgomeryModulus& m, int w,
                                                       ulong* values, ulong* slopes, ulong* t) {
  const ulong* mod = m.words.data();
  for (slong j = 0; j < count; ++j)
    for (int l = 0; l < w; ++l) {
      values[j * w + l] = residues[(length - 1) * w + l];
      slopes[j * w + l] = 0;
    }
  for (slong i = length - 2; i >= 0; --i) {
    const ulong* c = residues + i * w;
    for (slong j = 0; j < count; ++j) {
      ulong* v = values + j * w;
      ulong* d = slopes + j * w;
      const ulong* x = scaled + j * w;
      MulRedc(d, d, x, mod, m.inverse, w, t);
      AddMod(d, v, mod, w);
      MulRedc(v, v, x, mod, m.inverse, w, t);
      AddMod(v, c, mod, w);
    }
  }
}

template <int kWords>
void HornerFixed(const ulong* residues, slong length, const ulong* scaled, slong count,
                 const MontgomeryModulus& m, ulong* values, ulong* slopes) {
  ulong t[kWords + 2];
  HornerWords(residues, length, scaled, count, m, kWords, values, slopes, t);
}

// HornerWords compiled for each word count up to kFixedHornerWords, so that
// its inner loops have fixed lengths; kHornerFixed[w - 1] is the one for w.
constexpr int kFixedHornerWords = 8;

template <std::size_t... kLess>
constexpr auto HornerFixedTable(std::index_sequence<kLess...>) {
  return std::array{&HornerFixed<static_cast<int>(kLess) + 1>...};
}

constexpr auto kHornerFixed = HornerFixedTable(std::make_index_sequence<kFixedHornerWords>());

// values[j] = s(points[j]) and slopes[j] = s'(points[j]) modulo the odd
// `modulus`, for points already reduced modulo it: Horner's rule on the
// residues of the coefficients, all the points in one pass, which for a few
// points costs less than a remainder tree.
void EvaluateWithSlopes(const fmpz_poly_t s, const fmpz_t modulus, const fmpz* points, slong count,
                        fmpz* values, fmpz* slopes) {
  const MontgomeryModulus m = MakeMontgomery(modulus);
  const int w = static_cast<int>(m.words.size());
  const slong length = fmpz_poly_length(s);
  std::vector<ulong> residues(static_cast<std::size_t>(length * w));
  Fmpz r;
  if (w == 1) {
    for (slong i = 0; i < length; ++i) residues[i] = fmpz_fdiv_ui(s->coeffs + i, m.words[0]);
  } else {
    for (slong i = 0; i < length; ++i) {
      fmpz_mod(r.v, s->coeffs + i, modulus);
      fmpz_get_ui_array(residues.data() + i * w, w, r.v);
    }
  }
  std::vector<ulong> scaled(static_cast<std::size_t>(count * w));
  for (slong j = 0; j < count; ++j) {
    fmpz_mul_2exp(r.v, points + j, static_cast<ulong>(64 * w));
    fmpz_mod(r.v, r.v, modulus);
    fmpz_get_ui_array(scaled.data() + j * w, w, r.v);
  }
  std::vector<ulong> v(scaled.size()), d(scaled.size());
  if (w <= kFixedHornerWords) {
    kHornerFixed[w - 1](residues.data(), length, scaled.data(), count, m, v.data(), d.data());
  } else {
    std::vector<ulong> t(static_cast<std::size_t>(w + 2));
    HornerWords(residues.data(), length, scaled.data(), count, m, w, v.data(), d.data(), t.data());
  }
  for (slong j = 0; j < count; ++j) {
    fmpz_set_ui_array(values + j, v.data() + j * w, w);
    fmpz_set_ui_array(slopes + j, d.data() + j * w, w);
  }
}

// The exact test of candidate roots of s: the cheap necessary conditions
// first (the ends' divisibility, one evaluation modulo the word prime
// `check_prime`, which divides no denominator), then the exact division.
// Each root found is divided out, so the tests run on the rest R of s, whose
// roots are the roots of s not yet found; a candidate from an open lift is
// never one found already, since the roots modulo p are distinct.
class RootCheck {
 public:
  RootCheck(const fmpz_poly_t s, ulong check_prime) : rest_(s), q_(check_prime) {
    nmod_init(&mod_, q_);
  }

  // Whether R is a constant, so that no root is left.
  bool Exhausted() const { return fmpz_poly_degree(rest_) < 1; }

  // Whether the reduced fraction `candidate` passes the ends' divisibility:
  // a non-zero a/b with b | lc(R) and a | R(0).
  bool Plausible(const fmpq_t candidate) const {
    const fmpz* num = fmpq_numref(candidate);
    return !fmpz_is_zero(num) && fmpz_divisible(fmpz_poly_lead(rest_), fmpq_denref(candidate)) &&
           fmpz_divisible(rest_->coeffs + 0, num);
  }

  // Whether the plausible reduced fraction `candidate` is a root of R; if
  // so, it is divided out.
  bool IsRoot(const fmpq_t candidate) { return VanishesModulo(candidate) && Proves(candidate); }

  // The same without the word test, for candidates that have passed it.
  bool Proves(const fmpq_t candidate) {
    return DividesExactly(fmpq_numref(candidate), fmpq_denref(candidate));
  }

  // R(a/b) modulo q is zero; R modulo q is reduced once, at the first call
  // after each division.
  bool VanishesModulo(const fmpq_t candidate) {
    if (residues_.empty()) {
      residues_.resize(static_cast<std::size_t>(fmpz_poly_length(rest_)));
      for (std::size_t i = 0; i < residues_.size(); ++i)
        residues_[i] = fmpz_fdiv_ui(rest_->coeffs + i, q_);
    }
    const ulong x =
        n_mulmod2_preinv(fmpz_fdiv_ui(fmpq_numref(candidate), q_),
                         n_invmod(fmpz_fdiv_ui(fmpq_denref(candidate), q_), q_), q_, mod_.ninv);
    ulong value = 0;
    for (std::size_t i = residues_.size(); i-- > 0;)
      value = nmod_add(n_mulmod2_preinv(value, x, q_, mod_.ninv), residues_[i], mod_);
    return value == 0;
  }

  // Whether every one of the distinct plausible reduced fractions is a root
  // of R: the product g of their b x - a divides R over the integers. The
  // factors are primitive and pairwise coprime, so g | R over the rationals
  // exactly when each is a root, and then over the integers too by Gauss's
  // lemma, g being primitive. One division replaces a synthetic division per
  // root; if it succeeds, they are divided out.
  bool AllRoots(const std::vector<const fmpq*>& candidates) {
    FmpzPoly g, q;
    // FLINT multiplies the factors out as a balanced tree; it takes the
    // fractions side by side, and copying them costs far less than the product.
    const slong count = static_cast<slong>(candidates.size());
    fmpq* roots = _fmpq_vec_init(count);
    for (slong i = 0; i < count; ++i) fmpq_set(roots + i, candidates[static_cast<std::size_t>(i)]);
    fmpz_poly_product_roots_fmpq_vec(g.v, roots, count);
    _fmpq_vec_clear(roots, count);
    if (!fmpz_poly_divides(q.v, rest_, g.v)) return false;
    Replace(q.v);
    return true;
  }

 private:
  void Replace(fmpz_poly_t quotient) {
    fmpz_poly_swap(own_.v, quotient);
    rest_ = own_.v;
    residues_.clear();
  }

  // Whether b x - a divides R over the integers, by synthetic division from
  // the top, which leaves the quotient Q in place of R when it does. A true
  // quotient's coefficients are at most 2^(n-1) ||R||_2 (Mignotte), so a
  // partial quotient beyond that ends the test.
  bool DividesExactly(const fmpz_t a, const fmpz_t b) {
    const fmpz_poly_struct* r = rest_;
    const slong n = fmpz_poly_degree(r);
    const flint_bitcnt_t cap = static_cast<flint_bitcnt_t>(n) +
                               static_cast<flint_bitcnt_t>(FLINT_ABS(fmpz_poly_max_bits(r))) + 64;
    if (!fmpz_divisible(r->coeffs + n, b)) return false;
    FmpzPoly quotient;
    fmpz_poly_fit_length(quotient.v, n);
    fmpz* q = quotient.v->coeffs;  // q[i] is the coefficient of x^i in Q
    fmpz_divexact(q + n - 1, r->coeffs + n, b);
    const bool integer = fmpz_is_one(b) != 0;
    Fmpz t;
    for (slong i = n - 1; i >= 1; --i) {
      fmpz_mul(t.v, a, q + i);
      fmpz_add(t.v, t.v, r->coeffs + i);
      if (integer) {
        fmpz_swap(q + i - 1, t.v);
      } else {
        if (!fmpz_divisible(t.v, b)) return false;
        fmpz_divexact(q + i - 1, t.v, b);
      }
      if (fmpz_bits(q + i - 1) > cap) return false;
    }
    fmpz_mul(t.v, a, q + 0);
    fmpz_add(t.v, t.v, r->coeffs + 0);
    if (!fmpz_is_zero(t.v)) return false;
    _fmpz_poly_set_length(quotient.v, n);
    _fmpz_poly_normalise(quotient.v);
    Replace(quotient.v);
    return true;
  }

  const fmpz_poly_struct* rest_;  // s itself until the first root is divided out
  FmpzPoly own_;
  ulong q_;
  nmod_t mod_;
  std::vector<ulong> residues_;
};

// What the last reconstruction may assume of a root a/b of s.
struct Bounds {
  Fmpz numerator;    // |a| <= this
  Fmpz denominator;  // b <= this
  Fmpz lead;         // |lc(s)|
  Fmpz integer;      // |lc(s) a/b| < this
  // Whether the last precision exceeds twice `integer` rather than
  // 2 `numerator` `denominator`, and the root is found as an integer.
  bool by_integer = false;
};

// The fraction y/lc(s) for the balanced residue y of lc(s) `root` modulo
// `modulus`, if |y| < bounds.integer: the only fraction a/b with b | lc(s)
// and |lc(s) a/b| < bounds.integer congruent to `root`, when the modulus
// exceeds twice that bound.
bool ScaledInteger(fmpq_t out, const fmpz_t root, const fmpz_t modulus, const Bounds& bounds) {
  Fmpz y, half;
  fmpz_mul(y.v, root, bounds.lead.v);
  fmpz_mod(y.v, y.v, modulus);
  fmpz_fdiv_q_2exp(half.v, modulus, 1);
  if (fmpz_cmp(y.v, half.v) > 0) fmpz_sub(y.v, y.v, modulus);
  if (fmpz_cmpabs(y.v, bounds.integer.v) >= 0) return false;
  fmpq_set_fmpz_frac(out, y.v, bounds.lead.v);
  return true;
}

// The rational roots of s among the lifts of its simple roots `residues`
// modulo p. The roots are lifted all together by Newton steps that double the
// precision; `exponents` runs from 1 up to k, and p^k exceeds what the last
// reconstruction needs: 2 N D, where N bounds the numerators and D the
// denominators, or twice bounds.integer when bounds.by_integer. At each
// precision s and s' are evaluated at all the roots still open, by Horner's
// rule while they are at most kHornerPoints and the modulus has at most
// kHornerWords words, by FLINT's remainder tree otherwise. A lift whose
// balanced reconstruction already is a root is settled there, at p itself
// too: the lift of a simple root is unique, and that root is one. Only the
// lifts that are not rational roots go on to p^k, where the bounded
// reconstruction decides them. With `presume`, a candidate that vanishes
// modulo `check_prime` counts as a root where it is met, and all of them are
// proved together at the end: nullopt if that fails. Without it, each is
// proved where it is met.
std::optional<std::vector<BigFraction>> LiftRoots(const std::vector<ulong>& residues,
                                                  const fmpz_poly_t s, ulong p,
                                                  const std::vector<ulong>& exponents,
                                                  const Bounds& bounds, ulong check_prime,
                                                  bool presume) {
  std::vector<BigFraction> found;
  const slong total = static_cast<slong>(residues.size());
  slong count = total;
  fmpz* roots = _fmpz_vec_init(total);
  for (slong j = 0; j < count; ++j) fmpz_set_ui(roots + j, residues[static_cast<std::size_t>(j)]);
  Fmpz prime, previous, modulus;
  fmpz_set_ui(prime.v, p);
  fmpz_set_ui(previous.v, p);
  RootCheck check(s, check_prime);
  FmpzPoly derivative;  // for the remainder tree only
  fmpz* values = _fmpz_vec_init(total);
  fmpz* slopes = _fmpz_vec_init(total);
  fmpq* candidates = _fmpq_vec_init(total);
  std::vector<char> plausible(static_cast<std::size_t>(total));
  fmpz_mod_ctx_t full, half;
  fmpz_mod_ctx_init(full, prime.v);
  fmpz_mod_ctx_init(half, prime.v);
  for (std::size_t i = 0; i < exponents.size() && count > 0 && !check.Exhausted(); ++i) {
    fmpz_pow_ui(modulus.v, prime.v, exponents[i]);
    const bool step = i > 0 && exponents[i] > exponents[i - 1];
    if (step && count <= kHornerPoints && fmpz_size(modulus.v) <= kHornerWords) {
      EvaluateWithSlopes(s, modulus.v, roots, count, values, slopes);
    } else if (step) {
      if (fmpz_poly_is_zero(derivative.v)) fmpz_poly_derivative(derivative.v, s);
      fmpz_mod_ctx_set_modulus(full, modulus.v);
      fmpz_mod_ctx_set_modulus(half, previous.v);
      // The roots are roots modulo `previous`, and `modulus` divides its
      // square, so s'(root)^-1 is needed only modulo `previous`: the
      // derivative is evaluated at half the precision.
      fmpz_mod_poly_t reduced, slope;
      fmpz_mod_poly_init(reduced, full);
      fmpz_mod_poly_set_fmpz_poly(reduced, s, full);
      fmpz_mod_poly_evaluate_fmpz_vec(values, reduced, roots, count, full);
      fmpz_mod_poly_clear(reduced, full);
      fmpz_mod_poly_init(slope, half);
      fmpz_mod_poly_set_fmpz_poly(slope, derivative.v, half);
      fmpz_mod_poly_evaluate_fmpz_vec(slopes, slope, roots, count, half);
      fmpz_mod_poly_clear(slope, half);
    }
    const bool last = i + 1 == exponents.size();
    std::vector<const fmpq*> batch;
    for (slong j = 0; j < count; ++j) {
      if (step) {
        // s'(root) is a unit modulo p^k because it is one modulo p.
        const int invertible = fmpz_invmod(slopes + j, slopes + j, previous.v);
        assert(invertible);
        (void)invertible;
        fmpz_mul(values + j, values + j, slopes + j);
        fmpz_sub(roots + j, roots + j, values + j);
        fmpz_mod(roots + j, roots + j, modulus.v);
      }
      const bool reconstructed =
          !last               ? fmpq_reconstruct_fmpz(candidates + j, roots + j, modulus.v)
          : bounds.by_integer ? ScaledInteger(candidates + j, roots + j, modulus.v, bounds)
                              : fmpq_reconstruct_fmpz_2(candidates + j, roots + j, modulus.v,
                                                        bounds.numerator.v, bounds.denominator.v);
      plausible[static_cast<std::size_t>(j)] = reconstructed && check.Plausible(candidates + j);
      if (plausible[static_cast<std::size_t>(j)]) batch.push_back(candidates + j);
    }
    // Many candidates are tried together first; if one of them is no root,
    // each is tried on its own.
    const bool all = !presume && batch.size() >= kBatchRoots && check.AllRoots(batch);
    slong open = 0;
    for (slong j = 0; j < count; ++j) {
      if (plausible[static_cast<std::size_t>(j)] &&
          (all ||
           (presume ? check.VanishesModulo(candidates + j) : check.IsRoot(candidates + j)))) {
        found.emplace_back(candidates + j);
      } else if (!last) {
        fmpz_swap(roots + open, roots + j);  // still open
        ++open;
      }
    }
    count = open;
    fmpz_set(previous.v, modulus.v);
  }
  fmpz_mod_ctx_clear(full);
  fmpz_mod_ctx_clear(half);
  _fmpq_vec_clear(candidates, total);
  _fmpz_vec_clear(values, total);
  _fmpz_vec_clear(slopes, total);
  _fmpz_vec_clear(roots, total);
  if (presume) {
    // Every presumed root is confirmed at the end, together when there are
    // many.
    std::vector<const fmpq*> presumed;
    for (const BigFraction& root : found) presumed.push_back(root.Value());
    RootCheck confirm(s, check_prime);
    const bool confirmed =
        presumed.size() >= kBatchRoots
            ? confirm.AllRoots(presumed)
            : std::all_of(presumed.begin(), presumed.end(),
                          [&](const fmpq* root) { return confirm.Proves(root); });
    if (!confirmed) return std::nullopt;
  }
  return found;
}

// An e with |z| < 2^e for every complex root z of `poly` (degree >= 1), or
// with |1/z| < 2^e when `reversed` (then poly(0) != 0): Fujiwara's bound
// |z| <= 2 max_i |c_(n-i) / c_n|^(1/i), each ratio bounded by the bit lengths
// as |c_(n-i) / c_n| < 2^(bits(c_(n-i)) - bits(c_n) + 1). FLINT's
// fmpz_poly_bound_roots gives the bound to the integer, by a division and an
// i-th root per coefficient, which costs 1 ms at degree 10 000 and 25 ms at
// degree 10^6, more than the rest of some searches; a few bits more of
// precision cost less.
ulong RootBoundBits(const fmpz_poly_t poly, bool reversed) {
  const slong n = fmpz_poly_degree(poly);
  const auto coefficient = [&](slong i) { return poly->coeffs + (reversed ? n - i : i); };
  const slong lead_bits = static_cast<slong>(fmpz_bits(coefficient(n)));
  ulong largest = 0;
  for (slong i = 1; i <= n; ++i) {
    const fmpz* c = coefficient(n - i);
    if (fmpz_is_zero(c)) continue;
    const slong excess = static_cast<slong>(fmpz_bits(c)) - lead_bits + 1;
    if (excess > 0) largest = std::max(largest, static_cast<ulong>((excess + i - 1) / i));
  }
  return 1 + largest;
}

bool ListedBefore(const BigFraction& x, const BigFraction& y) {
  const bool x_zero = fmpz_is_zero(x.Numerator()) != 0, y_zero = fmpz_is_zero(y.Numerator()) != 0;
  if (x_zero != y_zero) return x_zero;
  if (const int c = fmpz_cmp(x.Denominator(), y.Denominator()); c != 0) return c < 0;
  if (const int c = fmpz_cmpabs(x.Numerator(), y.Numerator()); c != 0) return c < 0;
  return fmpz_sgn(x.Numerator()) > fmpz_sgn(y.Numerator());
}

}  // namespace

std::string RootText(const BigFraction& root) {
  std::unique_ptr<char, decltype(&flint_free)> num(fmpz_get_str(nullptr, 10, root.Numerator()),
                                                   &flint_free);
  if (fmpz_is_zero(root.Numerator())) return "0";
  std::unique_ptr<char, decltype(&flint_free)> den(fmpz_get_str(nullptr, 10, root.Denominator()),
                                                   &flint_free);
  return std::string(num.get()) + "/" + den.get();
}

std::vector<BigFraction> FindRationalRootsLifted(const fmpz_poly_t poly,
                                                 const LiftingTuning& tuning) {
  assert(fmpz_poly_degree(poly) >= 1);
  std::mt19937_64 rng(tuning.seed != 0
                          ? tuning.seed
                          : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}());
  std::vector<BigFraction> roots;
  slong low = 0;
  while (fmpz_is_zero(poly->coeffs + low)) ++low;
  if (low > 0) roots.emplace_back();
  FmpzPoly p;
  fmpz_poly_shift_right(p.v, poly, low);
  if (fmpz_poly_degree(p.v) < 1) return roots;
  fmpz_poly_primitive_part(p.v, p.v);

  std::vector<ScreenedPrime> screened = Screen(p.v, rng);
  if (!screened.empty() && screened.back().roots.empty()) return roots;

  // Lift on P itself when its roots modulo a screened prime are all simple;
  // only otherwise is the squarefree part worth its gcd.
  std::stable_sort(screened.begin(), screened.end(),
                   [](const ScreenedPrime& a, const ScreenedPrime& b) {
                     return a.roots.size() < b.roots.size();
                   });
  FmpzPoly squarefree;
  const fmpz_poly_struct* s = p.v;
  std::optional<ScreenedPrime> chosen = SimpleScreenedPrime(p.v, screened);
  if (!chosen) {
    SquarefreePart(squarefree.v, p.v, rng);
    s = squarefree.v;
    chosen = SimpleScreenedPrime(s, screened);
    if (!chosen) chosen = DrawLiftingPrime(s, rng);
  }
  const ScreenedPrime& lifting = *chosen;

  // Bounds of a root a/b of L: |a| <= |L(0)| and b <= |lc(L)| by the
  // rational root theorem, |a| = b |a/b| < |lc(L)| 2^e and
  // b = |a| |b/a| < |a| 2^e* by the bounds on the roots of L and of its
  // reversal; and y = lc(L) a/b is an integer with |y| < |lc(L)| 2^e.
  Bounds bounds;
  fmpz_abs(bounds.lead.v, fmpz_poly_lead(s));
  Fmpz twice_product, twice_integer, modulus;
  fmpz_abs(bounds.numerator.v, s->coeffs + 0);
  fmpz_mul_2exp(bounds.integer.v, bounds.lead.v, RootBoundBits(s, false));
  if (fmpz_cmp(bounds.integer.v, bounds.numerator.v) < 0)
    fmpz_set(bounds.numerator.v, bounds.integer.v);
  fmpz_set(bounds.denominator.v, bounds.lead.v);
  fmpz_mul_2exp(twice_product.v, bounds.numerator.v, RootBoundBits(s, true));
  if (fmpz_cmp(twice_product.v, bounds.denominator.v) < 0)
    fmpz_set(bounds.denominator.v, twice_product.v);
  fmpz_mul(twice_product.v, bounds.numerator.v, bounds.denominator.v);
  fmpz_mul_ui(twice_product.v, twice_product.v, 2);
  fmpz_mul_ui(twice_integer.v, bounds.integer.v, 2);
  // The final reconstruction is the one that needs the lower precision.
  bounds.by_integer = fmpz_cmp(twice_integer.v, twice_product.v) < 0;
  const fmpz* target = bounds.by_integer ? twice_integer.v : twice_product.v;
  ulong k = 1;
  fmpz_set_ui(modulus.v, lifting.prime);
  while (fmpz_cmp(modulus.v, target) <= 0) {
    fmpz_mul_ui(modulus.v, modulus.v, lifting.prime);
    ++k;
  }
  // Precisions k, ceil(k/2), ..., 1, used from the bottom up.
  std::vector<ulong> exponents{k};
  while (exponents.back() > 1) exponents.push_back((exponents.back() + 1) / 2);
  std::reverse(exponents.begin(), exponents.end());

  const ulong check_prime = DrawWordPrime(rng, bounds.lead.v);
  // A candidate that passes the ends' divisibility and vanishes modulo the
  // check prime is presumed a root and lifted no further; all of them are
  // confirmed exactly at the end. Should one fail, which takes a candidate
  // that vanishes modulo a random 62-bit prime without being a root, the
  // lifting is run again confirming each candidate where it is met.
  std::optional<std::vector<BigFraction>> lifted;
  if (!tuning.confirm_each)
    lifted = LiftRoots(lifting.roots, s, lifting.prime, exponents, bounds, check_prime, true);
  if (!lifted)
    lifted = LiftRoots(lifting.roots, s, lifting.prime, exponents, bounds, check_prime, false);
  for (BigFraction& root : *lifted) roots.push_back(std::move(root));
  std::sort(roots.begin(), roots.end(), ListedBefore);
  return roots;
}

}  // namespace quelbrin
