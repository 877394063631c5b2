#include "solver/quadratic_factors.h"

#include <flint/fmpz.h>
#include <flint/fmpz_lll.h>
#include <flint/fmpz_mat.h>
#include <flint/fmpz_poly.h>
#include <flint/nmod.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <cstddef>

#include "solver/flint_handles.h"

// Why a lift set aside is no rational root. Let r0 be a simple root of s
// modulo p, g = A x^2 + B x + C with g(r) = 0 modulo p^k for the lift r of
// r0 (so g(r0) = 0 modulo p), and suppose g divides s, s = g h. Then
// s'(r0) = g'(r0) h(r0) modulo p, so g'(r0) is no multiple of p, and by
// Hensel's lemma g has a p-adic root congruent to r0. That root is a root of
// s, and s has only one p-adic root congruent to r0, the one its lift
// approaches: that root is a root of g. With a discriminant that is no
// square, g is irreducible over the rationals and has no rational root, so
// neither is the lift's root one. Only the division of s by g is presumed
// here, from its remainder modulo the check prime; the lifting proves every
// presumed factor, with the presumed roots, by one exact division, and lifts
// everything again without presuming if that fails.
//
// How the factor is found. The (A, B, C) with A r^2 + B r + C = 0 modulo M
// are a lattice of determinant M spanned by (1, 0, -r^2), (0, 1, -r) and
// (0, 0, M). A random lattice of that determinant has no vector much
// shorter than M^(1/3); a factor of s of height H is one once M passes
// about H^3, and LLL reduction (FLINT's) puts it first: a vector shorter
// than every vector independent of it is a multiple of the shortest. Only a
// first vector whose longest entry has at most a third of M's bits less a
// margin is tried, so that a lift of no quadratic factor is seldom tested
// further; a test that does not pass costs one remainder modulo the check
// prime, n steps.

namespace quelbrin {

namespace {

// The first vector must be this many bits shorter than a third of M.
constexpr flint_bitcnt_t kMargin = 12;

}  // namespace

QuadraticFactors::QuadraticFactors(const fmpz_poly_t s, ulong check_prime)
    : s_(s), q_(check_prime) {}

bool QuadraticFactors::Presumes(const fmpz_t root, const fmpz_t modulus) {
  const flint_bitcnt_t bits = fmpz_bits(modulus);
  if (bits < 3 * kMargin) return false;
  FmpzMat basis(3, 3);
  fmpz_one(fmpz_mat_entry(basis.v, 0, 0));
  fmpz_mul(fmpz_mat_entry(basis.v, 0, 2), root, root);
  fmpz_neg(fmpz_mat_entry(basis.v, 0, 2), fmpz_mat_entry(basis.v, 0, 2));
  fmpz_mod(fmpz_mat_entry(basis.v, 0, 2), fmpz_mat_entry(basis.v, 0, 2), modulus);
  fmpz_one(fmpz_mat_entry(basis.v, 1, 1));
  fmpz_neg(fmpz_mat_entry(basis.v, 1, 2), root);
  fmpz_mod(fmpz_mat_entry(basis.v, 1, 2), fmpz_mat_entry(basis.v, 1, 2), modulus);
  fmpz_set(fmpz_mat_entry(basis.v, 2, 2), modulus);
  fmpz_lll_t context;
  fmpz_lll_context_init_default(context);
  fmpz_lll(basis.v, nullptr, context);

  const fmpz* a = fmpz_mat_entry(basis.v, 0, 0);
  const fmpz* b = fmpz_mat_entry(basis.v, 0, 1);
  const fmpz* c = fmpz_mat_entry(basis.v, 0, 2);
  const flint_bitcnt_t height = std::max({fmpz_bits(a), fmpz_bits(b), fmpz_bits(c)});
  if (fmpz_is_zero(a) || 3 * (height + kMargin) > bits) return false;
  FmpzPoly g;
  fmpz_poly_set_coeff_fmpz(g.v, 2, a);
  fmpz_poly_set_coeff_fmpz(g.v, 1, b);
  fmpz_poly_set_coeff_fmpz(g.v, 0, c);
  fmpz_poly_primitive_part(g.v, g.v);
  if (fmpz_sgn(fmpz_poly_lead(g.v)) < 0) fmpz_poly_neg(g.v, g.v);
  // A factor met before, through its other root most often, is looked up by
  // its residues modulo q and compared exactly, so that many factors cost a
  // lookup each rather than a pass over all of them.
  const ulong key = fmpz_fdiv_ui(g.v->coeffs + 2, q_) ^ (fmpz_fdiv_ui(g.v->coeffs + 1, q_) << 21) ^
                    (fmpz_fdiv_ui(g.v->coeffs + 0, q_) << 42);
  const auto [first, last] = known_.equal_range(key);
  for (auto it = first; it != last; ++it)
    if (fmpz_poly_equal(factors_[it->second].v, g.v)) return true;
  Fmpz discriminant, t;
  fmpz_mul(discriminant.v, g.v->coeffs + 1, g.v->coeffs + 1);
  fmpz_mul(t.v, g.v->coeffs + 2, g.v->coeffs + 0);
  fmpz_mul_ui(t.v, t.v, 4);
  fmpz_sub(discriminant.v, discriminant.v, t.v);
  if (fmpz_is_square(discriminant.v) || !DividesModulo(g.v)) return false;
  known_.emplace(key, factors_.size());
  factors_.push_back(std::move(g));
  return true;
}

// s modulo g and q by one pass from the top, with g made monic,
// x^2 = -beta x - gamma: the remainder u x + v of the terms seen so far
// becomes (v - u beta) x + (c - u gamma) with the next coefficient c.
bool QuadraticFactors::DividesModulo(const fmpz_poly_t g) {
  nmod_t mod;
  nmod_init(&mod, q_);
  const ulong lead = fmpz_fdiv_ui(g->coeffs + 2, q_);
  if (lead == 0) return false;
  const ulong inverse = n_invmod(lead, q_);
  const ulong beta = nmod_mul(fmpz_fdiv_ui(g->coeffs + 1, q_), inverse, mod);
  const ulong gamma = nmod_mul(fmpz_fdiv_ui(g->coeffs + 0, q_), inverse, mod);
  if (residues_.empty()) {
    residues_.resize(static_cast<std::size_t>(fmpz_poly_length(s_)));
    for (std::size_t i = 0; i < residues_.size(); ++i)
      residues_[i] = fmpz_fdiv_ui(s_->coeffs + i, q_);
  }
  ulong u = 0, v = 0;
  for (std::size_t i = residues_.size(); i-- > 0;) {
    const ulong next_u = nmod_sub(v, nmod_mul(u, beta, mod), mod);
    v = nmod_sub(residues_[i], nmod_mul(u, gamma, mod), mod);
    u = next_u;
  }
  return u == 0 && v == 0;
}

}  // namespace quelbrin
