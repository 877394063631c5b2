#include "solver/lifted_roots.h"

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "solver/closed_form.h"
#include "solver/flint_handles.h"
#include "solver/hensel_lifting.h"
#include "solver/lifting_primes.h"
#include "solver/listing.h"
#include "solver/root_reconstruction.h"
#include "solver/search_random.h"

// Why what is listed is exactly the set of rational roots. Let P be the
// polynomial with the content and the zero roots divided out, and s the
// polynomial that is lifted: P itself when its roots modulo the chosen prime
// are all simple, else its squarefree part S. Every rational root of P is a
// root of s, and the lifting reaches every rational root of s from its
// residue modulo the lifting prime. Candidates from roots modulo that prime
// that are not rational roots are discarded only by exact tests, and every
// fraction listed has passed an exact division, so the listing does not
// depend on the primes drawn; they decide only the time it takes. A P that
// is Q(x^k) has its roots from those of Q (RootsThroughPower). A P of
// degree 1 or 2 has its roots from the formulas instead, on the coefficients
// as they are: the content changes neither.

namespace quelbrin {

namespace {

// The lifted search's stream of a seed (the divisor search takes 0 and 1).
constexpr std::uint64_t kLiftedStream = 2;

// The greatest k such that `poly` is Q(x^k): the gcd of the exponents of its
// non-zero terms (at least one besides the constant).
ulong PowerOfX(const fmpz_poly_t poly) {
  ulong k = 0;
  for (slong i = 1; i < fmpz_poly_length(poly) && k != 1; ++i)
    if (!fmpz_is_zero(poly->coeffs + i)) k = n_gcd(k, static_cast<ulong>(i));
  return k;
}

// The rational roots of P(x) = Q(x^k), Q(0) != 0, from those of Q: x = c/d
// in lowest terms is a root exactly when x^k = c^k/d^k, also in lowest
// terms, is a root a/b of Q, that is when |a| and b are k-th powers, with
// the sign of a for odd k, and both signs of x for even k and a > 0. Q has
// the degree of P over k, so the search costs that much less, and a product
// of quadratics a x^2 - d becomes one of linear factors, whose roots reach
// their precision at once.
std::vector<BigFraction> RootsThroughPower(const fmpz_poly_t poly, ulong k,
                                           const LiftingTuning& tuning) {
  FmpzPoly q;
  const slong degree = fmpz_poly_degree(poly) / static_cast<slong>(k);
  fmpz_poly_fit_length(q.v, degree + 1);
  for (slong i = 0; i <= degree; ++i)
    fmpz_set(q.v->coeffs + i, poly->coeffs + i * static_cast<slong>(k));
  _fmpz_poly_set_length(q.v, degree + 1);
  std::vector<BigFraction> roots;
  Fmpz c, d, power;
  Fmpq x;
  for (const BigFraction& y : FindRationalRootsLifted(q.v, tuning)) {
    if (k % 2 == 0 && fmpz_sgn(y.Numerator()) < 0) continue;
    fmpz_abs(power.v, y.Numerator());
    fmpz_root(c.v, power.v, static_cast<slong>(k));
    fmpz_root(d.v, y.Denominator(), static_cast<slong>(k));
    fmpz_pow_ui(power.v, c.v, k);
    if (fmpz_cmpabs(power.v, y.Numerator()) != 0) continue;
    fmpz_pow_ui(power.v, d.v, k);
    if (!fmpz_equal(power.v, y.Denominator())) continue;
    if (fmpz_sgn(y.Numerator()) < 0) fmpz_neg(c.v, c.v);
    fmpz_set(fmpq_numref(x.v), c.v);
    fmpz_set(fmpq_denref(x.v), d.v);
    roots.emplace_back(x.v);
    if (k % 2 == 0) {
      fmpq_neg(x.v, x.v);
      roots.emplace_back(x.v);
    }
  }
  return roots;
}

// Whether P = Q(x^k) is better solved through Q. Q has the degree of P over
// k, but its roots are the k-th powers of P's, so a root of Q that is no
// k-th power is lifted and proved in vain: for k = 2 and a low last
// precision (x^2 - d with small d) the lifts of P itself stop sooner.
bool ThroughPowerPays(const fmpz_poly_t poly, ulong k) {
  constexpr flint_bitcnt_t kLowPrecision = 256;
  return k > 2 || fmpz_bits(RootBounds(poly).target.v) > kLowPrecision;
}

// The order in which screened primes are tried for lifting.
bool FewerRoots(const ScreenedPrime& a, const ScreenedPrime& b) {
  return a.roots.size() < b.roots.size();
}

// `poly` divided by its content, with a positive leading coefficient. The
// content is sought from gcd(a_n, a_0) on, which is 1 for most equations,
// so that it mostly costs one gcd: from the top down, the running gcd of a
// power (b x - a)^m stays a long power of b until the last coefficient.
void MakePrimitive(fmpz_poly_t poly) {
  Fmpz c;
  const slong n = fmpz_poly_degree(poly);
  fmpz_gcd(c.v, poly->coeffs + n, poly->coeffs + 0);
  for (slong i = 1; i < n && !fmpz_is_one(c.v); ++i) fmpz_gcd(c.v, c.v, poly->coeffs + i);
  if (fmpz_sgn(poly->coeffs + n) < 0) fmpz_neg(c.v, c.v);
  if (!fmpz_is_one(c.v)) fmpz_poly_scalar_divexact_fmpz(poly, poly, c.v);
}

}  // namespace

std::vector<BigFraction> FindRationalRootsLifted(const fmpz_poly_t poly,
                                                 const LiftingTuning& tuning) {
  assert(fmpz_poly_degree(poly) >= 1);
  std::vector<BigFraction> roots;
  slong low = 0;
  while (fmpz_is_zero(poly->coeffs + low)) ++low;
  if (low > 0) roots.emplace_back();
  const slong degree = fmpz_poly_degree(poly) - low;
  if (degree == 1 || degree == 2) {
    for (BigFraction& root : LinearOrQuadraticRoots(poly->coeffs + low, degree))
      roots.push_back(std::move(root));
    return roots;
  }
  FmpzPoly p;
  fmpz_poly_shift_right(p.v, poly, low);
  if (fmpz_poly_degree(p.v) < 1) return roots;
  if (const ulong k = PowerOfX(p.v); k > 1 && ThroughPowerPays(p.v, k)) {
    for (BigFraction& root : RootsThroughPower(p.v, k, tuning)) roots.push_back(std::move(root));
    std::sort(roots.begin(), roots.end(), ListedBefore);
    return roots;
  }
  MakePrimitive(p.v);
  // The system's entropy is read once per thread (SearchRandom), and each
  // search draws its own start from it.
  SearchBits rng(SearchRandom(tuning.seed, kLiftedStream));

  // Lift on P itself when its roots modulo a screened prime are all simple,
  // the one with the fewest roots; only otherwise is the squarefree part
  // worth its gcd. The second tier of screening primes is drawn when the
  // first neither proves that there is no root nor offers such a prime, and
  // WidenScreening finds it worth its cost.
  std::vector<ScreenedPrime> screened;
  std::optional<ScreenedPrime> chosen;
  for (int tier = 0; tier < kScreenTiers && !chosen; ++tier) {
    if (tier > 0 && !WidenScreening(screened, fmpz_poly_degree(p.v))) break;
    std::vector<ScreenedPrime> more = Screen(p.v, rng, tier);
    if (!more.empty() && more.back().roots.empty()) return roots;
    std::stable_sort(more.begin(), more.end(), FewerRoots);
    chosen = SimpleScreenedPrime(p.v, more);
    screened.insert(screened.end(), more.begin(), more.end());
  }
  FmpzPoly squarefree;
  const fmpz_poly_struct* s = p.v;
  if (!chosen) {
    std::stable_sort(screened.begin(), screened.end(), FewerRoots);
    SquarefreePart(squarefree.v, p.v, rng);
    s = squarefree.v;
    chosen = SimpleScreenedPrime(s, screened);
  }
  const Bounds bounds = RootBounds(s);
  // Each root modulo the lifting prime costs a lift to about the target's
  // precision, so a longer target pays for more draws of fewer roots.
  if (!chosen)
    chosen = DrawLiftingPrime(
        s, rng,
        1 + static_cast<int>(std::min<flint_bitcnt_t>(7, fmpz_bits(bounds.target.v) / 4096)));
  const ulong check_prime = DrawWordPrime(rng, bounds.lead.v);
  for (BigFraction& root : LiftRationalRoots(s, *chosen, bounds, check_prime, tuning.confirm_each))
    roots.push_back(std::move(root));
  std::sort(roots.begin(), roots.end(), ListedBefore);
  return roots;
}

}  // namespace quelbrin
