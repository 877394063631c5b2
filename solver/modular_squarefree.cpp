#include "solver/modular_squarefree.h"

#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "solver/flint_handles.h"
#include "solver/lifting_primes.h"

// Why the result is right whatever the primes drawn. It is returned only
// after the exact identity P = +-A_1^e_1 ... A_k^e_k over the integers, so
// a rational x is a root of P exactly when it is a root of some A_i, that
// is of S = A_1 ... A_k: no root is lost and none is added. S is squarefree
// because it is so modulo a prime that does not divide lc(S) (a divisor of
// lc(P)) and keeps its degree there. The primes serve only to guess the A_i:
// modulo a prime p > deg P not dividing lc(P) the squarefree factorisation
// of P is the reduction of the one over the integers unless p divides the
// discriminant of S (a bad prime, of which there are finitely many); a bad
// prime sees fewer distinct roots, so a prime that sees more restarts the
// guess from it, and one that sees fewer is skipped. Each A_i / lc(A_i) is
// reconstructed coefficient by coefficient from its residues by rational
// reconstruction, and each guess is tried modulo the next prime before the
// exact product is formed. Where the A_i have long coefficients (a double
// factor of a random equation) the moduli exceed their budget and the
// caller takes the exact gcd instead; the budget, moduli of a quarter of the
// coefficients' bits and at most 16 primes, bounds what is spent in vain at
// a fraction of that gcd, whose modular algorithm needs at least as many
// primes, and keeps the cost linear in P's length: one pass over it per
// prime.
//
// The cost, for (b x - a)^m: a handful of reductions of P modulo a word
// prime and squarefree factorisations of degree m modulo it, then one power
// of b x - a, against a gcd of P and P' whose coefficients have m times the
// bits of a and b.

namespace quelbrin {

namespace {

// Each prime costs one pass over P's coefficients.
constexpr flint_bitcnt_t kMostPrimes = 16;

// P modulo one prime: its squarefree factors, monic, with their exponents.
struct ModularPicture {
  std::vector<std::pair<slong, slong>> shape;  // (exponent, degree) of each factor
  slong distinct = 0;                          // the sum of the degrees
};

ModularPicture Picture(const nmod_poly_factor_t f) {
  ModularPicture picture;
  for (slong i = 0; i < f->num; ++i) {
    const slong degree = nmod_poly_degree(f->p + i);
    picture.shape.emplace_back(f->exp[i], degree);
    picture.distinct += degree;
  }
  return picture;
}

// The residues of the factors' coefficients modulo the product of the
// primes taken so far, factor by factor.
struct Residues {
  ModularPicture picture;
  std::vector<std::vector<Fmpz>> coefficients;
  Fmpz modulus;
};

void Start(Residues& r, const nmod_poly_factor_t f, ulong p) {
  r.picture = Picture(f);
  r.coefficients = std::vector<std::vector<Fmpz>>(static_cast<std::size_t>(f->num));
  for (slong i = 0; i < f->num; ++i) {
    auto& c = r.coefficients[static_cast<std::size_t>(i)];
    c = std::vector<Fmpz>(static_cast<std::size_t>(nmod_poly_length(f->p + i)));
    for (std::size_t j = 0; j < c.size(); ++j)
      fmpz_set_ui(c[j].v, nmod_poly_get_coeff_ui(f->p + i, static_cast<slong>(j)));
  }
  fmpz_set_ui(r.modulus.v, p);
}

void Combine(Residues& r, const nmod_poly_factor_t f, ulong p) {
  Fmpz t;
  for (slong i = 0; i < f->num; ++i) {
    auto& c = r.coefficients[static_cast<std::size_t>(i)];
    for (std::size_t j = 0; j < c.size(); ++j) {
      fmpz_CRT_ui(t.v, c[j].v, r.modulus.v, nmod_poly_get_coeff_ui(f->p + i, static_cast<slong>(j)),
                  p, 0);
      fmpz_swap(c[j].v, t.v);
    }
  }
  fmpz_mul_ui(r.modulus.v, r.modulus.v, p);
}

// The primitive A_i with positive leading coefficients that the residues
// stand for, or false when some coefficient has no fraction small enough.
bool Guess(std::vector<FmpzPoly>& factors, const Residues& r) {
  factors = std::vector<FmpzPoly>(r.coefficients.size());
  Fmpz lcm, t;
  for (std::size_t i = 0; i < factors.size(); ++i) {
    const auto& residues = r.coefficients[i];
    std::vector<Fmpq> fractions(residues.size());
    fmpz_one(lcm.v);
    for (std::size_t j = 0; j < residues.size(); ++j) {
      if (!fmpq_reconstruct_fmpz(fractions[j].v, residues[j].v, r.modulus.v)) return false;
      fmpz_lcm(lcm.v, lcm.v, fmpq_denref(fractions[j].v));
    }
    fmpz_poly_struct* a = factors[i].v;
    for (std::size_t j = 0; j < residues.size(); ++j) {
      fmpz_divexact(t.v, lcm.v, fmpq_denref(fractions[j].v));
      fmpz_mul(t.v, t.v, fmpq_numref(fractions[j].v));
      fmpz_poly_set_coeff_fmpz(a, static_cast<slong>(j), t.v);
    }
    fmpz_poly_primitive_part(a, a);
  }
  return true;
}

// Whether +-prod A_i^e_i is `poly` modulo p, given `reduced`, poly modulo p.
bool HoldsModulo(const std::vector<FmpzPoly>& factors, const ModularPicture& picture,
                 const nmod_poly_t reduced, const fmpz_t lead, ulong p) {
  NmodPoly product(p), a(p);
  nmod_poly_set_coeff_ui(product.v, 0, fmpz_sgn(lead) < 0 ? p - 1 : 1);
  for (std::size_t i = 0; i < factors.size(); ++i) {
    fmpz_poly_get_nmod_poly(a.v, factors[i].v);
    nmod_poly_pow(a.v, a.v, static_cast<ulong>(picture.shape[i].first));
    nmod_poly_mul(product.v, product.v, a.v);
  }
  return nmod_poly_equal(product.v, reduced) != 0;
}

// The exact identity, and S squarefree modulo p (p does not divide lc(P)).
bool Proves(fmpz_poly_t out, const std::vector<FmpzPoly>& factors, const ModularPicture& picture,
            const fmpz_poly_t poly, ulong p) {
  FmpzPoly product, power;
  fmpz_poly_set_si(product.v, fmpz_sgn(fmpz_poly_lead(poly)));
  fmpz_poly_one(out);
  for (std::size_t i = 0; i < factors.size(); ++i) {
    fmpz_poly_pow(power.v, factors[i].v, static_cast<ulong>(picture.shape[i].first));
    fmpz_poly_mul(product.v, product.v, power.v);
    fmpz_poly_mul(out, out, factors[i].v);
  }
  if (!fmpz_poly_equal(product.v, poly)) return false;
  NmodPoly s(p), derivative(p), g(p);
  fmpz_poly_get_nmod_poly(s.v, out);
  nmod_poly_derivative(derivative.v, s.v);
  nmod_poly_gcd(g.v, s.v, derivative.v);
  return nmod_poly_degree(s.v) == fmpz_poly_degree(out) && nmod_poly_degree(g.v) == 0;
}

}  // namespace

bool ModularSquarefreePart(fmpz_poly_t out, const fmpz_poly_t poly, SearchBits& rng) {
  const flint_bitcnt_t budget = std::min<flint_bitcnt_t>(
      static_cast<flint_bitcnt_t>(FLINT_ABS(fmpz_poly_max_bits(poly))) / 4 + 192,
      kMostPrimes * (FLINT_BITS - 2));
  Residues residues;
  std::vector<FmpzPoly> guess;
  bool guessed = false;
  for (flint_bitcnt_t spent = 0; spent <= budget; spent += FLINT_BITS - 2) {
    const ulong p = DrawWordPrime(rng, fmpz_poly_lead(poly));
    if (fmpz_sgn(residues.modulus.v) != 0 && fmpz_fdiv_ui(residues.modulus.v, p) == 0) continue;
    NmodPoly reduced(p);
    fmpz_poly_get_nmod_poly(reduced.v, poly);
    if (guessed && HoldsModulo(guess, residues.picture, reduced.v, fmpz_poly_lead(poly), p) &&
        Proves(out, guess, residues.picture, poly, p))
      return true;
    NmodPolyFactor f;
    nmod_poly_factor_squarefree(f.v, reduced.v);
    const ModularPicture picture = Picture(f.v);
    if (fmpz_is_zero(residues.modulus.v) || picture.distinct > residues.picture.distinct) {
      Start(residues, f.v, p);
    } else if (picture.shape == residues.picture.shape) {
      Combine(residues, f.v, p);
    } else {
      continue;
    }
    guessed = Guess(guess, residues);
  }
  return false;
}

}  // namespace quelbrin
